#pragma once
// The shape of the polygon as a whole: its orientation, whether its sides cross, which points lie
// inside it. Conventions: see FigureState.h. Everything here is computed from the vertex tables alone
// (rows 0..n-1, the closing row not read), in double precision, with no tolerance: a vertex lying
// exactly on another side counts as touching it.

#include "geometry/FigureState.h"

namespace geometry {

struct PointD {
    double x = 0.0;
    double y = 0.0;
};

// Twice the area enclosed, positive when the vertices run counterclockwise as seen on the screen (as
// every default figure does), negative when they run clockwise. Areas of a crossed figure's loops of
// opposite turn cancel out.
double SignedDoubleArea(const FigureState& state);

// No two sides meet except neighbours at their shared vertex, and no side has length 0. A neighbour
// folding back along its side (a spike of angle 0) counts as meeting it.
bool IsSimplePolygon(const FigureState& state);

// Whether p lies strictly inside the polygon (even-odd rule); a point on a side is not inside.
bool ContainsPoint(const FigureState& state, PointD p);

// Whether the segment from vertex a to vertex b (not neighbours) lies inside a simple polygon: it
// meets no side except at its own ends, and its middle lies inside.
bool DiagonalInside(const FigureState& state, int a, int b);

// The mean of the vertices.
PointD VertexMean(const FigureState& state);

// The centre of the enclosed area; the mean of the vertices when the area is 0.
PointD AreaCentroid(const FigureState& state);

// A point strictly inside a simple polygon: its area centroid when that lies inside (every convex
// figure), otherwise the centroid of the largest ear (a triangle of three neighbouring vertices cut
// off by a diagonal inside). For a crossed figure, the mean of the vertices.
PointD PointInside(const FigureState& state);

}  // namespace geometry
