// Edge directions, exterior values and the readout captions computed from a figure.
#include "geometry/ExteriorAngles.h"
#include "tests/support/TestSupport.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QtTest>

#include <climits>
#include <cmath>

using geometry::FigureState;
using geometry::ReadoutCaptions;

namespace {

using testing::SetFigure;

// A figure of n vertices in their default places, with its angles not yet computed. The count is
// stored first because LoadDefaultPolygon receives only the state and takes from it which polygon
// to lay out.
FigureState DefaultFigure(int n) {
    FigureState state;
    state.VertexCount = static_cast<std::int16_t>(n);
    geometry::LoadDefaultPolygon(state);
    return state;
}

// Goes by the view's own length, not by a terminator, so the comparison covers exactly the
// characters the caption claims to hold. captionFormats checks the terminated form separately.
QString Text(const geometry::Caption& caption) {
    return QString::fromLatin1(caption.view().data(), static_cast<int>(caption.view().size()));
}

// Reads rows 0 to n - 1 whatever the figure's vertex count is;
// smallerPolygonLeavesTheHigherCaptions asks for 8 rows while a triangle is loaded.
QStringList VertexCaptions(const ReadoutCaptions& captions, int n) {
    QStringList texts;
    for (int i = 0; i < n; ++i) {
        texts.append(Text(captions.rows[i]));
    }
    return texts;
}

// The readouts add up to the total and the total row reads "360".
void VerifyTotal(const ReadoutCaptions& captions, int n) {
    // Adds up the printed texts and not the values behind them, because it is the column as shown
    // that has to close.
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += geometry::parseCaption(captions.rows[i].view());
    }
    // A failing QCOMPARE returns from this helper only; the calling test is marked as failed but
    // runs on.
    QCOMPARE(sum, 360);
    QCOMPARE(Text(captions.rows[geometry::kTotalRow]), QStringLiteral("360"));
}

// The upper end is left out: a full turn must be reported as 0, so that one direction has one
// value.
bool InRange(double direction) { return direction >= 0.0 && direction < 360.0; }

}  // namespace

// Follows a figure through the whole computation: single edge directions first, then the
// directions stored for each vertex, the exterior value made from them, and the captions written
// and parsed back. ComputeExteriorAngles reads the vertices and updates both the angles in the
// FigureState and the caption rows. It leaves some old entries alone, so several tests call it
// twice on the same state and compare what changed with what stayed. Each test builds its own
// state and captions, so their order does not matter.
class ExteriorAnglesTest : public QObject {
    Q_OBJECT
private slots:
    // Directions start at 0 to the right and grow through 90 up the screen, although y grows
    // downwards. The four axis directions must come out exactly; the oblique ones go through the
    // arc tangent and are compared to two decimals.
    void edgeDirection_data() {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QPointF>("q");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("exact");  // otherwise to two decimals
        const QPointF o(300, 300);
        QTest::newRow("right") << o << QPointF(301, 300) << 0.0 << true;
        QTest::newRow("left") << o << QPointF(100, 300) << 180.0 << true;
        QTest::newRow("straight up the screen") << o << QPointF(300, 0) << 90.0 << true;
        QTest::newRow("straight down the screen") << o << QPointF(300, 301) << 270.0 << true;
        // pi taken as 3.14 stretches the arc-tangent part by pi/3.14.
        QTest::newRow("45 up right") << o << QPointF(400, 200) << 45.02 << false;
        // The stretched part is measured from the horizontal axis, so it is taken from 180 here
        // (180 - 45.02), added to 180 down left and taken from 360 down right.
        QTest::newRow("45 up left") << o << QPointF(200, 200) << 134.98 << false;
        QTest::newRow("45 down left") << o << QPointF(200, 400) << 225.02 << false;
        QTest::newRow("45 down right") << o << QPointF(400, 400) << 314.98 << false;
        // Nearly vertical sides overshoot the axis: just past 90 upwards, just short of 270 downwards.
        QTest::newRow("nearly up, right") << QPointF(0, 1e6) << QPointF(1, 0) << 90.05 << false;
        // The arc tangent of 1e6 is just under 90 degrees and is stretched to 90.05; 360 - 90.05
        // gives 269.95.
        QTest::newRow("nearly down, right") << QPointF(0, 0) << QPointF(1, 1e6) << 269.95 << false;
        // Fractions below a pixel still decide the case exactly.
        QTest::newRow("a quarter pixel right") << QPointF(10, 10) << QPointF(10.25, 10) << 0.0 << true;
        QTest::newRow("a quarter pixel down") << QPointF(10, 10) << QPointF(10, 10.25) << 270.0 << true;
        QTest::newRow("left at negative coordinates") << QPointF(-5, -5) << QPointF(-6, -5) << 180.0 << true;
    }
    void edgeDirection() {
        QFETCH(QPointF, p);
        QFETCH(QPointF, q);
        QFETCH(double, expected);
        QFETCH(bool, exact);
        const geometry::Point from{static_cast<float>(p.x()), static_cast<float>(p.y())};
        const geometry::Point to{static_cast<float>(q.x()), static_cast<float>(q.y())};
        // 123.0 is the value to keep when both points coincide. No row has such points, so it must
        // not show up in a result.
        const double direction = geometry::EdgeDirection(from, to, 123.0);
        if (exact) {
            QCOMPARE(direction, expected);
        } else {
            COMPARE_TO_TWO_DECIMALS(direction, expected);
        }
        QVERIFY(InRange(direction));
    }

