// The polygon made regular in place, checked by its sides, its centre and its size.
#include "geometry/ExteriorAngles.h"
#include "geometry/PolygonShape.h"
#include "geometry/RegularPolygon.h"
#include "tests/support/LessonFigures.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

#include <cmath>

using geometry::FigureState;

namespace {

QList<QPointF> Vertices(const FigureState& state) {
    QList<QPointF> points;
    for (int i = 0; i < state.VertexCount; ++i) {
        points.append({state.VertexX[i], state.VertexY[i]});
    }
    return points;
}

QPointF Mean(const QList<QPointF>& points) {
    QPointF sum;
    for (const QPointF& p : points) {
        sum += p;
    }
    return sum / points.size();
}

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Regular and running counterclockwise on the screen: equal sides, equal distances from the middle,
// the same true turn at every vertex.
void VerifyRegular(const QList<QPointF>& points) {
    const int n = static_cast<int>(points.size());
    const QPointF middle = Mean(points);
    const double side = Distance(points[0], points[1]);
    const double radius = Distance(points[0], middle);
    for (int i = 0; i < n; ++i) {
        QVERIFY(std::fabs(Distance(points[i], points[(i + 1) % n]) - side) < 1e-3);
        QVERIFY(std::fabs(Distance(points[i], middle) - radius) < 1e-3);
        QVERIFY(std::fabs(testing::TrueExteriorTurn(points, i) - 360.0 / n) < 1e-3);
    }
}

void VerifyInsideArea(const QList<QPointF>& points, const geometry::FitArea& area) {
    for (const QPointF& p : points) {
        QVERIFY2(p.x() >= area.margin - 1e-3 && p.x() <= area.width - area.margin + 1e-3 &&
                     p.y() >= area.margin - 1e-3 && p.y() <= area.height - area.margin + 1e-3,
                 qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }
}

}  // namespace

class RegularPolygonTest : public QObject {
    Q_OBJECT
private slots:
    void inPlace_data() {
        QTest::addColumn<QList<QPointF>>("points");
        for (const testing::NamedFigure& figure : testing::LessonFigures()) {
            QTest::newRow(qPrintable(figure.name)) << figure.points;
        }
    }
    // Every figure becomes regular inside the area, closed by its last row, with readouts adding up
    // to 360 and each within a degree of 360 ÷ n. Where it fits as it is, it keeps the centre (the
    // centre of a simple figure's area, the mean of a crossed one's vertices) and the mean
    // distance of the vertices from it, and vertex 0 stays in its direction from the centre.
    void inPlace() {
        QFETCH(QList<QPointF>, points);
        const int n = static_cast<int>(points.size());
        FigureState state;
        testing::SetFigure(state, points);
        const bool simple = !testing::SidesCross(points);
        const geometry::PointD before = simple ? geometry::AreaCentroid(state) : geometry::VertexMean(state);
        const QPointF centre(before.x, before.y);
        double size = 0;
        for (const QPointF& p : points) {
            size += Distance(p, centre) / n;
        }

        const geometry::FitArea area;
        geometry::MakeRegular(state);
        const QList<QPointF> regular = Vertices(state);
        QCOMPARE(state.VertexX[n], state.VertexX[0]);
        QCOMPARE(state.VertexY[n], state.VertexY[0]);
        VerifyRegular(regular);
        VerifyInsideArea(regular, area);

        geometry::ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            const int readout = geometry::parseCaption(captions.rows[i].view());
            sum += readout;
            if (i + 1 < n) {
                QVERIFY(std::fabs(readout - 360.0 / n) <= 1.0);
            }
        }
        QCOMPARE(sum, 360);

        const QPointF after = Mean(regular);
        const bool fits = centre.x() - size >= area.margin && centre.x() + size <= area.width - area.margin &&
                          centre.y() - size >= area.margin && centre.y() + size <= area.height - area.margin;
        if (fits) {
            QVERIFY(Distance(after, centre) < 1e-3);
            QVERIFY(std::fabs(Distance(regular[0], after) - size) < 1e-3);
            if (Distance(points[0], centre) > 1.0) {
                const QPointF was = (points[0] - centre) / Distance(points[0], centre);
                const QPointF now = (regular[0] - after) / Distance(regular[0], after);
                QVERIFY(Distance(was, now) < 1e-5);
            }
        }
    }

    // Too big for the area: as large as the area's inner box allows. Near an edge: moved in, not
    // made smaller.
    void fitsTheArea() {
        FigureState big;
        testing::SetFigure(big, {{0, 0}, {0, 630}, {846, 630}, {846, 0}});
        geometry::MakeRegular(big);
        const QList<QPointF> square = Vertices(big);
        VerifyRegular(square);
        const geometry::FitArea area;
        VerifyInsideArea(square, area);
        double top = 1e9;
        double bottom = -1e9;
        for (const QPointF& p : square) {
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        QVERIFY(std::fabs(bottom - top - (area.height - 2 * area.margin)) < 1e-3);

        FigureState corner;
        testing::SetFigure(corner, {{30, 30}, {30, 130}, {130, 130}, {130, 30}});
        geometry::MakeRegular(corner);
        const QList<QPointF> moved = Vertices(corner);
        VerifyRegular(moved);
        VerifyInsideArea(moved, area);
        QVERIFY(std::fabs(Distance(moved[0], Mean(moved)) - std::hypot(50.0, 50.0)) < 1e-3);
    }

    void collapsedFigureGetsASize() {
        FigureState state;
        testing::SetFigure(state, {{300, 300}, {300, 300}, {300, 300}, {300, 300}, {300, 300}});
        geometry::MakeRegular(state);
        const QList<QPointF> points = Vertices(state);
        VerifyRegular(points);
        QVERIFY(std::fabs(Distance(points[0], {300, 300}) - geometry::kCollapsedRadius) < 1e-3);
        QVERIFY(points[0].y() < 300 && std::fabs(points[0].x() - 300) < 1e-3);  // vertex 0 at the top
    }

    void oneExteriorAngle_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("tenths");
        QTest::addColumn<bool>("whole");
        QTest::newRow("3") << 3 << 1200 << true;
        QTest::newRow("4") << 4 << 900 << true;
        QTest::newRow("5") << 5 << 720 << true;
        QTest::newRow("6") << 6 << 600 << true;
        QTest::newRow("7") << 7 << 514 << false;
        QTest::newRow("8") << 8 << 450 << true;
    }
    void oneExteriorAngle() {
        QFETCH(int, n);
        QFETCH(int, tenths);
        QFETCH(bool, whole);
        QCOMPARE(geometry::RegularExteriorTenths(n), tenths);
        QCOMPARE(geometry::RegularExteriorIsWhole(n), whole);
        QCOMPARE(std::lround(3600.0 / n), long(tenths));
    }
};

QTEST_APPLESS_MAIN(RegularPolygonTest)
#include "tst_regular_polygon.moc"
