/*
 * Draws a polygon's fan triangulation, its sum line and a table of angle sums through a QPainter.
 * The two box functions fix where the text and the table stand, and painting takes its positions
 * from them. The fan goes down first and the table last, so the table's white ground covers
 * whatever reaches under it. The painter's state is saved at the start and restored at the end, so
 * the caller's pen, brush, font and hints survive.
 */
#include "render/TrianglePainting.h"

#include "render/DrawingSurface.h"

#include <QPen>
#include <QPolygonF>

namespace render {

namespace {

QPointF vertexAt(const geometry::FigureState& state, int i) {
    const auto row = static_cast<std::size_t>(i);
    return {static_cast<double>(state.VertexX[row]), static_cast<double>(state.VertexY[row])};
}

constexpr double kRowHeight = 20.0;
constexpr std::array<double, 4> kColumnWidths = {40.0, 70.0, 80.0, 80.0};

}  // namespace

QRectF TriangleSumBox() { return {8.0, DrawingSurface::kHeight - 56.0, 520.0, 24.0}; }

// The width is the sum of the columns, 40 + 70 + 80 + 80 = 270, so the left edge lies 278 short of
// the right side of the drawing area.
QRectF TriangleTableBox() {
    double width = 0;
    for (double column : kColumnWidths) {
        width += column;
    }
    // One row per vertex count, both ends included, plus the header: counts 3 to 8 give 8 − 3 + 2
    // = 7 rows, 140 high. PaintTriangles loops over AngleSumTable instead, so that table must keep
    // one entry per count to fill the box exactly.
    const int rows = geometry::kMaxVertexCount - geometry::kMinVertexCount + 2;
    return {DrawingSurface::kWidth - width - 8.0, 8.0, width, rows * kRowHeight};
}

void PaintTriangles(QPainter& painter, const geometry::FigureState& state, const geometry::FanTriangulation& fan,
                    const TriangleTexts& texts, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    if (fan.inside) {
        painter.setPen(Qt::NoPen);
        for (int k = 0; k < fan.triangleCount; ++k) {
            const auto& corners = fan.triangles[static_cast<std::size_t>(k)];
            const QPolygonF triangle(
                {vertexAt(state, corners[0]), vertexAt(state, corners[1]), vertexAt(state, corners[2])});
            // The index wraps round the three tints, so triangle 3 takes the tint of triangle 0
            // again.
            painter.setBrush(QColor::fromRgba(kTriangleTints[static_cast<std::size_t>(k) % kTriangleTints.size()]));
            painter.drawPolygon(triangle);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
        for (int k = 0; k < fan.diagonalCount; ++k) {
            painter.drawLine(vertexAt(state, fan.apex), vertexAt(state, fan.diagonalEnds[static_cast<std::size_t>(k)]));
        }
    }
    painter.setPen(QPen(Qt::black, 1));
    // Without a brush, drawRect below adds only the frame and leaves the white ground as it is.
    painter.setBrush(Qt::NoBrush);
    painter.drawText(TriangleSumBox(), Qt::AlignLeft | Qt::AlignVCenter,
                     fan.inside ? texts.sumLine : texts.impossibleNotice);

    // The table: a white ground, so that it reads over whatever lies below, the current row in bold.
    const QRectF table = TriangleTableBox();
    painter.fillRect(table, Qt::white);
    painter.drawRect(table);
    const auto rows = geometry::AngleSumTable();
    for (int row = 0; row <= static_cast<int>(rows.size()); ++row) {
        QStringList cells = texts.tableHeader;
        // A fresh copy for each row, so bold set for one row doesn't carry over to the next.
        QFont rowFont = font;
        if (row > 0) {
            const geometry::AngleSumRow& sums = rows[static_cast<std::size_t>(row - 1)];
            cells = {QString::number(sums.vertexCount), QString::number(sums.triangleCount),
                     QString::number(sums.interiorSum), QString::number(sums.exteriorSum)};
            rowFont.setBold(sums.vertexCount == state.VertexCount);
        }
        painter.setFont(rowFont);
        double left = table.left();
        for (std::size_t column = 0; column < kColumnWidths.size(); ++column) {
            const QRectF cell(left, table.top() + row * kRowHeight, kColumnWidths[column], kRowHeight);
            // A header with fewer than four titles leaves its remaining cells blank instead of
            // reading past the list.
            painter.drawText(
                cell, Qt::AlignCenter,
                column < static_cast<std::size_t>(cells.size()) ? cells[static_cast<int>(column)] : QString());
            left += kColumnWidths[column];
        }
    }
    painter.drawLine(QPointF(table.left(), table.top() + kRowHeight), QPointF(table.right(), table.top() + kRowHeight));
    painter.restore();
}

}  // namespace render