    // Two equal points have no direction, so the third argument comes back unchanged. A previous
    // value of 0 is handed back like any other.
    void coincidentPointsKeepThePreviousValue() {
        const geometry::Point p{250.5F, 100.0F};
        QCOMPARE(geometry::EdgeDirection(p, p, 123.456), 123.456);
        QCOMPARE(geometry::EdgeDirection(p, p, 0.0), 0.0);
    }

    // Forward looks from a vertex to the next one, backward to the one before, and the last vertex
    // is joined to the first. The two directions of one side are half a turn apart: 231.37 forward
    // at vertex 0 and 51.37 backward at vertex 1.
    void pentagonDirections_data() {
        QTest::addColumn<int>("vertex");
        QTest::addColumn<double>("forward");
        QTest::addColumn<double>("backward");
        QTest::newRow("0") << 0 << 231.37 << 329.02;
        QTest::newRow("1") << 1 << 296.53 << 51.37;
        QTest::newRow("2") << 2 << 0.0 << 116.53;
        QTest::newRow("3") << 3 << 68.23 << 180.0;
        QTest::newRow("4") << 4 << 149.02 << 248.23;
    }
    void pentagonDirections() {
        QFETCH(int, vertex);
        QFETCH(double, forward);
        QFETCH(double, backward);
        FigureState state = DefaultFigure(5);
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        const int row = vertex;
        COMPARE_TO_TWO_DECIMALS(state.ForwardAngle[row], forward);
        COMPARE_TO_TWO_DECIMALS(state.BackwardAngle[row], backward);
        // Rows beyond the vertex count are not written, so they keep the 0 of a fresh state.
        for (std::size_t above = 5; above < geometry::kRowCount; ++above) {
            QCOMPARE(state.ForwardAngle[above], 0.0);
            QCOMPARE(state.BackwardAngle[above], 0.0);
        }
    }

    // The axis-aligned triangle: four axis directions exact, two oblique ones at 45 degrees.
    void axisAlignedTriangleDirections() {
        FigureState state;
        SetFigure(state, {{300, 100}, {300, 400}, {600, 400}});
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        QCOMPARE(state.ForwardAngle[0], 270.0);
        COMPARE_TO_TWO_DECIMALS(state.BackwardAngle[0], 314.98);
        QCOMPARE(state.ForwardAngle[1], 0.0);
        QCOMPARE(state.BackwardAngle[1], 90.0);
        COMPARE_TO_TWO_DECIMALS(state.ForwardAngle[2], 134.98);
        QCOMPARE(state.BackwardAngle[2], 180.0);
    }

