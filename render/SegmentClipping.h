#pragma once
// Clipping of a segment to a rectangle in double precision (Liang-Barsky).
//
// Qt's rasterizer places wide aliased lines several pixels off, and very long one-pixel lines can
// lose precision, once an endpoint lies far outside the image. Drawing only the part of a segment
// that can touch the image avoids that: the caller widens the rectangle by the pen width, so a round
// cap at a clipped end stays wholly outside the image.

namespace render {

struct Segment {
    double x1;
    double y1;
    double x2;
    double y2;
};

// Clips `segment` to [left, right] × [top, bottom]. Returns false when no part of it lies inside;
// otherwise shortens it in place (direction kept). A degenerate segment is kept when its point is inside.
bool clipSegment(Segment& segment, double left, double top, double right, double bottom);

}  // namespace render
