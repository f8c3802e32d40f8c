/*
 * Narrows the parameter range enter..leave against the four edges in turn, and moves the ends only
 * after the last edge, so a rejected segment stays unchanged.
 */
#include "render/SegmentClipping.h"

#include <cmath>

namespace render {

bool clipSegment(Segment& segment, double left, double top, double right, double bottom) {
    // A NaN would fail every comparison below and be accepted.
    if (!std::isfinite(segment.x1) || !std::isfinite(segment.y1) || !std::isfinite(segment.x2) ||
        !std::isfinite(segment.y2)) {
        return false;
    }
    const double dx = segment.x2 - segment.x1;
    const double dy = segment.y2 - segment.y1;
    double enter = 0.0;
    double leave = 1.0;
    // Each edge: p·t ≤ q keeps the point at parameter t inside.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {segment.x1 - left, right - segment.x1, segment.y1 - top, bottom - segment.y1};
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0.0) {
            if (q[edge] < 0.0) {
                return false;  // parallel to this edge and outside it
            }
            continue;
        }
        const double t = q[edge] / p[edge];
        // Negative p means the segment comes inside here: x from -10 to 30 with left 0 gives t =
        // -10 / -40 = 0.25, so x1 becomes 0.
        if (p[edge] < 0.0) {
            if (t > leave) {
                return false;
            }
            if (t > enter) {
                enter = t;
            }
        } else {
            if (t < enter) {
                return false;
            }
            if (t < leave) {
                leave = t;
            }
        }
    }
    const Segment original = segment;
    // An end already inside is not recomputed and keeps its exact value.
    if (leave < 1.0) {
        segment.x2 = original.x1 + leave * dx;
        segment.y2 = original.y1 + leave * dy;
    }
    if (enter > 0.0) {
        segment.x1 = original.x1 + enter * dx;
        segment.y1 = original.y1 + enter * dy;
    }
    return true;
}

}  // namespace render
