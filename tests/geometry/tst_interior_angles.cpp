// Interior readouts, crossing sides and the cutting into triangles, against the true geometry of
// each figure.
#include "geometry/InteriorAngles.h"
#include "geometry/PolygonShape.h"
#include "tests/support/LessonFigures.h"
#include "tests/support/TestSupport.h"

#include <QPolygonF>
#include <QtTest>

using geometry::FigureState;
using geometry::ReadoutCaptions;

namespace {

struct Computed {
    FigureState state;
    ReadoutCaptions captions;
    geometry::InteriorReadouts interior;
};

Computed Compute(const QList<QPointF>& points) {
    Computed c;
    testing::SetFigure(c.state, points);
    geometry::ComputeExteriorAngles(c.state, c.captions);
    c.interior = geometry::ComputeInteriorReadouts(c.state, c.captions);
    return c;
}

void AddFigureRows() {
    QTest::addColumn<QList<QPointF>>("points");
    for (const testing::NamedFigure& figure : testing::LessonFigures()) {
        QTest::newRow(qPrintable(figure.name)) << figure.points;
    }
}

// Twice the area, positive counterclockwise on the screen.
double TriangleTwiceArea(QPointF a, QPointF b, QPointF c) {
    const QPointF u = testing::Up(b - a);
    const QPointF v = testing::Up(c - a);
    return u.x() * v.y() - u.y() * v.x();
}

double FigureTwiceArea(const QList<QPointF>& points) {
    double area = 0;
    for (int i = 1; i + 1 < points.size(); ++i) {
        area += TriangleTwiceArea(points[0], points[i], points[i + 1]);
    }
    return area;
}

}  // namespace

class InteriorAnglesTest : public QObject {
    Q_OBJECT
private slots:
    void interiorReadouts_data() { AddFigureRows(); }
    // Every figure: the column adds up to 180 × (n − 2), crossing found as Qt finds it; interior +
    // exterior = 180 as shown, but for a simple figure running clockwise, whose exterior readouts
    // are its turns reversed: there interior − exterior = 180 but at the last vertex. Simple figures
    // either way round: each value within a degree of the true interior angle (the 3.14 for pi and
    // the rounding), the last within what the others' rounding left it, and reflex exactly where
    // the true angle passes 180.
    void interiorReadouts() {
        QFETCH(QList<QPointF>, points);
        const int n = static_cast<int>(points.size());
        const Computed c = Compute(points);
        QCOMPARE(c.interior.vertexCount, n);
        QCOMPARE(c.interior.total, 180 * (n - 2));
        QCOMPARE(c.interior.crossed, testing::SidesCross(points));
        // A simple figure running clockwise: the exterior readouts are its turns reversed.
        const int turning = c.interior.crossed ? 0 : testing::TurningNumber(points);
        for (int i = 0; i < n; ++i) {
            const int exterior = geometry::parseCaption(c.captions.rows[i].view());
            if (turning == -1) {
                if (i + 1 < n) {
                    QCOMPARE(c.interior.values[i] - exterior, 180);
                }
            } else {
                QCOMPARE(c.interior.values[i] + exterior, 180);
            }
        }
        if (turning == 0) {
            return;
        }
        for (int i = 0; i < n; ++i) {
            const double truth = 180.0 - turning * testing::TrueExteriorTurn(points, i);
            const double allowed = i + 1 < n ? 1.0 : 0.5 * n + 1.0;
            QVERIFY2(std::fabs(c.interior.values[i] - truth) <= allowed,
                     qPrintable(QStringLiteral("vertex %1: %2, truly %3").arg(i).arg(c.interior.values[i]).arg(truth)));
            if (i + 1 < n && std::fabs(truth - 180.0) > 1.0) {
                QCOMPARE(c.interior.reflex(i), truth > 180.0);
            }
        }
    }

