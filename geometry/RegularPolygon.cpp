/*
 * Replaces the figure's vertices by a regular polygon built from their centre, mean distance and
 * the direction of vertex 0. The work runs in one order: measure the old figure, make the points,
 * shrink them if they are too large, shift them inside, and only then write. The old coordinates
 * are needed for the measuring, so no row may be written earlier.
 */
#include "geometry/RegularPolygon.h"

#include "geometry/PolygonShape.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace geometry {

namespace {

// The true value: the regular polygon is placed by real geometry; 3.14 is the readouts' convention.
constexpr double kTruePi = 3.14159265358979323846;

std::array<PointD, kMaxVertexCount> regularVertices(int n, PointD centre, double radius, double startRadians) {
    std::array<PointD, kMaxVertexCount> points{};
    for (int k = 0; k < n; ++k) {
        const double angle = startRadians + 2.0 * kTruePi * k / n;
        // Counterclockwise on the screen: the angle grows with y taken upwards.
        points[static_cast<std::size_t>(k)] = {centre.x + radius * std::cos(angle),
                                               centre.y - radius * std::sin(angle)};
    }
    return points;
}

}  // namespace

void MakeRegular(FigureState& state, const FitArea& area) {
    const int n = state.VertexCount;
    if (n < kMinVertexCount || n > kMaxVertexCount) {
        return;
    }
    const PointD centre = IsSimplePolygon(state) ? AreaCentroid(state) : VertexMean(state);
    double radius = 0.0;
    for (int i = 0; i < n; ++i) {
        const auto row = static_cast<std::size_t>(i);
        radius += std::hypot(static_cast<double>(state.VertexX[row]) - centre.x,
                             static_cast<double>(state.VertexY[row]) - centre.y) /
                  n;
    }
    const double dx = static_cast<double>(state.VertexX[0]) - centre.x;
    // Screen y grows downwards, so the difference is taken the other way round to give atan2 an
    // angle with y up, as regularVertices expects. If vertex 0 lies on the centre it has no
    // direction, and straight up is used.
    const double dy = centre.y - static_cast<double>(state.VertexY[0]);
    const double start = dx == 0.0 && dy == 0.0 ? kTruePi / 2.0 : std::atan2(dy, dx);
    // Written as a negation so that a NaN radius is replaced too.
    if (!(radius >= 1.0)) {
        radius = kCollapsedRadius;
    }

    const double left = area.margin;
    const double top = area.margin;
    const double right = area.width - area.margin;
    const double bottom = area.height - area.margin;
    auto points = regularVertices(n, centre, radius, start);
    auto bounds = [&](double& minX, double& maxX, double& minY, double& maxY) {
        minX = maxX = points[0].x;
        minY = maxY = points[0].y;
        for (int k = 1; k < n; ++k) {
            minX = std::min(minX, points[static_cast<std::size_t>(k)].x);
            maxX = std::max(maxX, points[static_cast<std::size_t>(k)].x);
            minY = std::min(minY, points[static_cast<std::size_t>(k)].y);
            maxY = std::max(maxY, points[static_cast<std::size_t>(k)].y);
        }
    };
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    bounds(minX, maxX, minY, maxY);
    // The extent grows in proportion to the radius, so one factor is enough. A square of radius
    // 400 with a vertex straight up spans 800 by 800; the default area leaves 796 by 580, so the
    // factor is 0.725 and the radius 290.
    const double shrink = std::min({1.0, (right - left) / (maxX - minX), (bottom - top) / (maxY - minY)});
    if (shrink < 1.0) {
        radius *= shrink;
        points = regularVertices(n, centre, radius, start);
        bounds(minX, maxX, minY, maxY);
    }
    double shiftX = 0.0;
    double shiftY = 0.0;
    // After the shrinking the polygon is no wider than the inner box, so it can stick out on one
    // side at most and a single shift brings it in.
    if (minX < left) {
        shiftX = left - minX;
    } else if (maxX > right) {
        shiftX = right - maxX;
    }
    if (minY < top) {
        shiftY = top - minY;
    } else if (maxY > bottom) {
        shiftY = bottom - maxY;
    }
    for (int k = 0; k < n; ++k) {
        const auto row = static_cast<std::size_t>(k);
        state.VertexX[row] = static_cast<float>(points[row].x + shiftX);
        state.VertexY[row] = static_cast<float>(points[row].y + shiftY);
    }
    state.VertexX[static_cast<std::size_t>(n)] = state.VertexX[0];
    state.VertexY[static_cast<std::size_t>(n)] = state.VertexY[0];
}

}  // namespace geometry
