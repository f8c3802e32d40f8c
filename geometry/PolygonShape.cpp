#include "geometry/PolygonShape.h"

#include <cmath>

namespace geometry {

namespace {

PointD at(const FigureState& state, int i) {
    const int n = state.VertexCount;
    const int row = ((i % n) + n) % n;
    return {static_cast<double>(state.VertexX[row]), static_cast<double>(state.VertexY[row])};
}

// Positive when c lies to the left of a -> b in the coordinates as stored (y down), that is to the
// right as seen on the screen. Differences of single-precision values are exact in double.
double cross(PointD a, PointD b, PointD c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

int sign(double value) { return value > 0.0 ? 1 : (value < 0.0 ? -1 : 0); }

// c, known to be on the line through a and b, lies within the segment's bounding box.
bool onSegment(PointD a, PointD b, PointD c) {
    return std::fmin(a.x, b.x) <= c.x && c.x <= std::fmax(a.x, b.x) && std::fmin(a.y, b.y) <= c.y &&
           c.y <= std::fmax(a.y, b.y);
}

// The closed segments ab and cd share at least one point.
bool segmentsMeet(PointD a, PointD b, PointD c, PointD d) {
    const int d1 = sign(cross(a, b, c));
    const int d2 = sign(cross(a, b, d));
    const int d3 = sign(cross(c, d, a));
    const int d4 = sign(cross(c, d, b));
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        return true;
    }
    return (d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) || (d3 == 0 && onSegment(c, d, a)) ||
           (d4 == 0 && onSegment(c, d, b));
}

bool validCount(const FigureState& state) {
    return state.VertexCount >= kMinVertexCount && state.VertexCount <= kMaxVertexCount;
}

}  // namespace

double SignedDoubleArea(const FigureState& state) {
    if (!validCount(state)) {
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i < state.VertexCount; ++i) {
        const PointD p = at(state, i);
        const PointD q = at(state, i + 1);
        // With y pointing down the screen, the usual shoelace sum is negative for a counterclockwise
        // figure; the sign is turned so that the default figures come out positive.
        sum += q.x * p.y - p.x * q.y;
    }
    return sum;
}

bool IsSimplePolygon(const FigureState& state) {
    if (!validCount(state)) {
        return false;
    }
    const int n = state.VertexCount;
    for (int i = 0; i < n; ++i) {
        const PointD a = at(state, i);
        const PointD b = at(state, i + 1);
        if (a.x == b.x && a.y == b.y) {
            return false;
        }
        // The next side shares b; it meets side i elsewhere only when it runs back along it.
        const PointD c = at(state, i + 2);
        if (cross(a, b, c) == 0.0 && (c.x - b.x) * (a.x - b.x) + (c.y - b.y) * (a.y - b.y) > 0.0) {
            return false;
        }
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) {
                continue;  // the closing side is the neighbour of side 0
            }
            if (segmentsMeet(a, b, at(state, j), at(state, j + 1))) {
                return false;
            }
        }
    }
    return true;
}

bool ContainsPoint(const FigureState& state, PointD p) {
    if (!validCount(state)) {
        return false;
    }
    bool inside = false;
    for (int i = 0; i < state.VertexCount; ++i) {
        const PointD a = at(state, i);
        const PointD b = at(state, i + 1);
        if (cross(a, b, p) == 0.0 && onSegment(a, b, p)) {
            return false;
        }
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

bool DiagonalInside(const FigureState& state, int a, int b) {
    const PointD p = at(state, a);
    const PointD q = at(state, b);
    const int n = state.VertexCount;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (i == a % n || i == b % n || j == a % n || j == b % n) {
            // A side at one of the diagonal's own ends meets it there; it may not also lie along it.
            const PointD s = at(state, i);
            const PointD t = at(state, j);
            if (cross(p, q, s) == 0.0 && cross(p, q, t) == 0.0) {
                return false;
            }
            continue;
        }
        if (segmentsMeet(p, q, at(state, i), at(state, j))) {
            return false;
        }
    }
    return ContainsPoint(state, {(p.x + q.x) / 2.0, (p.y + q.y) / 2.0});
}

PointD VertexMean(const FigureState& state) {
    PointD mean;
    if (!validCount(state)) {
        return mean;
    }
    const int n = state.VertexCount;
    for (int i = 0; i < n; ++i) {
        mean.x += at(state, i).x / n;
        mean.y += at(state, i).y / n;
    }
    return mean;
}

PointD AreaCentroid(const FigureState& state) {
    const PointD mean = VertexMean(state);
    const double area2 = SignedDoubleArea(state);
    if (area2 == 0.0) {
        return mean;
    }
    // Taken about the mean of the vertices, so that figures far from the origin keep their digits.
    double cx = 0.0;
    double cy = 0.0;
    for (int i = 0; i < state.VertexCount; ++i) {
        const PointD p{at(state, i).x - mean.x, at(state, i).y - mean.y};
        const PointD q{at(state, i + 1).x - mean.x, at(state, i + 1).y - mean.y};
        const double w = q.x * p.y - p.x * q.y;
        cx += (p.x + q.x) * w;
        cy += (p.y + q.y) * w;
    }
    return {mean.x + cx / (3.0 * area2), mean.y + cy / (3.0 * area2)};
}

PointD PointInside(const FigureState& state) {
    if (!IsSimplePolygon(state)) {
        return VertexMean(state);
    }
    const PointD centroid = AreaCentroid(state);
    if (ContainsPoint(state, centroid)) {
        return centroid;
    }
    // Every simple polygon of four or more vertices has an ear: a vertex whose two neighbours see
    // each other inside it, so that the triangle they cut off lies inside too.
    const int n = state.VertexCount;
    PointD best = centroid;
    double bestArea = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!DiagonalInside(state, i + n - 1, i + 1)) {
            continue;
        }
        const PointD a = at(state, i + n - 1);
        const PointD b = at(state, i);
        const PointD c = at(state, i + 1);
        const double area = std::fabs(cross(a, b, c));
        if (area > bestArea) {
            bestArea = area;
            best = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0};
        }
    }
    return best;
}

}  // namespace geometry
