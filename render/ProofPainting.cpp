#include "render/ProofPainting.h"

#include "geometry/WedgeGeometry.h"
#include "render/DrawingSurface.h"

#include <QPen>
#include <QPolygonF>

#include <cmath>

namespace render {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

QPointF toQt(geometry::PointD p) { return {p.x, p.y}; }

// A heading (counterclockwise, y up) as a unit step on the screen, whose y points down.
QPointF direction(double heading) { return {std::cos(heading * kDegree), -std::sin(heading * kDegree)}; }

// Qt's arcs and pies count sixteenths of a degree counterclockwise on the screen, as headings do.
int sixteenths(double degrees) { return static_cast<int>(std::lround(degrees * 16.0)); }

QRectF discAround(QPointF centre, double radius) {
    return {centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius};
}

// A slice in the wedge's colour alone, its edge included: unsmoothed slices side by side would
// otherwise leave a line of white between them.
void paintSlice(QPainter& painter, QPointF centre, double radius, double start, double sweep, int vertex) {
    const QColor colour = QColor::fromRgb(ProofWedgeColor(vertex));
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    painter.drawPie(discAround(centre, radius), sixteenths(start), sixteenths(sweep));
}

void paintPencil(QPainter& painter, QPointF from, double heading) {
    const QPointF way = direction(heading);
    const QPointF across(-way.y(), way.x());
    const QPointF tip = from + way * kPencilLength;
    const QPointF neck = tip - way * 14.0;
    painter.setPen(QPen(QColor::fromRgb(kPencilColor), 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, neck);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(kPencilColor));
    painter.drawPolygon(QPolygonF({tip, neck + across * 9.0, neck - across * 9.0}));
}

}  // namespace

QPointF WalkSectorCentre() {
    return {DrawingSurface::kWidth - kWalkSectorRadius - 20.0, DrawingSurface::kHeight - kWalkSectorRadius - 20.0};
}

QRectF WalkSumBox() {
    const QPointF centre = WalkSectorCentre();
    return {centre.x() - kWalkSectorRadius - 250.0, centre.y() + kWalkSectorRadius - 24.0, 240.0, 24.0};
}

QRectF ShrinkSumBox(const geometry::ShrinkPlan& plan) {
    return {plan.centre.x - 120.0, plan.centre.y + kShrinkWedgeRadius + 6.0, 240.0, 24.0};
}

FrameMarks WalkFrameMarks(const geometry::WalkPose& from, const geometry::WalkPose& to) {
    FrameMarks marks;
    const double reach = kPencilLength + 10.0;
    for (const geometry::WalkPose* pose : {&from, &to}) {
        marks.areas.push_back({pose->position.x - reach, pose->position.y - reach, 2.0 * reach, 2.0 * reach});
    }
    if (from.gathered != to.gathered || from.readoutSum != to.readoutSum) {
        marks.areas.push_back(discAround(WalkSectorCentre(), kWalkSectorRadius + 2.0));
        marks.areas.push_back(WalkSumBox());
    }
    return marks;
}

FrameMarks ShrinkFrameMarks(const geometry::ShrinkPlan& plan, const geometry::ShrinkFrame& frame) {
    FrameMarks marks;
    const int n = plan.vertexCount;
    for (int i = 0; i < n; ++i) {
        const QPointF at = toQt(frame.vertices[static_cast<std::size_t>(i)]);
        marks.areas.push_back(discAround(at, kShrinkWedgeRadius + 2.0));
        marks.lines.emplace_back(at, toQt(frame.vertices[static_cast<std::size_t>((i + 1) % n)]));
    }
    if (frame.step >= geometry::kShrinkSteps) {
        marks.areas.push_back(ShrinkSumBox(plan));
    }
    return marks;
}

QRgb ProofWedgeColor(int vertex) { return 0xFF000000U | geometry::paletteColor(geometry::WedgeColor(vertex)); }

void PaintWalkFrame(QPainter& painter, const geometry::WalkPlan& plan, const geometry::WalkPose& pose,
                    const QString& sumLine, const QFont& font) {
    if (plan.vertexCount == 0) {
        return;
    }
    painter.save();
    // Not smoothed, as the window's own wedges and sides are not (and so cheaper than a drag move).
    // The turns in the order made, each slice starting where the one before ended: a dent's turn runs
    // back over the slices before it.
    const QPointF centre = WalkSectorCentre();
    const int n = plan.vertexCount;
    double at = plan.startHeading;
    for (int k = 0; k <= pose.turnsDone && k < n; ++k) {
        const int vertex = (k + 1) % n;
        const double sweep = k < pose.turnsDone ? plan.turns[static_cast<std::size_t>(vertex)] : pose.partialTurn;
        if (sweep != 0.0) {
            paintSlice(painter, centre, kWalkSectorRadius, at, sweep, vertex);
        }
        at += sweep;
    }
    // The way the pencil started, and the disc's rim: a full turn is seen to close.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(discAround(centre, kWalkSectorRadius));
    painter.drawLine(centre, centre + direction(plan.startHeading) * kWalkSectorRadius);
    painter.setFont(font);
    painter.drawText(WalkSumBox(), Qt::AlignRight | Qt::AlignVCenter, sumLine);
    paintPencil(painter, toQt(pose.position), pose.heading);
    painter.restore();
}

void PaintShrinkFrame(QPainter& painter, const geometry::ShrinkPlan& plan, const geometry::ShrinkFrame& frame,
                      const QString& sumLine, const QFont& font) {
    const int n = plan.vertexCount;
    if (n == 0) {
        return;
    }
    painter.save();
    // Over the figure as it stands: at the first frame the copy covers it exactly, then leaves it.
    // Not smoothed, as the window's own wedges are not: a frame repaints in no more time than a drag
    // move does.
    for (int i = 0; i < n; ++i) {
        const auto row = static_cast<std::size_t>(i);
        paintSlice(painter, toQt(frame.vertices[row]), kShrinkWedgeRadius, plan.wedgeStart[row], plan.wedgeSweep[row],
                   i);
    }
    QPolygonF outline;
    for (int i = 0; i < n; ++i) {
        outline << toQt(frame.vertices[static_cast<std::size_t>(i)]);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolygon(outline);
    if (frame.step >= geometry::kShrinkSteps) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setFont(font);
        painter.drawText(ShrinkSumBox(plan), Qt::AlignCenter, sumLine);
    }
    painter.restore();
}

}  // namespace render
