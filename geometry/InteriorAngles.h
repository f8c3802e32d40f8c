#pragma once
// Interior angles beside the exterior readouts, and the cutting of the polygon into triangles from
// one vertex. Conventions: see FigureState.h.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"

#include <array>

namespace geometry {

// 180 × (n − 2).
constexpr int InteriorSum(int n) { return 180 * (n - 2); }

// The interior readouts of vertices 0..n-1: each 180 minus that vertex's exterior readout as the
// window shows it (its caption), so that interior + exterior reads 180 at every vertex and the
// column adds up to InteriorSum(n), the rounding staying in the last vertex as it does outside.
// A simple figure running clockwise reads its exterior turns with the sign reversed: there each
// interior readout is 180 plus the exterior one and the last takes up the rounding, so that a
// convex corner never reads above 180.
struct InteriorReadouts {
    int vertexCount = 0;
    std::array<int, kMaxVertexCount> values{};
    int total = 0;
    // The figure's sides cross (or a side has length 0): there is no inside, and the values above
    // mean nothing. They are computed all the same; the views show and say that instead.
    bool crossed = false;
    // A reflex vertex reads above 180 (below 0 outside).
    bool reflex(int i) const { return values[static_cast<std::size_t>(i)] > 180; }
};

InteriorReadouts ComputeInteriorReadouts(const FigureState& state, const ReadoutCaptions& captions);

// The diagonals from one vertex and the n − 2 triangles they cut the polygon into.
struct FanTriangulation {
    int vertexCount = 0;
    int apex = 0;
    // Far ends of the diagonals, in order round the polygon: apex + 2 … apex + n − 2.
    int diagonalCount = 0;
    std::array<int, kMaxVertexCount - 3> diagonalEnds{};
    // Triangle k is (apex, apex + k + 1, apex + k + 2), vertices taken modulo n.
    int triangleCount = 0;
    std::array<std::array<int, 3>, kMaxVertexCount - 2> triangles{};
    // Every diagonal lies inside the polygon, so the triangles do not overlap and fill it exactly.
    bool inside = false;
};

FanTriangulation TriangulateFrom(const FigureState& state, int apex);

// `preferred` when its diagonals all lie inside, otherwise the next vertex round the polygon whose do;
// -1 when none does (a crossed figure, or a simple one no vertex sees whole).
int ApexForTriangles(const FigureState& state, int preferred);

// One row of the table the lesson shows beside the cut polygon.
struct AngleSumRow {
    int vertexCount;
    int triangleCount;
    int interiorSum;
    int exteriorSum;
};

// n = 3 … 8.
std::array<AngleSumRow, kMaxVertexCount - kMinVertexCount + 1> AngleSumTable();

}  // namespace geometry
