// Exterior-angle mode: laying the figures and rays, carrying figures away and painting them where
// they are dropped, taking them up again, leaving the mode, and its bold face against the tools.
#include "tests/support/TestSupport.h"

#include "geometry/WedgeGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

using geometry::Point;

constexpr double kParked = 1000.0;
const QPoint kMeetingPoint(420, 320);  // inside the default pentagon, clear of its lines

using testing::click;
using testing::moveHeld;
using testing::press;
using testing::release;

// Press at `from`, move in three steps to `to`, release there.
void dragTo(testing::Form1Access form, QPoint from, QPoint to) {
    press(form, from);
    const QPoint step = (to - from) / 3;
    moveHeld(form, from + step);
    moveHeld(form, from + 2 * step);
    moveHeld(form, to);
    release(form, to);
}

QPoint vertexAt(const testing::Form1Access& form, int i) {
    const Point p = form.state().vertex(i);
    return QPoint(qRound(p.x), qRound(p.y));
}

// Colour at the fill seed of moved figure k, wherever its apex lies now.
unsigned movedSeedRgb(testing::Form1Access form, int k) {
    const geometry::PixelPoint seed = geometry::FillSeed(
        form.state().AngleFigure[k].Apex, geometry::WedgeBisector(form.state(), k, geometry::WedgePlace::MovedFigure));
    return testing::PixelRgb(form, seed.x, seed.y);
}

unsigned vertexSeedRgb(testing::Form1Access form, int i) {
    const geometry::PixelPoint seed = geometry::FillSeed(
        form.state().vertex(i), geometry::WedgeBisector(form.state(), i, geometry::WedgePlace::InPolygon));
    return testing::PixelRgb(form, seed.x, seed.y);
}

QStringList readouts(const testing::Form1Access& form) {
    QStringList texts;
    for (QLabel* label : form.Label5) {
        texts << label->text();
    }
    return texts;
}

bool isParked(const ui::OverlayLine* line) { return line->x1() == kParked && line->x2() == kParked; }

void verifyLineRuns(const ui::OverlayLine* line, Point from, Point to) {
    QCOMPARE(line->x1(), double(from.x));
    QCOMPARE(line->y1(), double(from.y));
    QCOMPARE(line->x2(), double(to.x));
    QCOMPARE(line->y2(), double(to.y));
}

// The initial screen: no mode, boxes clear, every slot parked, sides on the polygon.
void verifyInitialScreen(testing::Form1Access form) {
    const geometry::FigureState& s = form.state();
    QCOMPARE(s.ExteriorMode, geometry::Flag(0));
    QCOMPARE(s.GrabbedVertex, std::int16_t(0));
    QVERIFY(!ui::isBold(form.Command7));
    for (int i = 0; i < 8; ++i) {
        QVERIFY2(!form.Check1[i]->isChecked(), qPrintable(QString::number(i)));
        QVERIFY(isParked(form.Line4[i]));
    }
    for (int i = 0; i < s.VertexCount; ++i) {
        verifyLineRuns(form.Line1[i], s.vertex(i), s.vertex(i + 1));
        QCOMPARE(vertexSeedRgb(form, i), testing::WedgeRgb(i));
    }
}

}  // namespace

class ExteriorModeTest : public QObject {
    Q_OBJECT
private slots:
    void enteringLaysRaysAndClearsEarlierLines();
    void gatheringAllFiguresAtOnePoint();
    void figureIsTakenUpOnlyAtItsPolygonVertex();
    void pressAndReleaseRepaintsTheWedge();
    void dropAfterWideEraserIsColoured();
    void highestVertexWinsTheHitTest();
    void leavingTheMode_data();
    void leavingTheMode();
    void toolsTakeAndGiveBackTheBoldFace_data();
    void toolsTakeAndGiveBackTheBoldFace();
    void memoPenOnAtEntryKeepsDrawing();
};

