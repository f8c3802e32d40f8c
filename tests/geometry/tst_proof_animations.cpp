// The walk round the polygon and the shrink to a point, frame by frame, against the true geometry
// of each figure.
#include "geometry/ProofAnimations.h"
#include "tests/support/LessonFigures.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

#include <cmath>

using geometry::FigureState;
using geometry::ReadoutCaptions;

namespace {

constexpr int kFrames = 6;  // frames per step

struct Computed {
    FigureState state;
    ReadoutCaptions captions;
};

Computed Compute(const QList<QPointF>& points) {
    Computed c;
    testing::SetFigure(c.state, points);
    geometry::ComputeExteriorAngles(c.state, c.captions);
    return c;
}

void AddFigureRows() {
    QTest::addColumn<QList<QPointF>>("points");
    for (const testing::NamedFigure& figure : testing::LessonFigures()) {
        QTest::newRow(qPrintable(figure.name)) << figure.points;
    }
}

QPointF ToQt(geometry::PointD p) { return {p.x, p.y}; }

// Two headings name the same direction: they differ by whole turns.
bool SameWay(double headingA, double headingB) {
    const double difference = std::remainder(headingA - headingB, 360.0);
    return std::fabs(difference) < 1e-9;
}

// Two screen vectors point the same way: parallel and not opposed.
bool Parallel(QPointF a, QPointF b) {
    const double crossProduct = a.x() * b.y() - a.y() * b.x();
    const double scale = std::hypot(a.x(), a.y()) * std::hypot(b.x(), b.y());
    return std::fabs(crossProduct) <= 1e-9 * scale && a.x() * b.x() + a.y() * b.y() > 0;
}

}  // namespace

class ProofAnimationsTest : public QObject {
    Q_OBJECT
private slots:
    void stepFrames() {
        const geometry::StepFrames frames{10, 4};
        QCOMPARE(frames.frameCount(), 41);
        QCOMPARE(frames.stepOf(0), 0);
        QCOMPARE(frames.fractionOf(0), 0.0);
        QCOMPARE(frames.stepOf(5), 1);
        QCOMPARE(frames.fractionOf(5), 0.25);
        QCOMPARE(frames.stepOf(40), 9);
        QCOMPARE(frames.fractionOf(40), 1.0);
        // Outside the animation: its first and last frames.
        QCOMPARE(frames.stepOf(-3), 0);
        QCOMPARE(frames.fractionOf(-3), 0.0);
        QCOMPARE(frames.stepOf(1000), 9);
        QCOMPARE(frames.fractionOf(1000), 1.0);
    }

    void walk_data() { AddFigureRows(); }
    // The pencil walks each side along its direction, turns at its far vertex by the true signed
    // turn there, and after the last turn stands where it started facing the same way, having turned
    // once round for every turn of the figure (360 for a simple figure running counterclockwise);
    // the readouts gathered on the way add up to the 360 the window shows.
    void walk() {
        QFETCH(QList<QPointF>, points);
        const int n = static_cast<int>(points.size());
        const Computed c = Compute(points);
        const geometry::WalkPlan plan = geometry::PlanWalk(c.state, c.captions, kFrames);
        QCOMPARE(plan.frames.stepCount, 2 * n);

        const geometry::WalkPose start = geometry::WalkPoseAt(plan, 0);
        QCOMPARE(ToQt(start.position), points[0]);
        QCOMPARE(start.gathered, 0.0);
        for (int side = 0; side < n; ++side) {
            const QPointF from = points[side];
            const QPointF to = points[(side + 1) % n];
            const geometry::WalkPose middle = geometry::WalkPoseAt(plan, (2 * side) * kFrames + kFrames / 2);
            QCOMPARE(middle.step, 2 * side);
            QCOMPARE(geometry::WalkTurnVertex(plan, middle.step), -1);
            QCOMPARE(ToQt(middle.position), (from + to) / 2);
            QVERIFY(SameWay(middle.heading, c.state.ForwardAngle[side]));
            QCOMPARE(middle.turnsDone, side);

            // Turning at the far vertex: standing still, the turn growing frame by frame.
            const int vertex = (side + 1) % n;
            const int turnStart = (2 * side + 1) * kFrames;
            QCOMPARE(geometry::WalkTurnVertex(plan, 2 * side + 1), vertex);
            const double turn = geometry::WalkPoseAt(plan, turnStart + kFrames).gathered - middle.gathered;
            QVERIFY2(std::fabs(turn - testing::TrueExteriorTurn(points, vertex)) < 0.2,
                     qPrintable(QStringLiteral("turn at %1: %2, truly %3")
                                    .arg(vertex)
                                    .arg(turn)
                                    .arg(testing::TrueExteriorTurn(points, vertex))));
            QCOMPARE(std::lround(turn), long(geometry::ExteriorValue(c.state, vertex)));
            for (int f = 0; f <= kFrames; ++f) {
                const geometry::WalkPose pose = geometry::WalkPoseAt(plan, turnStart + f);
                QCOMPARE(ToQt(pose.position), to);
                QCOMPARE(pose.gathered, middle.gathered + (f < kFrames ? turn * f / kFrames : turn));
            }
        }

        const geometry::WalkPose end = geometry::WalkPoseAt(plan, plan.frames.frameCount() - 1);
        QCOMPARE(ToQt(end.position), points[0]);
        QCOMPARE(end.turnsDone, n);
        QCOMPARE(end.readoutSum, 360);
        QCOMPARE(std::lround(end.gathered), 360L * testing::TurningNumber(points));
        QVERIFY(std::fabs(end.gathered - 360.0 * testing::TurningNumber(points)) < 1e-9);
        QVERIFY(SameWay(end.heading, start.heading));
    }