    // A readout is 180 minus the rounded turn from the forward to the backward direction. The last
    // one is instead 360 minus the readouts above it, so that rounding cannot spoil the total;
    // lastOwnValue holds what that vertex would read by itself.
    void readouts_data() {
        QTest::addColumn<QList<QPointF>>("figure");
        QTest::addColumn<QStringList>("readouts");
        QTest::addColumn<int>(
            "lastOwnValue");  // ExteriorValue of the last vertex, before its readout is made to close the total
        // Hands a default polygon over as a list of points, so that it enters the test by the same
        // SetFigure call as the figures written out by hand.
        auto defaultFigure = [](int n) {
            const FigureState state = DefaultFigure(n);
            QList<QPointF> points;
            for (std::size_t row = 0; row < static_cast<std::size_t>(n); ++row) {
                points.append({state.VertexX[row], state.VertexY[row]});
            }
            return points;
        };
        // The last text has no leading blank because it comes from the closing format: 360 - 142 -
        // 107 = 111.
        QTest::newRow("default 3") << defaultFigure(3) << QStringList{" 142", " 107", "111"} << 111;
        QTest::newRow("default 4") << defaultFigure(4) << QStringList{" 104", " 107", " 68", "81"} << 81;
        // The last readout closes the total: vertex 4's own value is 81.
        QTest::newRow("default 5") << defaultFigure(5) << QStringList{" 82", " 65", " 63", " 68", "82"} << 81;
        QTest::newRow("default 6") << defaultFigure(6) << QStringList{" 65", " 38", " 45", " 63", " 68", "81"} << 81;
        // The first six readouts add up to 311 and leave 49, while vertex 6 by itself reads 50.
        QTest::newRow("default 7") << defaultFigure(7) << QStringList{" 65", " 38", " 45", " 63", " 39", " 61", "49"}
                                   << 50;
        QTest::newRow("default 8") << defaultFigure(8)
                                   << QStringList{" 43", " 38", " 45", " 63", " 39", " 61", " 29", "42"} << 42;
        QTest::newRow("axis-aligned triangle")
            << QList<QPointF>{{300, 100}, {300, 400}, {600, 400}} << QStringList{" 135", " 90", "135"} << 135;
        // Vertex 1 lies on the line from vertex 0 to vertex 2.
        QTest::newRow("straight vertex") << QList<QPointF>{{300, 100}, {200, 100}, {100, 100}, {200, 300}}
                                         << QStringList{" 117", " 0", " 117", "126"} << 127;
        // The four convex vertices already add up to 387, so the remainder is -27, which here
        // agrees with the vertex's own value.
        QTest::newRow("reflex last vertex")
            << QList<QPointF>{{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}}
            << QStringList{" 136", " 65", " 63", " 123", "-27"} << -27;
        // Clockwise on the screen: convex vertices read negative and the last one makes up the total.
        QTest::newRow("clockwise mirrored pentagon")
            << QList<QPointF>{{400, 100}, {600, 350}, {525, 500}, {250, 500}, {150, 250}}
            << QStringList{"-82", "-65", "-63", "-68", "638"} << -81;
    }
    void readouts() {
        QFETCH(QList<QPointF>, figure);
        QFETCH(QStringList, readouts);
        QFETCH(int, lastOwnValue);
        FigureState state;
        SetFigure(state, figure);
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        const int n = static_cast<int>(figure.size());
        QCOMPARE(VertexCaptions(captions, n), readouts);
        // ExteriorValue gives the vertex's own angle even where the column shows a remainder: -81
        // against 638 = 360 + 278 for the clockwise pentagon.
        QCOMPARE(geometry::ExteriorValue(state, n - 1), lastOwnValue);
        VerifyTotal(captions, n);
        // The captions are fresh, so rows between the last vertex and the total row must still
        // hold their initial text. A computation that cleared or filled them would fail here.
        for (int i = n; i < geometry::kTotalRow; ++i) {
            QCOMPARE(Text(captions.rows[i]), QStringLiteral("33"));  // design text
        }
        for (int i = 0; i < n; ++i) {
            QVERIFY(InRange(state.ForwardAngle[i]));
            QVERIFY(InRange(state.BackwardAngle[i]));
        }
    }

