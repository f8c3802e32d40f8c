/*
 * Both animations are split into a plan and a frame function. PlanWalk and PlanShrink copy what
 * they need out of the figure, and WalkPoseAt and ShrinkFrameAt then compute a frame from the plan
 * and the frame number alone, so frames can be asked for in any order and a later change of the
 * figure does not reach a plan already made. StepFrames divides the frame number into a step and a
 * fraction for both. A vertex count out of range gives a plan with vertexCount 0, which the frame
 * functions answer with a default result.
 */
#include "geometry/ProofAnimations.h"

#include <algorithm>

namespace geometry {

namespace {

PointD vertexOf(const FigureState& state, int i) {
    return {static_cast<double>(state.VertexX[static_cast<std::size_t>(i)]),
            static_cast<double>(state.VertexY[static_cast<std::size_t>(i)])};
}

PointD between(PointD a, PointD b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

bool validCount(int n) { return n >= kMinVertexCount && n <= kMaxVertexCount; }

}  // namespace

double ExteriorTurn(const FigureState& state, int i) {
    const auto row = static_cast<std::size_t>(i);
    // The directions may lie on either side of the wrap at 360. Backward 0 and forward 270 give d
    // = -270, which becomes 90 and a turn of 90; backward 270 and forward 0 give a dent, 180 - 270
    // = -90.
    const double d = state.BackwardAngle[row] - state.ForwardAngle[row];
    return 180.0 - (d >= 0.0 ? d : d + 360.0);
}

int StepFrames::stepOf(int frame) const {
    if (stepCount <= 0) {
        return 0;
    }
    const int clamped = std::clamp(frame, 0, frameCount() - 1);
    // The last frame would divide into a step that does not exist: with 6 steps of 10 frames,
    // frame 60 gives 6 and is held at 5, so fractionOf returns (60 - 50) / 10 = 1. Frame 20
    // belongs to step 2 with fraction 0.
    return std::min(clamped / framesPerStep, stepCount - 1);
}

double StepFrames::fractionOf(int frame) const {
    if (stepCount <= 0) {
        return 0.0;
    }
    const int clamped = std::clamp(frame, 0, frameCount() - 1);
    return static_cast<double>(clamped - stepOf(clamped) * framesPerStep) / framesPerStep;
}

WalkPlan PlanWalk(const FigureState& state, const ReadoutCaptions& captions, int framesPerStep) {
    WalkPlan plan;
    const int n = state.VertexCount;
    if (!validCount(n)) {
        return plan;
    }
    plan.vertexCount = n;
    for (int i = 0; i < n; ++i) {
        const auto row = static_cast<std::size_t>(i);
        plan.vertices[row] = vertexOf(state, i);
        plan.turns[row] = ExteriorTurn(state, i);
        plan.readouts[row] = parseCaption(captions.rows[row].view());
    }
    plan.startHeading = state.ForwardAngle[0];
    // framesPerStep is a divisor in StepFrames, so it is raised to at least 1.
    plan.frames = {2 * n, std::max(framesPerStep, 1)};
    return plan;
}

int WalkTurnVertex(const WalkPlan& plan, int step) {
    if (step % 2 == 0 || plan.vertexCount == 0) {
        return -1;
    }
    // With 4 vertices, step 1 turns at vertex 1 and step 7 at (3 + 1) % 4 = 0.
    return (step / 2 + 1) % plan.vertexCount;
}

WalkPose WalkPoseAt(const WalkPlan& plan, int frame) {
    WalkPose pose;
    const int n = plan.vertexCount;
    if (n == 0) {
        return pose;
    }
    pose.step = plan.frames.stepOf(frame);
    const double t = plan.frames.fractionOf(frame);
    const int side = pose.step / 2;
    pose.turnsDone = side;
    for (int k = 0; k < side; ++k) {
        const auto vertex = static_cast<std::size_t>((k + 1) % n);
        pose.gathered += plan.turns[vertex];
        pose.readoutSum += plan.readouts[vertex];
    }
    const PointD from = plan.vertices[static_cast<std::size_t>(side)];
    const PointD to = plan.vertices[static_cast<std::size_t>((side + 1) % n)];
    if (pose.step % 2 == 0) {
        pose.position = between(from, to, t);
    } else {
        const auto vertex = static_cast<std::size_t>(WalkTurnVertex(plan, pose.step));
        pose.position = to;
        if (t >= 1.0) {
            // The last frame: the turn is whole, and counted as a whole one.
            pose.turnsDone += 1;
            pose.gathered += plan.turns[vertex];
            pose.readoutSum += plan.readouts[vertex];
        } else {
            pose.partialTurn = plan.turns[vertex] * t;
            pose.gathered += pose.partialTurn;
        }
    }
    pose.heading = plan.startHeading + pose.gathered;
    return pose;
}

ShrinkPlan PlanShrink(const FigureState& state, int framesPerStep) {
    ShrinkPlan plan;
    const int n = state.VertexCount;
    if (!validCount(n)) {
        return plan;
    }
    plan.vertexCount = n;
    plan.centre = PointInside(state);
    for (int i = 0; i < n; ++i) {
        const auto row = static_cast<std::size_t>(i);
        plan.vertices[row] = vertexOf(state, i);
        plan.wedgeStart[row] = state.BackwardAngle[row] + 180.0;
        plan.wedgeSweep[row] = ExteriorTurn(state, i);
    }
    plan.frames = {2 * kShrinkSteps, std::max(framesPerStep, 1)};
    return plan;
}

ShrinkFrame ShrinkFrameAt(const ShrinkPlan& plan, int frame) {
    ShrinkFrame result;
    if (plan.vertexCount == 0) {
        return result;
    }
    result.step = plan.frames.stepOf(frame);
    const double done = result.step + plan.frames.fractionOf(frame);  // 0 … 2·kShrinkSteps
    // Falls and rises again in a straight line: with kShrinkSteps 4, done 1 gives 0.75, 4 gives 0
    // and 5 gives 0.25.
    result.scale = done <= kShrinkSteps ? 1.0 - done / kShrinkSteps : done / kShrinkSteps - 1.0;
    for (int i = 0; i < plan.vertexCount; ++i) {
        const auto row = static_cast<std::size_t>(i);
        // At scale 0 exactly the centre, not a point a rounding away from it.
        result.vertices[row] =
            result.scale == 0.0 ? plan.centre : between(plan.centre, plan.vertices[row], result.scale);
    }
    return result;
}

}  // namespace geometry
