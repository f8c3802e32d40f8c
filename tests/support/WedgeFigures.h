#pragma once
// A figure with its readouts, as the wedge painting tests take it: the default polygon of n
// vertices, its exterior angles computed.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"

#include <cstdint>

namespace testing {

struct WedgeFigure {
    geometry::FigureState state;
    geometry::ReadoutCaptions captions;
    int n() const { return state.VertexCount; }
};

inline WedgeFigure defaultWedgeFigure(int n) {
    WedgeFigure figure;
    figure.state.VertexCount = static_cast<std::int16_t>(n);
    geometry::LoadDefaultPolygon(figure.state);
    geometry::ComputeExteriorAngles(figure.state, figure.captions);
    return figure;
}

}  // namespace testing