void ExteriorModeTest::enteringLaysRaysAndClearsEarlierLines() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    // Seven straight lines first, so that slots beyond the rays hold lines that must go.
    click(form.Command5);
    for (int i = 0; i < 7; ++i) {
        const QPoint start(50 + 20 * i, 580);
        press(form, start);
        moveHeld(form, start + QPoint(10, 30));
        release(form, start + QPoint(10, 30));
    }
    QVERIFY(form.Check1[6]->isChecked());
    const double slot6Y1 = form.Line4[6]->y1();
    // The eighth line is still being stretched, its box not yet ticked, when 外角 is pressed.
    press(form, QPoint(300, 580));
    moveHeld(form, QPoint(330, 610));
    QVERIFY(!form.Check1[7]->isChecked());
    QCOMPARE(form.Line4[7]->x2(), 330.0);

    click(form.Command7);
    release(form, QPoint(330, 610));
    const geometry::FigureState& s = form.state();
    QCOMPARE(s.ExteriorMode, geometry::Flag(1));
    QCOMPARE(s.LineMode, geometry::Flag(0));
    QVERIFY(ui::isBold(form.Command7));
    QVERIFY(!ui::isBold(form.Command5));
    for (int i = 0; i < 5; ++i) {
        const int row = i;
        const geometry::AngleFigureRow& figure = s.AngleFigure[row];
        QCOMPARE(figure.Apex, s.vertex(i));
        QCOMPARE(figure.SideEnd, s.vertex(i + 1));
        QCOMPARE(figure.RayEnd, geometry::ExtensionPoint(s, i));
        verifyLineRuns(form.Line4[row], figure.Apex, figure.RayEnd);
        QCOMPARE(form.Line4[row]->color().rgb() & 0xFFFFFFU, 0xFF0000U);
        QVERIFY(form.Check1[row]->isChecked());
    }
    // The ray of vertex 0 of the default pentagon ends above the drawing area.
    QCOMPARE(s.AngleFigure[0].RayEnd, (Point{150, -50}));
    for (std::size_t row = 5; row < 8; ++row) {
        QVERIFY(!form.Check1[row]->isChecked());
        QVERIFY(isParked(form.Line4[row]));
    }
    QCOMPARE(form.Line4[6]->y1(), slot6Y1);  // parking leaves the y coordinates alone
}

void ExteriorModeTest::gatheringAllFiguresAtOnePoint() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command7);
    const QStringList before = readouts(form);
    const geometry::FigureState polygonBefore = form.state();

    for (int k = 0; k < 5; ++k) {
        const QPoint vertex = vertexAt(form, k);
        press(form, vertex);
        QCOMPARE(form.state().GrabbedVertex, std::int16_t(k + 1));
        moveHeld(form, (vertex + kMeetingPoint) / 2);
        moveHeld(form, kMeetingPoint);
        const geometry::AngleFigureRow& figure = form.state().AngleFigure[k];
        QCOMPARE(figure.Apex, (Point{float(kMeetingPoint.x()), float(kMeetingPoint.y())}));
        verifyLineRuns(form.Line1[k], figure.Apex, figure.SideEnd);
        verifyLineRuns(form.Line4[k], figure.Apex, figure.RayEnd);
        QVERIFY2(movedSeedRgb(form, k) != testing::WedgeRgb(k), "the drag itself paints nothing");
        release(form, kMeetingPoint);
        QCOMPARE(form.state().GrabbedVertex, std::int16_t(0));
        QCOMPARE(movedSeedRgb(form, k), testing::WedgeRgb(k));
        QCOMPARE(readouts(form), before);
    }
    // Every sector is still there once all five are gathered, and so are the vertex wedges.
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(movedSeedRgb(form, k), testing::WedgeRgb(k));
        QCOMPARE(vertexSeedRgb(form, k), testing::WedgeRgb(k));
    }
    // The figures move, the polygon does not.
    QCOMPARE(form.state().VertexX, polygonBefore.VertexX);
    QCOMPARE(form.state().VertexY, polygonBefore.VertexY);
    QCOMPARE(form.state().ForwardAngle, polygonBefore.ForwardAngle);
}

