// Clipping a segment to a rectangle: the visible part keeps its direction; far-off and invalid
// endpoints never produce a segment outside the rectangle.
#include "render/SegmentClipping.h"

#include "tests/support/TestSupport.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Runs render::clipSegment over a table of segments against one fixed rectangle, checking the
// returned visibility first and then the endpoints it leaves in the segment passed in. Rows
// expected to be invisible carry zeros as fillers for the clipped endpoints, which the test never
// fetches. Values in a row must follow the order in which the columns are added.
class SegmentClippingTest : public QObject {
    Q_OBJECT
private slots:
    void clipsToTheRectangle_data() {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<double>("cx1");
        QTest::addColumn<double>("cy1");
        QTest::addColumn<double>("cx2");
        QTest::addColumn<double>("cy2");

        // The rectangle is [0, 10] × [0, 10].
        QTest::newRow("inside") << 2.0 << 3.0 << 7.0 << 8.0 << true << 2.0 << 3.0 << 7.0 << 8.0;
        // Half of the run from x = 5 to 15 lies inside, so the second end moves to x = 10.
        QTest::newRow("leaves right") << 5.0 << 5.0 << 15.0 << 5.0 << true << 5.0 << 5.0 << 10.0 << 5.0;
        QTest::newRow("enters from left") << -5.0 << 5.0 << 5.0 << 5.0 << true << 0.0 << 5.0 << 5.0 << 5.0;
        // Both ends cut; the direction (from right to left) is kept.
        QTest::newRow("crosses, reversed") << 15.0 << 5.0 << -5.0 << 5.0 << true << 10.0 << 5.0 << 0.0 << 5.0;
        // The segment lies on x + y = 2, so it meets the left edge at (0, 2) and the top one, y =
        // 0, at (2, 0).
        QTest::newRow("crosses two edges") << -2.0 << 4.0 << 4.0 << -2.0 << true << 0.0 << 2.0 << 2.0 << 0.0;
        // Passes the corner outside: each edge alone would keep a part, together none.
        QTest::newRow("misses the corner") << -5.0 << 2.0 << 2.0 << -5.0 << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("wholly right") << 11.0 << 0.0 << 20.0 << 10.0 << false << 0.0 << 0.0 << 0.0 << 0.0;
        // x never changes here, so no crossing with the left or right edge can be computed;
        // position alone has to decide.
        QTest::newRow("parallel outside") << -1.0 << 0.0 << -1.0 << 10.0 << false << 0.0 << 0.0 << 0.0 << 0.0;
        // The boundary counts as inside: x = 0 stays visible and only y is cut, to 0 and 10.
        QTest::newRow("along an edge") << 0.0 << -5.0 << 0.0 << 15.0 << true << 0.0 << 0.0 << 0.0 << 10.0;
        // A segment of zero length is kept or dropped by where its point lies.
        QTest::newRow("point inside") << 3.0 << 3.0 << 3.0 << 3.0 << true << 3.0 << 3.0 << 3.0 << 3.0;
        QTest::newRow("point outside") << 11.0 << 3.0 << 11.0 << 3.0 << false << 0.0 << 0.0 << 0.0 << 0.0;
        // Endpoints ten million pixels away, as a dragged extension can produce.
        QTest::newRow("far horizontal") << -1e7 << 5.0 << 1e7 << 5.0 << true << 0.0 << 5.0 << 10.0 << 5.0;
        QTest::newRow("far diagonal") << -1e7 << -1e7 << 1e7 << 1e7 << true << 0.0 << 0.0 << 10.0 << 10.0;
        // x = 10 and y = 0 are reached at the same moment, so the cut falls exactly on a corner.
        QTest::newRow("far, one end inside")
            << 5.0 << 5.0 << 5.0 + 1e7 << 5.0 - 1e7 << true << 5.0 << 5.0 << 10.0 << 0.0;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("NaN endpoint") << nan << 5.0 << 5.0 << 5.0 << false << 0.0 << 0.0 << 0.0 << 0.0;
        // Refused although the finite end is inside the rectangle.
        QTest::newRow("infinite endpoint") << 5.0 << 5.0 << inf << 5.0 << false << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void clipsToTheRectangle() {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        QFETCH(bool, visible);
        render::Segment segment{x1, y1, x2, y2};
        QCOMPARE(render::clipSegment(segment, 0.0, 0.0, 10.0, 10.0), visible);
        if (!visible) {
            return;
        }
        QFETCH(double, cx1);
        QFETCH(double, cy1);
        QFETCH(double, cx2);
        QFETCH(double, cy2);
        // Doubles near 1e7 are about 2e-9 apart, so this leaves room for rounding in the far rows.
        const double tolerance = 1e-6;
        // Ends are compared in order, so a result with its ends swapped fails, and so does a NaN,
        // which is never less than the tolerance.
        QVERIFY2(std::abs(segment.x1 - cx1) < tolerance && std::abs(segment.y1 - cy1) < tolerance &&
                     std::abs(segment.x2 - cx2) < tolerance && std::abs(segment.y2 - cy2) < tolerance,
                 qPrintable(QStringLiteral("got (%1, %2)-(%3, %4)")
                                .arg(segment.x1)
                                .arg(segment.y1)
                                .arg(segment.x2)
                                .arg(segment.y2)));
    }
};

EXTERIOR_ANGLES_TEST_MAIN(SegmentClippingTest)
#include "tst_segment_clipping.moc"
