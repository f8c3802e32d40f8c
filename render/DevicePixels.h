#pragma once
// Wide pens drawn in device pixels.
//
// Under a painter that scales by a fraction (a device pixel ratio such as 1.15, or a drawing
// surface's scale), Qt 6.4 and newer Qt rasterize a wide pen differently: the same lines, scaled by
// QPainter, differ in some hundred pixels between the desktop (built with the one) and the page
// (built with the other). Given points already in device pixels and a painter that only translates,
// both versions give the same pixels. So where a scale other than 1 is in effect, the program takes
// the scale out of the painter and scales the points and the pen's width itself.

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPointF>

namespace render {

// Replaces the world transform of `painter` (which must be the identity) by the one that cancels
// the scale the painter applies to reach its device (its device pixel ratio, and any scale of the
// widget's redirection), so that coordinates are device pixels from then on, shifted only by the
// painter's own offset. Returns that scale: what the caller multiplies its points by. A scale of 1
// leaves the painter as it is.
double useDevicePixels(QPainter& painter);

// `pen` with its width multiplied by `scale`.
inline QPen scaledPen(QPen pen, double scale) {
    pen.setWidthF(pen.widthF() * scale);
    return pen;
}

inline QLineF scaledLine(const QLineF& line, double scale) { return {line.p1() * scale, line.p2() * scale}; }

// A line in the painter's own coordinates, drawn in device pixels through `pen` scaled by `scale`
// (the ratio the caller's picture is drawn at, which a painter of Qt 6.4 may apply rounded to
// 65536ths), the painter's state kept. False, with nothing drawn, when the painter's own scale is
// not `scale` within that rounding.
bool drawLineInDevicePixels(QPainter& painter, const QLineF& line, const QPen& pen, double scale);

}  // namespace render
