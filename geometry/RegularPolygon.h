#pragma once
// The current polygon made regular in place. Conventions: see FigureState.h.

#include "geometry/FigureState.h"

namespace geometry {

// Drawing area the regular polygon must fit, and how far its vertices keep from the area's edges.
struct FitArea {
    double width = 846.0;
    double height = 630.0;
    double margin = 25.0;
};

// Radius given to a figure collapsed onto a single point, which has no size to keep.
constexpr double kCollapsedRadius = 150.0;

// Writes rows 0..n of the vertex tables (row n closing the figure) with the regular n-gon that has
// the current polygon's centre (its area centroid when its sides do not cross, the mean of its
// vertices when they do) and its size (the mean distance of the vertices from that centre), vertex 0
// in the direction it lies now, counterclockwise on the screen as the default figures run. Where it
// would come nearer an edge of the area than the margin it is made smaller until it fits the area's
// inner box, then moved just far enough to lie inside it. A VertexCount outside 3..8 writes nothing.
void MakeRegular(FigureState& state, const FitArea& area = {});

// One exterior angle of a regular n-gon, 360 ÷ n, in tenths of a degree rounded half up (514 for
// n = 7), and whether it is a whole number of degrees.
constexpr int RegularExteriorTenths(int n) { return n > 0 ? (7200 / n + 1) / 2 : 0; }
constexpr bool RegularExteriorIsWhole(int n) { return n > 0 && 360 % n == 0; }

}  // namespace geometry
