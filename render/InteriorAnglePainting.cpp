#include "render/InteriorAnglePainting.h"

#include "render/DrawingSurface.h"

#include <QPen>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The true value: these marks are drawn where the sides truly run; 3.14 is the readouts' convention.
constexpr double kTruePi = 3.14159265358979323846;

QPointF vertexAt(const geometry::FigureState& state, int i) {
    const auto row = static_cast<std::size_t>(((i % state.VertexCount) + state.VertexCount) % state.VertexCount);
    return {static_cast<double>(state.VertexX[row]), static_cast<double>(state.VertexY[row])};
}

// Direction from p to q in degrees, counterclockwise on the screen as Qt's arcs count.
double towards(QPointF p, QPointF q) { return std::atan2(p.y() - q.y(), q.x() - p.x()) * 180.0 / kTruePi; }

struct InteriorArc {
    double start = 0;  // towards the next vertex
    double sweep = 0;  // counterclockwise to the previous one, 0..360
};

// The angle the readout measures: from the side towards the next vertex round to the side towards
// the previous one, as the stored directions take it (for a figure running counterclockwise on the
// screen, the inside).
InteriorArc arcOf(const geometry::FigureState& state, int i) {
    const QPointF here = vertexAt(state, i);
    const double start = towards(here, vertexAt(state, i + 1));
    double sweep = towards(here, vertexAt(state, i - 1)) - start;
    while (sweep < 0) {
        sweep += 360.0;
    }
    while (sweep >= 360.0) {
        sweep -= 360.0;
    }
    return {start, sweep};
}

}  // namespace

QRectF InteriorSumBox() { return {8.0, DrawingSurface::kHeight - 30.0, 520.0, 24.0}; }

QPointF InteriorReadoutCentre(const geometry::FigureState& state, int i) {
    const InteriorArc arc = arcOf(state, i);
    const double middle = (arc.start + arc.sweep / 2.0) * kTruePi / 180.0;
    const double halfSine = std::sin(arc.sweep / 2.0 * kTruePi / 180.0);
    const double distance = std::min(34.0 / std::max(halfSine, 0.25), 120.0);
    const QPointF here = vertexAt(state, i);
    return {here.x() + distance * std::cos(middle), here.y() - distance * std::sin(middle)};
}

void PaintInteriorAngles(QPainter& painter, const geometry::FigureState& state,
                         const geometry::InteriorReadouts& readouts, const InteriorAngleTexts& texts,
                         const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    const int n = readouts.vertexCount;
    if (readouts.crossed || n == 0) {
        painter.drawText(InteriorSumBox(), Qt::AlignLeft | Qt::AlignVCenter, texts.crossedNotice);
        painter.restore();
        return;
    }
    for (int i = 0; i < n; ++i) {
        const InteriorArc arc = arcOf(state, i);
        const QPointF here = vertexAt(state, i);
        const QRectF box(here.x() - kInteriorArcRadius, here.y() - kInteriorArcRadius, 2.0 * kInteriorArcRadius,
                         2.0 * kInteriorArcRadius);
        painter.drawArc(box, static_cast<int>(std::lround(arc.start * 16.0)),
                        static_cast<int>(std::lround(arc.sweep * 16.0)));
        const QPointF centre = InteriorReadoutCentre(state, i);
        const QString text = QStringLiteral("%1°").arg(readouts.values[static_cast<std::size_t>(i)]);
        painter.drawText(QRectF(centre.x() - 40.0, centre.y() - 12.0, 80.0, 24.0), Qt::AlignCenter, text);
    }
    painter.drawText(InteriorSumBox(), Qt::AlignLeft | Qt::AlignVCenter, texts.sumLine);
    painter.restore();
}

}  // namespace render
