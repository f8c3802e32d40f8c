// Geometry of the exterior-angle wedges and the movable angle figures.
#include "geometry/WedgeGeometry.h"
#include "tests/support/TestSupport.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QtTest>

#include <cmath>

using geometry::FigureState;
using geometry::Point;
using geometry::ReadoutCaptions;

namespace {

using testing::SetFigure;

Point ToPoint(const QPointF& p) { return {static_cast<float>(p.x()), static_cast<float>(p.y())}; }
QPointF ToQPointF(Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }
QPoint ToQPoint(geometry::PixelPoint p) { return {p.x, p.y}; }
geometry::WedgePlace Place(bool moved) {
    return moved ? geometry::WedgePlace::MovedFigure : geometry::WedgePlace::InPolygon;
}

// The default pentagon with its directions and readouts computed.
struct Pentagon {
    Pentagon() {
        state.VertexCount = 5;
        geometry::LoadDefaultPolygon(state);
        geometry::ComputeExteriorAngles(state, captions);
    }
    FigureState state;
    ReadoutCaptions captions;
};

}  // namespace

class WedgeGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void pentagonWedges_data() {
        QTest::addColumn<int>("vertex");
        QTest::addColumn<QPointF>("extension");
        QTest::addColumn<double>("bisector");
        QTest::addColumn<QPoint>("seed");
        QTest::addColumn<int>("colour");
        // Vertex 0's extension lies above the drawing area; its seed (390.155, 101.753) rounds.
        QTest::newRow("0") << 0 << QPointF(150, -50) << 190.19 << QPoint(390, 102) << 14;
        QTest::newRow("1") << 1 << QPointF(0, 600) << 263.95 << QPoint(199, 360) << 13;
        // Below zero, not brought to 328.27.
        QTest::newRow("2") << 2 << QPointF(350, 650) << -31.73 << QPoint(284, 505) << 12;
        QTest::newRow("3") << 3 << QPointF(825, 500) << 34.12 << QPoint(558, 494) << 11;
        QTest::newRow("4") << 4 << QPointF(750, 0) << 108.63 << QPoint(647, 241) << 10;
    }
    void pentagonWedges() {
        QFETCH(int, vertex);
        QFETCH(QPointF, extension);
        QFETCH(double, bisector);
        QFETCH(QPoint, seed);
        QFETCH(int, colour);
        const Pentagon pentagon;
        QCOMPARE(ToQPointF(geometry::ExtensionPoint(pentagon.state, vertex)), extension);
        const double computed = geometry::WedgeBisector(pentagon.state, vertex, geometry::WedgePlace::InPolygon);
        COMPARE_TO_TWO_DECIMALS(computed, bisector);
        QCOMPARE(geometry::WedgeBisector(pentagon.state, vertex, geometry::WedgePlace::MovedFigure),
                 computed);  // no tie here
        QCOMPARE(geometry::WedgeRadius(pentagon.captions, vertex), 30);
        QCOMPARE(ToQPoint(geometry::FillSeed(pentagon.state.vertex(vertex), computed)), seed);
        QCOMPARE(static_cast<int>(geometry::WedgeColor(vertex)), colour);
    }

    // Vertex 0 takes its extension from vertex n-1, whatever the rows beyond the polygon hold.
    void firstExtensionUsesTheLastVertex() {
        FigureState state;
        state.VertexCount = 8;
        geometry::LoadDefaultPolygon(state);
        state.VertexCount = 3;
        geometry::LoadDefaultPolygon(state);
        QCOMPARE(geometry::previousVertex(state, 0), 2);
        QCOMPARE(ToQPointF(geometry::ExtensionPoint(state, 0)), QPointF(250, -300));  // 2*(400,100) - (550,500)
    }

    void fillSeed_data() {
        QTest::addColumn<QPointF>("apex");
        QTest::addColumn<double>("bisector");
        QTest::addColumn<QPoint>("seed");
        // Bisector 0: cos 1 and sin 0 exactly, so both coordinates land on exact halves.
        QTest::newRow("102.5 goes down to even") << QPointF(92.5, 102.5) << 0.0 << QPoint(102, 102);
        QTest::newRow("103.5 goes up to even") << QPointF(93.5, 103.5) << 0.0 << QPoint(104, 104);
        QTest::newRow("negative halves") << QPointF(-12.5, -13.5) << 0.0 << QPoint(-2, -14);
        QTest::newRow("halves around zero") << QPointF(-10.5, 0.5) << 0.0 << QPoint(0, 0);
        // With 3.14 for pi, 90 is not quite straight up: x moves by 0.008, y by 9.99999.
        QTest::newRow("bisector 90") << QPointF(100.5, 100) << 90.0 << QPoint(101, 90);
        QTest::newRow("bisector 180") << QPointF(200, 100) << 180.0 << QPoint(190, 100);
        QTest::newRow("bisector 270") << QPointF(200, 100) << 270.0 << QPoint(200, 110);
        // With 3.14 for pi, 360 degrees turn by 6.28 radians, a little short of a full turn: the seed
        // of vertex 2 of the pentagon is right only for the unreduced bisector -31.73.
        QTest::newRow("vertex 2, unreduced") << QPointF(275, 500) << -31.7312 << QPoint(284, 505);
        QTest::newRow("vertex 2, reduced by 360") << QPointF(275, 500) << 328.2688 << QPoint(283, 505);
        QTest::newRow("far away") << QPointF(1e7, -1e7) << 45.0 << QPoint(10000007, -10000007);
    }
    void fillSeed() {
        QFETCH(QPointF, apex);
        QFETCH(double, bisector);
        QFETCH(QPoint, seed);
        QCOMPARE(ToQPoint(geometry::FillSeed(ToPoint(apex), bisector)), seed);
    }

    void wedgeRadius_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("radius");
        QTest::newRow("40 is wide") << " 40" << 30;
        QTest::newRow("39 is narrow") << " 39" << 40;
        QTest::newRow("closing 40") << "40" << 30;
        QTest::newRow("closing 39") << "39" << 40;
        QTest::newRow("straight") << " 0" << 40;
        QTest::newRow("reflex") << "-27" << 40;
        QTest::newRow("large closing readout") << "638" << 30;
    }
    void wedgeRadius() {
        QFETCH(QString, caption);
        QFETCH(int, radius);
        ReadoutCaptions captions;
        const QByteArray bytes = caption.toLatin1();
        captions.rows[3].assign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QCOMPARE(geometry::WedgeRadius(captions, 3), radius);
    }

    // The radius of the last vertex follows its closing readout, not its own value: in the
    // clockwise mirrored pentagon vertex 4 measures -81 (narrow) but reads 638.
    void lastRadiusFollowsTheClosingReadout() {
        FigureState state;
        SetFigure(state, {{400, 100}, {600, 350}, {525, 500}, {250, 500}, {150, 250}});
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        QCOMPARE(geometry::ExteriorValue(state, 4), -81);
        QCOMPARE(captions.rows[4].view(), std::string_view("638"));
        QCOMPARE(geometry::WedgeRadius(captions, 4), 30);
        QCOMPARE(geometry::WedgeRadius(captions, 0), 40);  // "-82"
    }

    void tieRule_data() {
        QTest::addColumn<int>("vertex");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<double>("bisector");
        // Vertex 0 of the flat triangle sees both neighbours straight to the right (F = B = 0);
        // vertex 2 sees both straight to the left (F = B = 180).
        QTest::newRow("polygon wedge of vertex 0") << 0 << false << 90.0;
        QTest::newRow("moved figure of vertex 0") << 0 << true << -90.0;
        QTest::newRow("polygon wedge of vertex 2") << 2 << false << 270.0;
        QTest::newRow("moved figure of vertex 2") << 2 << true << 270.0;
    }
    void tieRule() {
        QFETCH(int, vertex);
        QFETCH(bool, moved);
        QFETCH(double, bisector);
        FigureState state;
        SetFigure(state, {{100, 100}, {200, 100}, {300, 100}});
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        QCOMPARE(state.ForwardAngle[vertex], state.BackwardAngle[vertex]);
        QCOMPARE(geometry::ExteriorValue(state, vertex), 180);
        QCOMPARE(geometry::WedgeBisector(state, vertex, Place(moved)), bisector);
    }

    // Moved figures 1..7 follow the polygon's rule in a tie; only figure 0 turns the other way.
    void tieRuleOfEveryMovedFigure() {
        FigureState state;
        state.VertexCount = 8;
        state.ForwardAngle.fill(200.0);
        state.BackwardAngle.fill(200.0);
        QCOMPARE(geometry::WedgeBisector(state, 0, geometry::WedgePlace::MovedFigure), 110.0);
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(geometry::WedgeBisector(state, k, geometry::WedgePlace::InPolygon), 290.0);
        }
        for (int k = 1; k < 8; ++k) {
            QCOMPARE(geometry::WedgeBisector(state, k, geometry::WedgePlace::MovedFigure), 290.0);
        }
    }

    // Vertex 1 of the quadrilateral lies on the line between its neighbours: the side and the
    // extension point the same way, the bisector is F and the seed lies on the side.
    void straightVertex() {
        FigureState state;
        SetFigure(state, {{300, 100}, {200, 100}, {100, 100}, {200, 300}});
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        QCOMPARE(state.ForwardAngle[1], 180.0);
        QCOMPARE(geometry::WedgeBisector(state, 1, geometry::WedgePlace::InPolygon), state.ForwardAngle[1]);
        QCOMPARE(ToQPointF(geometry::ExtensionPoint(state, 1)), QPointF(100, 100));  // vertex 2 itself
        QCOMPARE(ToQPoint(geometry::FillSeed(state.vertex(1), 180.0)), QPoint(190, 100));
        QCOMPARE(geometry::WedgeRadius(captions, 1), 40);
    }

    void wedgeColours() {
        const std::uint32_t expected[] = {0xFFFF00, 0xFF00FF, 0xFF0000, 0x00FFFF,
                                          0x00FF00, 0x0000FF, 0x808080, 0xC0C0C0};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(geometry::paletteColor(geometry::WedgeColor(i)), expected[i]);
        }
    }

    void buildAngleFigure_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QPointF>("apex");
        QTest::addColumn<QPointF>("sideEnd");
        QTest::addColumn<QPointF>("rayEnd");
        // The pentagon loaded after the octagon: rows 6..8 of the vertex tables still hold the
        // octagon's (650, 250), (550, 125), (400, 100).
        QTest::newRow("0") << 0 << QPointF(400, 100) << QPointF(200, 350) << QPointF(150, -50);
        QTest::newRow("2") << 2 << QPointF(275, 500) << QPointF(550, 500) << QPointF(350, 650);
        QTest::newRow("4, side to the closing row") << 4 << QPointF(650, 250) << QPointF(400, 100) << QPointF(750, 0);
        // Rows beyond the polygon are built from whatever the vertex tables hold there.
        QTest::newRow("5, closing row as apex") << 5 << QPointF(400, 100) << QPointF(650, 250) << QPointF(150, -50);
        QTest::newRow("6, stale rows") << 6 << QPointF(650, 250) << QPointF(550, 125) << QPointF(900, 400);
        QTest::newRow("7, stale rows") << 7 << QPointF(550, 125) << QPointF(400, 100) << QPointF(450, 0);
    }
    void buildAngleFigure() {
        QFETCH(int, row);
        QFETCH(QPointF, apex);
        QFETCH(QPointF, sideEnd);
        QFETCH(QPointF, rayEnd);
        FigureState state;
        state.VertexCount = 8;
        geometry::LoadDefaultPolygon(state);
        state.VertexCount = 5;
        geometry::LoadDefaultPolygon(state);
        const geometry::AngleFigureRow marker{{-1, -2}, {-3, -4}, {-5, -6}};
        state.AngleFigure.fill(marker);

        geometry::BuildAngleFigure(state, row);
        const geometry::AngleFigureRow& built = state.AngleFigure[row];
        QCOMPARE(ToQPointF(built.Apex), apex);
        QCOMPARE(ToQPointF(built.SideEnd), sideEnd);
        QCOMPARE(ToQPointF(built.RayEnd), rayEnd);
        for (int other = 0; other < geometry::kRowCount; ++other) {
            if (other == row) {
                continue;
            }
            const geometry::AngleFigureRow& untouched = state.AngleFigure[other];
            QCOMPARE(untouched.Apex, marker.Apex);
            QCOMPARE(untouched.SideEnd, marker.SideEnd);
            QCOMPARE(untouched.RayEnd, marker.RayEnd);
        }
    }

    // Far-away vertices: finite extension points, bisectors within -90..450 and seeds within a
    // pixel of the 10-pixel circle round the apex.
    void coordinatesFarOutside() {
        FigureState state;
        SetFigure(state, {{0, -1e7}, {-1e7, 1e7}, {1e7, 9999999}, {1e7, -1e7}, {9999999, -1e7}});
        ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        for (int i = 0; i < 5; ++i) {
            const Point extension = geometry::ExtensionPoint(state, i);
            QVERIFY(std::isfinite(extension.x) && std::isfinite(extension.y));
            for (bool moved : {false, true}) {
                const double bisector = geometry::WedgeBisector(state, i, Place(moved));
                QVERIFY(bisector >= -90.0 && bisector <= 450.0);
                const Point apex = state.vertex(i);
                const geometry::PixelPoint seed = geometry::FillSeed(apex, bisector);
                const double distance =
                    std::hypot(seed.x - static_cast<double>(apex.x), seed.y - static_cast<double>(apex.y));
                QVERIFY2(distance > 9.0 && distance < 11.0, qPrintable(QString::number(distance)));
            }
            const int radius = geometry::WedgeRadius(captions, i);
            QVERIFY(radius == 30 || radius == 40);
        }
    }
};

EXTERIOR_ANGLES_TEST_MAIN(WedgeGeometryTest)
#include "tst_wedge_geometry.moc"