void ExteriorModeTest::figureIsTakenUpOnlyAtItsPolygonVertex() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command7);
    dragTo(form, vertexAt(form, 0), kMeetingPoint);
    const auto figuresAfterDrop = form.state().AngleFigure;
    const unsigned firstDropSeed = movedSeedRgb(form, 0);
    QCOMPARE(firstDropSeed, testing::WedgeRgb(0));

    // On the dropped figure itself: no polygon vertex within 50 pixels, so nothing moves.
    const QImage imageBefore = form.surface().image();
    press(form, kMeetingPoint);
    QCOMPARE(form.state().GrabbedVertex, std::int16_t(0));
    moveHeld(form, kMeetingPoint + QPoint(40, 40));
    release(form, kMeetingPoint + QPoint(40, 40));
    for (std::size_t k = 0; k < 5; ++k) {
        QCOMPARE(form.state().AngleFigure[k].Apex, figuresAfterDrop[k].Apex);
    }
    QCOMPARE(form.surface().image(), imageBefore);

    // Near vertex 0 (not on it): the figure moves on from its drop place by the pointer's movement.
    const QPoint grip = vertexAt(form, 0) + QPoint(10, -10);
    press(form, grip);
    QCOMPARE(form.state().GrabbedVertex, std::int16_t(1));
    moveHeld(form, grip + QPoint(15, -10));
    moveHeld(form, grip + QPoint(30, -20));
    const geometry::AngleFigureRow& figure = form.state().AngleFigure[0];
    QCOMPARE(figure.Apex, (Point{450, 300}));
    QCOMPARE(figure.SideEnd, (Point{figuresAfterDrop[0].SideEnd.x + 30, figuresAfterDrop[0].SideEnd.y - 20}));
    QCOMPARE(figure.RayEnd, (Point{figuresAfterDrop[0].RayEnd.x + 30, figuresAfterDrop[0].RayEnd.y - 20}));
    verifyLineRuns(form.Line1[0], figure.Apex, figure.SideEnd);
    verifyLineRuns(form.Line4[0], figure.Apex, figure.RayEnd);
    release(form, grip + QPoint(30, -20));
    // Both drop places keep their wedges.
    QCOMPARE(movedSeedRgb(form, 0), testing::WedgeRgb(0));
    const geometry::PixelPoint firstSeed =
        geometry::FillSeed(Point{float(kMeetingPoint.x()), float(kMeetingPoint.y())},
                           geometry::WedgeBisector(form.state(), 0, geometry::WedgePlace::MovedFigure));
    QCOMPARE(testing::PixelRgb(form, firstSeed.x, firstSeed.y), testing::WedgeRgb(0));
}

void ExteriorModeTest::pressAndReleaseRepaintsTheWedge() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command7);
    dragTo(form, vertexAt(form, 3), kMeetingPoint);
    const geometry::AngleFigureRow dropped = form.state().AngleFigure[3];
    QCOMPARE(movedSeedRgb(form, 3), testing::WedgeRgb(3));

    // A right press clears the image: the drop place loses its wedge, the objects stay.
    press(form, QPoint(20, 20), Qt::RightButton);
    release(form, QPoint(20, 20), Qt::RightButton);
    QCOMPARE(movedSeedRgb(form, 3), 0xFFFFFFU);
    QCOMPARE(vertexSeedRgb(form, 3), testing::WedgeRgb(3));
    verifyLineRuns(form.Line4[3], dropped.Apex, dropped.RayEnd);

    press(form, vertexAt(form, 3));
    release(form, vertexAt(form, 3));
    QCOMPARE(form.state().AngleFigure[3].Apex, dropped.Apex);
    QCOMPARE(movedSeedRgb(form, 3), testing::WedgeRgb(3));
}

// The thick eraser's width stays in force after memo mode is left; a dropped wedge is still
// outlined thinly enough for its seed to lie inside it, and the width is left as it was.
void ExteriorModeTest::dropAfterWideEraserIsColoured() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command3);
    click(form.Option1[7]);
    click(form.Command3);
    QCOMPARE(form.surface().drawWidth(), 25);
    click(form.Command7);
    for (int k : {0, 2}) {
        dragTo(form, vertexAt(form, k), kMeetingPoint);
        QCOMPARE(movedSeedRgb(form, k), testing::WedgeRgb(k));
    }
    QCOMPARE(form.surface().drawWidth(), 25);
}

void ExteriorModeTest::highestVertexWinsTheHitTest() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    // Bring vertex 1 close to vertex 2 first, so that one press reaches both squares.
    dragTo(form, vertexAt(form, 1), QPoint(240, 431));
    QCOMPARE(form.state().vertex(1), (Point{240, 431}));
    click(form.Command7);

    const QPoint both(260, 470);  // 20/39 off vertex 1 (240, 431), 15/30 off vertex 2 (275, 500)
    press(form, both);
    QCOMPARE(form.state().GrabbedVertex, std::int16_t(3));
    moveHeld(form, both + QPoint(100, 0));
    release(form, both + QPoint(100, 0));
    QCOMPARE(form.state().AngleFigure[2].Apex, (Point{375, 500}));
    QCOMPARE(form.state().AngleFigure[1].Apex, (Point{240, 431}));
}

void ExteriorModeTest::leavingTheMode_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("外角 again") << "command7";
    QTest::newRow("初期画面") << "command1";
    QTest::newRow("polygon chosen") << "combo";
}

