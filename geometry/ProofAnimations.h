#pragma once
// The two moving explanations of why the exterior angles make 360: a pencil walked round the polygon,
// and the polygon shrunk to a point. Both are read frame by frame from a step counter, never from a
// clock, so that any frame can be made again and checked. Conventions: see FigureState.h; headings
// are directions in degrees (counterclockwise, y up) not reduced to 0..360, so that the turns add up.
//
// Both read the stored directions (ForwardAngle, BackwardAngle): ComputeExteriorAngles must have run
// on the figure first.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "geometry/PolygonShape.h"

#include <array>

namespace geometry {

// The exterior angle of vertex i before rounding, signed: 180 − D with D as ExteriorValue takes it,
// so that ExteriorValue(i) is this value rounded. It is the turn from the side arriving at i to the
// side leaving it: positive to the left (counterclockwise), negative at a dent.
double ExteriorTurn(const FigureState& state, int i);

// The frames of an animation in steps: step s runs over frames s·F … (s + 1)·F, F frames per step,
// and the last frame, stepCount·F, shows its end.
struct StepFrames {
    int stepCount = 0;
    int framesPerStep = 1;
    int frameCount() const { return stepCount * framesPerStep + 1; }
    // Frame clamped into 0 … frameCount() − 1, then split into its step and the fraction 0..1 of that
    // step done (the last frame: the last step, fraction 1).
    int stepOf(int frame) const;
    double fractionOf(int frame) const;
};

// Walking round: 2n steps, walking side 0 (from vertex 0 towards 1), turning at vertex 1, walking
// side 1, …, walking side n − 1 and turning at vertex 0, which brings the pencil back onto side 0
// facing the way it started.
struct WalkPlan {
    int vertexCount = 0;
    std::array<PointD, kMaxVertexCount> vertices{};
    double startHeading = 0.0;                    // ForwardAngle of vertex 0
    std::array<double, kMaxVertexCount> turns{};  // ExteriorTurn of vertex i
    std::array<int, kMaxVertexCount> readouts{};  // the exterior readouts the window shows
    StepFrames frames;
};

WalkPlan PlanWalk(const FigureState& state, const ReadoutCaptions& captions, int framesPerStep);

// Vertex the pencil turns at in step s (odd), or -1 while it walks.
int WalkTurnVertex(const WalkPlan& plan, int step);

struct WalkPose {
    int step = 0;
    PointD position;
    double heading = 0.0;
    // The turns gathered so far, as a growing sector: turnsDone whole turns, in the order made
    // (vertex 1, 2, …, n − 1, 0), and the part of the current one; `gathered` is their sum in degrees,
    // so heading = startHeading + gathered.
    int turnsDone = 0;
    double partialTurn = 0.0;
    double gathered = 0.0;
    // The readouts of the whole turns done, added as the window shows them: 360 at the end.
    int readoutSum = 0;
};

WalkPose WalkPoseAt(const WalkPlan& plan, int frame);

// Shrinking to a point: 8 steps, the polygon scaled about a point inside it by 1, 3/4, 1/2, 1/4, 0
// (the first four steps) and back to 1 (the next four). Scaling keeps every side's direction and
// every wedge's angle; at scale 0 all wedges stand at the point, each starting where the one before
// ends, and fill a full circle.
constexpr int kShrinkSteps = 4;

struct ShrinkPlan {
    int vertexCount = 0;
    std::array<PointD, kMaxVertexCount> vertices{};
    PointD centre;
    // Wedge of vertex i: from the extension of the side arriving (heading B + 180) turning by the
    // signed exterior angle to the side leaving, as the wedges of the window lie.
    std::array<double, kMaxVertexCount> wedgeStart{};
    std::array<double, kMaxVertexCount> wedgeSweep{};
    StepFrames frames;
};

ShrinkPlan PlanShrink(const FigureState& state, int framesPerStep);

struct ShrinkFrame {
    int step = 0;
    double scale = 1.0;
    std::array<PointD, kMaxVertexCount> vertices{};  // also the wedges' apexes
};

ShrinkFrame ShrinkFrameAt(const ShrinkPlan& plan, int frame);

}  // namespace geometry
