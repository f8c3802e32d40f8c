#include "geometry/FigureState.h"

namespace geometry {

namespace {

struct DefaultFigure {
    int vertexCount;
    std::array<Point, kRowCount> rows;  // rows 0..n, the last one closing the figure
};

// Counterclockwise on the screen from the top vertex; every coordinate a multiple of 25, so each
// vertex sits on a grid crossing.
constexpr std::array<DefaultFigure, 6> kDefaultFigures = {{
    {3, {{{400, 100}, {275, 500}, {550, 500}, {400, 100}}}},
    {4, {{{400, 100}, {275, 500}, {550, 500}, {650, 250}, {400, 100}}}},
    {5, {{{400, 100}, {200, 350}, {275, 500}, {550, 500}, {650, 250}, {400, 100}}}},
    {6, {{{400, 100}, {250, 200}, {200, 350}, {275, 500}, {550, 500}, {650, 250}, {400, 100}}}},
    {7, {{{400, 100}, {250, 200}, {200, 350}, {275, 500}, {550, 500}, {675, 400}, {650, 250}, {400, 100}}}},
    {8, {{{400, 100}, {250, 200}, {200, 350}, {275, 500}, {550, 500}, {675, 400}, {650, 250}, {550, 125}, {400, 100}}}},
}};

}  // namespace

void LoadDefaultPolygon(FigureState& state) {
    const int n = state.VertexCount;
    if (n < kMinVertexCount || n > kMaxVertexCount) {
        return;
    }
    const DefaultFigure& figure = kDefaultFigures[n - kMinVertexCount];
    for (int row = 0; row <= n; ++row) {
        const int r = row;
        state.VertexX[r] = figure.rows[r].x;
        state.VertexY[r] = figure.rows[r].y;
    }
}

}  // namespace geometry
