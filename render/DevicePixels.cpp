#include "render/DevicePixels.h"

#include <QTransform>

#include <cmath>
#include <limits>

namespace render {

double useDevicePixels(QPainter& painter) {
    const double scale = painter.deviceTransform().m11();
    if (scale == 1.0 || !(scale > 0.0) || !std::isfinite(scale)) {
        return 1.0;
    }
    // Qt multiplies the two: the reciprocal, or a neighbour of it, whose product with the scale
    // rounds to exactly 1 where there is one. Where there is none the product is 1 within a unit
    // of its last place, which Qt takes as no scale at all, and it uses the points as they are.
    double inverse = 1.0 / scale;
    for (const double candidate :
         {inverse, std::nextafter(inverse, 0.0), std::nextafter(inverse, std::numeric_limits<double>::infinity())}) {
        if (candidate * scale == 1.0) {
            inverse = candidate;
            break;
        }
    }
    painter.setWorldTransform(QTransform::fromScale(inverse, inverse));
    return scale;
}

bool drawLineInDevicePixels(QPainter& painter, const QLineF& line, const QPen& pen, double scale) {
    if (!painter.worldTransform().isIdentity() || std::abs(painter.deviceTransform().m11() - scale) > 1.0 / 65536.0) {
        return false;
    }
    painter.save();
    useDevicePixels(painter);
    painter.setPen(scaledPen(pen, scale));
    painter.drawLine(scaledLine(line, scale));
    painter.restore();
    return true;
}

}  // namespace render
