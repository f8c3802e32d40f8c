#include "geometry/InteriorAngles.h"

#include "geometry/PolygonShape.h"

namespace geometry {

InteriorReadouts ComputeInteriorReadouts(const FigureState& state, const ReadoutCaptions& captions) {
    InteriorReadouts readouts;
    const int n = state.VertexCount;
    if (n < kMinVertexCount || n > kMaxVertexCount) {
        return readouts;
    }
    readouts.vertexCount = n;
    readouts.crossed = !IsSimplePolygon(state);
    // A simple figure running clockwise on the screen turns the other way at every corner: its
    // exterior readouts are the turns with their sign reversed (about −72 round a pentagon, the
    // last one taking up 360 and reading about 648), so 180 minus them would call every convex
    // corner reflex. There the interior readout is 180 plus the readout shown, and the last one
    // takes up the rounding towards 180 × (n − 2), as the last exterior readout does towards 360.
    const bool clockwise = !readouts.crossed && SignedDoubleArea(state) < 0.0;
    for (int i = 0; i < n; ++i) {
        const int shown = parseCaption(captions.rows[static_cast<std::size_t>(i)].view());
        int value = clockwise ? 180 + shown : 180 - shown;
        if (clockwise && i == n - 1) {
            value = InteriorSum(n) - readouts.total;
        }
        readouts.values[static_cast<std::size_t>(i)] = value;
        readouts.total += value;
    }
    return readouts;
}

FanTriangulation TriangulateFrom(const FigureState& state, int apex) {
    FanTriangulation fan;
    const int n = state.VertexCount;
    if (n < kMinVertexCount || n > kMaxVertexCount || apex < 0 || apex >= n) {
        return fan;
    }
    fan.vertexCount = n;
    fan.apex = apex;
    fan.inside = IsSimplePolygon(state);
    for (int k = 2; k <= n - 2; ++k) {
        const int end = (apex + k) % n;
        fan.diagonalEnds[static_cast<std::size_t>(fan.diagonalCount++)] = end;
        fan.inside = fan.inside && DiagonalInside(state, apex, end);
    }
    for (int k = 1; k <= n - 2; ++k) {
        fan.triangles[static_cast<std::size_t>(fan.triangleCount++)] = {apex, (apex + k) % n, (apex + k + 1) % n};
    }
    return fan;
}

int ApexForTriangles(const FigureState& state, int preferred) {
    const int n = state.VertexCount;
    if (n < kMinVertexCount || n > kMaxVertexCount || !IsSimplePolygon(state)) {
        return -1;
    }
    const int first = preferred >= 0 && preferred < n ? preferred : 0;
    for (int k = 0; k < n; ++k) {
        const int apex = (first + k) % n;
        if (TriangulateFrom(state, apex).inside) {
            return apex;
        }
    }
    return -1;
}

std::array<AngleSumRow, kMaxVertexCount - kMinVertexCount + 1> AngleSumTable() {
    std::array<AngleSumRow, kMaxVertexCount - kMinVertexCount + 1> table{};
    for (int n = kMinVertexCount; n <= kMaxVertexCount; ++n) {
        table[static_cast<std::size_t>(n - kMinVertexCount)] = {n, n - 2, InteriorSum(n), 360};
    }
    return table;
}

}  // namespace geometry