    void dentedPentagon() {
        const Computed c = Compute({{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}});
        const std::array<int, 5> expected = {44, 115, 117, 57, 207};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(c.interior.values[i], expected[i]);
            QCOMPARE(c.interior.reflex(i), i == 4);
        }
        QVERIFY(!c.interior.crossed);
    }

    // Touching counts as crossing; the grazes Qt's line intersection leaves out are set here by hand.
    void crossing_data() {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<bool>("crossed");
        QTest::newRow("convex") << QList<QPointF>{{100, 100}, {100, 300}, {300, 300}, {300, 100}} << false;
        QTest::newRow("bow tie") << QList<QPointF>{{100, 100}, {300, 300}, {300, 100}, {100, 300}} << true;
        QTest::newRow("vertex on a far side")
            << QList<QPointF>{{100, 100}, {100, 300}, {300, 300}, {200, 300}, {300, 100}} << true;
        QTest::newRow("spike back along its side")
            << QList<QPointF>{{100, 100}, {100, 300}, {300, 300}, {200, 300}} << true;
        QTest::newRow("two vertices on one place")
            << QList<QPointF>{{100, 100}, {100, 300}, {100, 300}, {300, 100}} << true;
        QTest::newRow("straight vertex") << QList<QPointF>{{300, 100}, {200, 100}, {100, 100}, {200, 300}} << false;
        QTest::newRow("triangle flat") << QList<QPointF>{{100, 100}, {200, 100}, {300, 100}} << true;
        QTest::newRow("dent nearly touching")
            << QList<QPointF>{{100, 100}, {100, 300}, {300, 300}, {300, 100}, {200, 299}} << false;
        QTest::newRow("dent touching") << QList<QPointF>{{100, 100}, {100, 300}, {300, 300}, {300, 100}, {200, 300}}
                                       << true;
    }
    void crossing() {
        QFETCH(QList<QPointF>, points);
        QFETCH(bool, crossed);
        FigureState state;
        testing::SetFigure(state, points);
        QCOMPARE(geometry::IsSimplePolygon(state), !crossed);
    }

    void pointInside_data() { AddFigureRows(); }
    void pointInside() {
        QFETCH(QList<QPointF>, points);
        FigureState state;
        testing::SetFigure(state, points);
        const geometry::PointD p = geometry::PointInside(state);
        const QPolygonF polygon(points.toVector());
        // A crossed figure's point may lie where its sides cross, which the two rules count differently.
        if (!testing::SidesCross(points)) {
            QVERIFY(polygon.containsPoint({p.x, p.y}, Qt::OddEvenFill));
            QVERIFY(geometry::ContainsPoint(state, p));
        }
        // Off the pixel grid the figures' sides run on, so that no sample lies on a side.
        for (double y = 0.3; y < 630; y += 37.0) {
            for (double x = 0.7; x < 846; x += 41.0) {
                QCOMPARE(geometry::ContainsPoint(state, {x, y}), polygon.containsPoint({x, y}, Qt::OddEvenFill));
            }
        }
        QCOMPARE(geometry::SignedDoubleArea(state), FigureTwiceArea(points));
    }

    void triangles_data() { AddFigureRows(); }
    // The fan from each vertex: n − 3 diagonals to the vertices not beside it, n − 2 triangles of
    // neighbouring vertices; it lies inside exactly when every triangle turns the way the figure does
    // (then their areas add up to the figure's), and the chosen apex is the first such vertex.
    void triangles() {
        QFETCH(QList<QPointF>, points);
        const int n = static_cast<int>(points.size());
        FigureState state;
        testing::SetFigure(state, points);
        const bool simple = !testing::SidesCross(points);
        const double figureArea = FigureTwiceArea(points);
        int firstGood = -1;
        for (int apex = 0; apex < n; ++apex) {
            const geometry::FanTriangulation fan = geometry::TriangulateFrom(state, apex);
            QCOMPARE(fan.diagonalCount, n - 3);
            QCOMPARE(fan.triangleCount, n - 2);
            bool allTurnAlike = simple;
            double areaSum = 0;
            for (int k = 0; k < fan.triangleCount; ++k) {
                const auto& t = fan.triangles[k];
                QCOMPARE(t[0], apex);
                QCOMPARE(t[1], (apex + k + 1) % n);
                QCOMPARE(t[2], (apex + k + 2) % n);
                const double area = TriangleTwiceArea(points[t[0]], points[t[1]], points[t[2]]);
                allTurnAlike = allTurnAlike && area * figureArea > 0;
                areaSum += area;
            }
            for (int k = 0; k < fan.diagonalCount; ++k) {
                QCOMPARE(fan.diagonalEnds[k], (apex + k + 2) % n);
            }
            QCOMPARE(fan.inside, allTurnAlike);
            if (fan.inside) {
                QCOMPARE(areaSum, figureArea);
                if (firstGood < 0) {
                    firstGood = apex;
                }
            }
        }
        QCOMPARE(geometry::ApexForTriangles(state, 0), firstGood);
        if (firstGood >= 0) {
            QCOMPARE(geometry::ApexForTriangles(state, firstGood), firstGood);
        }
    }

    void convexFiguresCutFromVertexZero() {
        for (int n = geometry::kMinVertexCount; n <= geometry::kMaxVertexCount; ++n) {
            FigureState state;
            state.VertexCount = static_cast<std::int16_t>(n);
            geometry::LoadDefaultPolygon(state);
            QCOMPARE(geometry::ApexForTriangles(state, 0), 0);
            QCOMPARE(geometry::ApexForTriangles(state, n - 1), n - 1);
        }
        // The dent at vertex 4 hides vertex 3 from vertex 0; vertex 1 sees every other.
        FigureState dented;
        testing::SetFigure(dented, {{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}});
        QVERIFY(!geometry::TriangulateFrom(dented, 0).inside);
        QCOMPARE(geometry::ApexForTriangles(dented, 0), 1);
    }

    void sumTable() {
        const auto table = geometry::AngleSumTable();
        QCOMPARE(int(table.size()), 6);
        for (std::size_t k = 0; k < table.size(); ++k) {
            const geometry::AngleSumRow& row = table[k];
            QCOMPARE(row.vertexCount, int(k) + 3);
            QCOMPARE(row.triangleCount, row.vertexCount - 2);
            QCOMPARE(row.interiorSum, 180 * row.triangleCount);
            QCOMPARE(row.vertexCount * 180 - row.interiorSum, row.exteriorSum);
        }
        QCOMPARE(table[2].interiorSum, 540);
    }
};

QTEST_APPLESS_MAIN(InteriorAnglesTest)
#include "tst_interior_angles.moc"