    // Going down from the octagon to the triangle rewrites captions 0..2 and 8 only.
    void smallerPolygonLeavesTheHigherCaptions() {
        FigureState state = DefaultFigure(8);
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        // The count must change before the polygon is loaded and the angles computed, as both go
        // by it. The captions object is kept on purpose: its old texts are what the test looks at.
        state.VertexCount = 3;
        geometry::LoadDefaultPolygon(state);
        geometry::ComputeExteriorAngles(state, captions);
        // Rows 0 to 2 show the triangle and rows 3 to 7 are left from the octagon, including the
        // octagon's closing 42.
        QCOMPARE(VertexCaptions(captions, 8), (QStringList{" 142", " 107", "111", " 63", " 39", " 61", " 29", "42"}));
        QCOMPARE(Text(captions.rows[geometry::kTotalRow]), QStringLiteral("360"));
    }

    // D is backward minus forward, with 360 added when it is negative; the value is 180 minus D
    // rounded half up. For the first row, 329.02 - 231.37 = 97.65 becomes 98 and the value is 82.
    void exteriorValueRounding_data() {
        QTest::addColumn<double>("forward");
        QTest::addColumn<double>("backward");
        QTest::addColumn<int>("expected");
        QTest::newRow("D 97.65") << 231.37 << 329.02 << 82;
        // An exterior angle of exactly 82.5: D = 97.5 rounds up to 98.
        QTest::newRow("exterior 82.5 reads 82") << 100.0 << 197.5 << 82;
        // Half up, not half to even: 96.5 becomes 97.
        QTest::newRow("D 96.5 rounds up") << 100.0 << 196.5 << 83;
        // 36.5 - 300 = -263.5 becomes 96.5 after the turn is added, then 97, and 180 - 97 = 83.
        // Rounding before adding the turn must not change this.
        QTest::newRow("negative D, 96.5 after the turn, rounds up") << 300.0 << 36.5 << 83;
        QTest::newRow("negative D brought into range") << 297.5 << 35.0 << 82;  // D = -262.5 -> 97.5
        QTest::newRow("D just below a half") << 100.0 << 197.49 << 83;
        QTest::newRow("straight") << 180.0 << 0.0 << 0;  // D = -180
        QTest::newRow("D 0: half-turn") << 45.0 << 45.0 << 180;
        QTest::newRow("D just above 0") << 45.0 << 45.4 << 180;
        // 359.6 rounds to 360 and is not folded back to 0, so the value is -180 and not 180.
        // Values therefore run from -180 to 180 with both ends possible.
        QTest::newRow("D just below 360") << 0.0 << 359.6 << -180;
        QTest::newRow("D just below 0") << 45.4 << 45.0 << -180;  // -0.4 + 360.5 = 360.1
    }
    void exteriorValueRounding() {
        QFETCH(double, forward);
        QFETCH(double, backward);
        QFETCH(int, expected);
        FigureState state;
        state.VertexCount = 3;
        // The directions are written straight into row 1, with no vertices behind them. Calling
        // ComputeExteriorAngles here would work on the vertex coordinates instead of the angles of
        // the row.
        state.ForwardAngle[1] = forward;
        state.BackwardAngle[1] = backward;
        QCOMPARE(geometry::ExteriorValue(state, 1), expected);
    }