    // The dent turns the other way: drawn and added as a negative turn.
    void walkTurnsBackAtADent() {
        const Computed c = Compute({{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}});
        const geometry::WalkPlan plan = geometry::PlanWalk(c.state, c.captions, 1);
        const geometry::WalkPose beforeDent = geometry::WalkPoseAt(plan, 7);  // turning at vertex 4 begins
        const geometry::WalkPose afterDent = geometry::WalkPoseAt(plan, 8);
        QCOMPARE(geometry::WalkTurnVertex(plan, 7), 4);
        QVERIFY(afterDent.gathered < beforeDent.gathered);
        QCOMPARE(afterDent.readoutSum - beforeDent.readoutSum, -27);
    }

    void shrink_data() { AddFigureRows(); }
    // Every frame is the figure scaled about its inner point: sides keep their directions (so the
    // wedges between them keep their angles), the scale goes 1 → 0 → 1 in equal steps, and at 0 every
    // wedge stands at the point, each starting where the one before it ends.
    void shrink() {
        QFETCH(QList<QPointF>, points);
        const int n = static_cast<int>(points.size());
        const Computed c = Compute(points);
        const geometry::ShrinkPlan plan = geometry::PlanShrink(c.state, kFrames);
        QCOMPARE(plan.frames.stepCount, 2 * geometry::kShrinkSteps);
        const QPointF centre = ToQt(plan.centre);

        for (int frame = 0; frame < plan.frames.frameCount(); ++frame) {
            const geometry::ShrinkFrame shrink = geometry::ShrinkFrameAt(plan, frame);
            const double expectedScale = std::fabs(1.0 - double(frame) / (geometry::kShrinkSteps * kFrames));
            QVERIFY(std::fabs(shrink.scale - expectedScale) < 1e-12);
            for (int i = 0; i < n; ++i) {
                const QPointF p = ToQt(shrink.vertices[i]);
                const QPointF q = ToQt(shrink.vertices[(i + 1) % n]);
                QVERIFY(std::hypot((p - centre).x() - shrink.scale * (points[i] - centre).x(),
                                   (p - centre).y() - shrink.scale * (points[i] - centre).y()) < 1e-9);
                if (shrink.scale > 0 && points[i] != points[(i + 1) % n]) {
                    QVERIFY(Parallel(q - p, points[(i + 1) % n] - points[i]));
                }
            }
        }

        const geometry::ShrinkFrame point = geometry::ShrinkFrameAt(plan, geometry::kShrinkSteps * kFrames);
        QCOMPARE(point.scale, 0.0);
        double sweep = 0.0;
        for (int i = 0; i < n; ++i) {
            QCOMPARE(ToQt(point.vertices[i]), centre);
            QVERIFY(std::fabs(plan.wedgeSweep[i] - testing::TrueExteriorTurn(points, i)) < 0.2);
            const int next = (i + 1) % n;
            QVERIFY(SameWay(plan.wedgeStart[i] + plan.wedgeSweep[i], plan.wedgeStart[next]));
            sweep += plan.wedgeSweep[i];
        }
        QVERIFY(std::fabs(sweep - 360.0 * testing::TurningNumber(points)) < 1e-9);
        QCOMPARE(ToQt(geometry::ShrinkFrameAt(plan, plan.frames.frameCount() - 1).vertices[0]), points[0]);
    }
};

QTEST_APPLESS_MAIN(ProofAnimationsTest)
#include "tst_proof_animations.moc"