void ExteriorModeTest::leavingTheMode() {
    QFETCH(QString, way);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command7);
    dragTo(form, vertexAt(form, 0), kMeetingPoint);
    QCOMPARE(movedSeedRgb(form, 0), testing::WedgeRgb(0));
    const geometry::PixelPoint dropSeed = geometry::FillSeed(
        form.state().AngleFigure[0].Apex, geometry::WedgeBisector(form.state(), 0, geometry::WedgePlace::MovedFigure));

    if (way == "command7") {
        click(form.Command7);
    } else if (way == "command1") {
        click(form.Command1);
    } else {
        form.Combo1->setFocus();
        QTest::keyClick(form.Combo1, Qt::Key_Up);  // 五角形 -> 四角形
        QCOMPARE(form.state().VertexCount, std::int16_t(4));
    }
    verifyInitialScreen(form);
    QCOMPARE(testing::PixelRgb(form, dropSeed.x, dropSeed.y), 0xFFFFFFU);
    // Vertices can be dragged again.
    const QPoint vertex = vertexAt(form, 1);
    press(form, vertex);
    moveHeld(form, vertex + QPoint(5, 0));
    release(form, vertex + QPoint(5, 0));
    QCOMPARE(form.state().vertex(1), (Point{float(vertex.x() + 5), float(vertex.y())}));
}

void ExteriorModeTest::toolsTakeAndGiveBackTheBoldFace_data() {
    QTest::addColumn<bool>("memo");
    QTest::newRow("memo pen") << true;
    QTest::newRow("straight-line tool") << false;
}

void ExteriorModeTest::toolsTakeAndGiveBackTheBoldFace() {
    QFETCH(bool, memo);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    QPushButton* tool = memo ? form.Command3 : form.Command5;
    click(form.Command7);
    QVERIFY(ui::isBold(form.Command7));

    click(tool);
    QVERIFY(ui::isBold(tool));
    QVERIFY(!ui::isBold(form.Command7));
    QCOMPARE(form.state().ExteriorMode, geometry::Flag(1));

    click(tool);
    QVERIFY(!ui::isBold(tool));
    QVERIFY(ui::isBold(form.Command7));
    QCOMPARE(form.state().ExteriorMode, geometry::Flag(1));

    // 外角 pressed while the tool holds the bold face still ends the mode.
    click(tool);
    QVERIFY(!ui::isBold(form.Command7));
    // No figure can be taken up while the tool is on.
    press(form, vertexAt(form, 2));
    QCOMPARE(form.state().GrabbedVertex, std::int16_t(0));
    moveHeld(form, vertexAt(form, 2) + QPoint(30, 0));
    release(form, vertexAt(form, 2) + QPoint(30, 0));
    QCOMPARE(form.state().AngleFigure[2].Apex, form.state().vertex(2));
    click(form.Command7);
    QCOMPARE(form.state().ExteriorMode, geometry::Flag(0));
    QCOMPARE(form.state().MemoMode, geometry::Flag(0));
    QCOMPARE(form.state().LineMode, geometry::Flag(0));
    QVERIFY(!ui::isBold(tool));
    QVERIFY(!ui::isBold(form.Command7));
}

void ExteriorModeTest::memoPenOnAtEntryKeepsDrawing() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command3);
    click(form.Command7);
    QCOMPARE(form.state().MemoMode, geometry::Flag(1));
    QVERIFY(!ui::isBold(form.Command3));
    QVERIFY(ui::isBold(form.Command7));
    QVERIFY(form.Option1[5]->isEnabled());

    // A stroke from vertex 0: the pen draws, the figure stays.
    const QPoint vertex = vertexAt(form, 0);
    const geometry::AngleFigureRow figure = form.state().AngleFigure[0];
    press(form, vertex);
    moveHeld(form, vertex + QPoint(60, 60));
    release(form, vertex + QPoint(60, 60));
    QCOMPARE(form.state().GrabbedVertex, std::int16_t(0));
    QCOMPARE(form.state().AngleFigure[0].Apex, figure.Apex);
    verifyLineRuns(form.Line4[0], figure.Apex, figure.RayEnd);
    QCOMPARE(testing::PixelRgb(form, 440, 140), 0xFF0000U);

    // メモ again switches the pen off and gives the bold face back; figures can be taken again.
    click(form.Command3);
    QCOMPARE(form.state().MemoMode, geometry::Flag(0));
    QVERIFY(ui::isBold(form.Command7));
    press(form, vertex);
    QCOMPARE(form.state().GrabbedVertex, std::int16_t(1));
    release(form, vertex);
}

EXTERIOR_ANGLES_TEST_MAIN(ExteriorModeTest)
#include "tst_exterior_mode.moc"