    // The two formats differ only for values from 0 up: an ordinary readout has a blank where the
    // minus would stand, the closing one has not. Negative values read the same in both.
    void captionFormats_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("readout");
        QTest::addColumn<QString>("closing");
        QTest::newRow("positive") << 82 << " 82"
                                  << "82";
        QTest::newRow("zero takes the blank") << 0 << " 0"
                                              << "0";
        QTest::newRow("negative has no blank") << -27 << "-27"
                                               << "-27";
        QTest::newRow("half-turn") << 180 << " 180"
                                   << "180";
        QTest::newRow("most negative value") << -180 << "-180"
                                             << "-180";
        // 1620 is 360 + 7 x 180, reached when the other seven vertices of an octagon all read
        // -180. The caption needs room for the blank and four digits.
        QTest::newRow("largest closing readout") << 1620 << " 1620"
                                                 << "1620";
        QTest::newRow("most negative closing readout") << -1440 << "-1440"
                                                       << "-1440";
    }
    void captionFormats() {
        QFETCH(int, value);
        QFETCH(QString, readout);
        QFETCH(QString, closing);
        const geometry::Caption formatted = geometry::formatReadout(value);
        const geometry::Caption closed = geometry::formatClosingReadout(value);
        QCOMPARE(Text(formatted), readout);
        QCOMPARE(Text(closed), closing);
        // Reads up to the terminating zero, so it fails if the terminator is absent or does not
        // stand where the view ends.
        QCOMPARE(QString::fromLatin1(formatted.c_str()), readout);
        // Both formats must parse back to the same number, since the total is checked by parsing
        // the texts.
        QCOMPARE(geometry::parseCaption(formatted.view()), value);
        QCOMPARE(geometry::parseCaption(closed.view()), value);
    }

    // Leading blanks are skipped, then one minus may follow, then digits up to the first other
    // character. With no digit in that place the result is 0, so an empty caption adds nothing to
    // a sum.
    void parseCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("expected");
        QTest::newRow("blank before") << " 82" << 82;
        QTest::newRow("several blanks") << "   7" << 7;
        QTest::newRow("minus") << "-27" << -27;
        QTest::newRow("blanks then minus") << "  -5" << -5;
        QTest::newRow("design text") << "33" << 33;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks only") << "   " << 0;
        QTest::newRow("minus only") << "-" << 0;
        QTest::newRow("letters end the number") << "12ab" << 12;
        QTest::newRow("a blank ends the number") << "1 2" << 1;
        QTest::newRow("plus is not a sign") << "+5" << 0;
        QTest::newRow("blank after minus") << "- 5" << 0;
        // Not written by the program, but must not overflow.
        QTest::newRow("too many digits") << "999999999999999" << INT_MAX;
        // The magnitude is capped before the sign is applied, so the lower limit is -INT_MAX and
        // not INT_MIN.
        QTest::newRow("too many digits, negative") << "-99999999999999" << -INT_MAX;
    }
    void parseCaption() {
        QFETCH(QString, caption);
        QFETCH(int, expected);
        // The view below does not own its characters, so the bytes need a named variable that
        // lives through the call.
        const QByteArray bytes = caption.toLatin1();
        QCOMPARE(geometry::parseCaption(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
                 expected);
    }

    // A vertex dropped exactly on its neighbour: the side between them keeps the directions last
    // computed for it, and those enter the readouts.
    void vertexOnItsNeighbourKeepsStaleDirections() {
        FigureState state = DefaultFigure(5);
        // The same state and captions go through both computations. The first gives the side from
        // vertex 0 to vertex 1 real directions, without which there would be nothing to keep.
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        // These two entries describe one side seen from its two ends, so they freeze together when
        // its ends meet.
        const double forward0 = state.ForwardAngle[0];
        const double backward1 = state.BackwardAngle[1];
        state.VertexX[1] = state.VertexX[0];
        state.VertexY[1] = state.VertexY[0];
        geometry::ComputeExteriorAngles(state, captions);
        // The comparison is with the stored value itself and not to two decimals: the entry must
        // be left untouched, not computed again to something close.
        QCOMPARE(state.ForwardAngle[0], forward0);
        QCOMPARE(state.BackwardAngle[1], backward1);
        // Vertex 1 now looks on to vertex 2 from (400, 100): its forward direction is new, and with
        // the stale backward one, D = 51.37 - 252.68 gives 180 - 159.
        COMPARE_TO_TWO_DECIMALS(state.ForwardAngle[1], 252.68);
        QCOMPARE(Text(captions.rows[1]), QStringLiteral(" 21"));
        // The column closes even with stale directions in it, because the last readout is made
        // from the other readouts and not from angles.
        VerifyTotal(captions, 5);
    }

    // The same through the closing side: vertex 4 on vertex 0 freezes BackwardAngle(0) and
    // ForwardAngle(4).
    void lastVertexOnTheFirstKeepsStaleDirections() {
        FigureState state = DefaultFigure(5);
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        const double backward0 = state.BackwardAngle[0];
        const double forward4 = state.ForwardAngle[4];
        // (400, 100) is where vertex 0 of the default pentagon stands. The two points must be
        // exactly equal, as even a fraction of a pixel between them would give the side a new
        // direction.
        state.VertexX[4] = 400.0F;
        state.VertexY[4] = 100.0F;
        geometry::ComputeExteriorAngles(state, captions);
        QCOMPARE(state.BackwardAngle[0], backward0);
        QCOMPARE(state.ForwardAngle[4], forward4);
        VerifyTotal(captions, 5);
    }

    // Before any computation the frozen entries are 0.
    void neverComputedEntriesAreZero() {
        FigureState state;
        // Vertices 0 and 1 coincide from the start, so the side between them has never had a
        // direction to keep.
        SetFigure(state, {{300, 300}, {300, 300}, {500, 100}});
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        QCOMPARE(state.ForwardAngle[0], 0.0);
        QCOMPARE(state.BackwardAngle[1], 0.0);
        // Vertex 0: D = 45.02 - 0 -> 180 - 45 = 135. Vertex 1: D = 0 - 45.02 -> 180 - 315 = -135.
        QCOMPARE(VertexCaptions(captions, 3), (QStringList{" 135", "-135", "360"}));
        VerifyTotal(captions, 3);
    }

    // Every vertex on one point: nothing is ever computed, every value is 180, and the last readout
    // still brings the column to 360.
    void allVerticesOnOnePoint_data() {
        // Both directions of every vertex stay 0, so D is 0 and each value 180. The last readout
        // is 360 - 180 x (n - 1): 0 for three vertices, -360 for five and -900 for eight.
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("last");
        QTest::newRow("triangle") << 3 << "0";
        QTest::newRow("pentagon") << 5 << "-360";
        QTest::newRow("octagon") << 8 << "-900";
    }
    void allVerticesOnOnePoint() {
        QFETCH(int, n);
        QFETCH(QString, last);
        FigureState state;
        SetFigure(state, QList<QPointF>(n, QPointF(423.5, 17.25)));
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        // The last vertex is left out of the loop because its caption is the remainder, in the
        // closing format, and is compared on its own.
        for (int i = 0; i + 1 < n; ++i) {
            QCOMPARE(Text(captions.rows[i]), QStringLiteral(" 180"));
        }
        QCOMPARE(Text(captions.rows[n - 1]), last);
        VerifyTotal(captions, n);
    }

    // Far-away vertices: directions stay in 0..360 and the column still adds up.
    void coordinatesFarOutside() {
        FigureState state;
        // Coordinates are floats, and whole numbers of this size are still held exactly, so the
        // vertices one unit apart stay distinct. The sides range from one unit to twenty million,
        // which gives the arc tangent both very steep and very flat slopes.
        SetFigure(state, {{0, -1e7}, {-1e7, 1e7}, {1e7, 9999999}, {1e7, -1e7}, {9999999, -1e7}});
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        for (std::size_t i = 0; i < 5; ++i) {
            QVERIFY(InRange(state.ForwardAngle[i]));
            QVERIFY(InRange(state.BackwardAngle[i]));
            const int value = geometry::ExteriorValue(state, static_cast<int>(i));
            // The limits hold for the vertex's own value only; the closing readout may lie far
            // outside them.
            QVERIFY(value >= -180 && value <= 180);
        }
        VerifyTotal(captions, 5);
    }
};

EXTERIOR_ANGLES_TEST_MAIN(ExteriorAnglesTest)
#include "tst_exterior_angles.moc"
