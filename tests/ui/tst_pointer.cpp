// Pointer handling on the drawing area, driven by real mouse events: the hit test, the vertex drag
// with everything that follows it, the right-button repaint, releases and the eraser circle.
#include "tests/support/TestSupport.h"

#include "geometry/WedgeGeometry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>

namespace {

using testing::Pointer;

QPointF Vertex(const geometry::FigureState& state, int i) { return {state.VertexX[i], state.VertexY[i]}; }

// Writes one row more than the figure has points: the index wraps, so with five points row 5
// repeats row 0 and closes the polygon. The list must not be empty, since the wrap divides by its
// size; hitTest checks that first. The form is passed by value, yet state() gives a reference, so
// the writes reach the window's own state.
void SetFigure(testing::Form1Access form, const QList<QPointF>& figure) {
    geometry::FigureState& state = form.state();
    state.VertexCount = static_cast<std::int16_t>(figure.size());
    for (int i = 0; i <= figure.size(); ++i) {
        state.VertexX[i] = static_cast<float>(figure[i % figure.size()].x());
        state.VertexY[i] = static_cast<float>(figure[i % figure.size()].y());
    }
    form.ResetScreen();
}

// The readouts worked out afresh from the vertices: directions along the axes exact, otherwise by the arctangent,
// with 3.14 for pi, each vertex 180 minus the rounded interior difference, the last one making the total 360.
QStringList IndependentReadouts(const geometry::FigureState& state) {
    const int n = state.VertexCount;
    // Degrees counted counterclockwise from the positive x axis. Screen y grows downwards, hence
    // py - qy. For a vertical side the quotient on the line of the arctangent is infinite, but its
    // result goes unused there: neither px test holds and the last return decides.
    const auto direction = [&](int from, int to) {
        const double px = state.VertexX[from], py = state.VertexY[from];
        const double qx = state.VertexX[to], qy = state.VertexY[to];
        const double a = std::atan((py - qy) / (qx - px)) * 180.0 / 3.14;
        if (px < qx) {
            return py == qy ? 0.0 : py > qy ? a : a + 360.0;
        }
        if (px > qx) {
            return py == qy ? 180.0 : a + 180.0;
        }
        return py > qy ? 90.0 : 270.0;  // the fixtures never let two vertices coincide
    };
    QStringList readouts;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        // Row n repeats row 0, so the last vertex finds its next neighbour there, and vertex 0
        // looks back from row n to row n - 1.
        const double forward = direction(i, i + 1);
        const double backward = i == 0 ? direction(n, n - 1) : direction(i, i - 1);
        const double d = backward - forward;
        // A negative difference gains a full turn before it is rounded to the nearest degree. In
        // the starting pentagon vertex 0 has 329.02 - 231.37 = 97.65, rounded to 98, and reads 82;
        // vertex 1 has 51.37 - 296.53 = -245.16, which becomes 115 and reads 65.
        const int value = 180 - static_cast<int>(std::floor(d >= 0 ? d + 0.5 : d + 360.5));
        if (i < n - 1) {
            sum += value;
            readouts << (value >= 0 ? QStringLiteral(" %1") : QStringLiteral("%1")).arg(value);
        } else {
            // The remainder takes up the rounding of the others: 82 + 65 + 63 + 68 = 278 leaves
            // 82. It has no blank in the sign's place, so it is "82" where vertex 0 shows " 82".
            readouts << QString::number(360 - sum);
        }
    }
    return readouts;
}

QStringList ShownReadouts(const testing::Form1Access& form) {
    QStringList readouts;
    for (int i = 0; i < form.state().VertexCount; ++i) {
        readouts << form.Label5[i]->text();
    }
    return readouts;
}

// Worked out from the state at the moment of the call, so the seed of an old position has to be
// fetched before the vertex moves.
geometry::PixelPoint Seed(const geometry::FigureState& state, int i) {
    return geometry::FillSeed(state.vertex(i), geometry::WedgeBisector(state, i, geometry::WedgePlace::InPolygon));
}

// A snapshot: the end points are copied, so one taken before a drag keeps the old places while the
// overlay lines themselves move.
struct Sides {
    QList<QLineF> lines;
    explicit Sides(const testing::Form1Access& form) {
        for (const ui::OverlayLine* side : form.Line1) {
            lines << QLineF(side->x1(), side->y1(), side->x2(), side->y2());
        }
    }
};

}  // namespace

// Each test function, and each row of a data-driven one, runs on its own new window, because
// QtTest calls init before every run. The tests therefore start from the default pentagon (400,
// 100), (200, 350), (275, 500), (550, 500), (650, 250), and the presses below are chosen from
// these coordinates.
class PointerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void hitTest_data();
    void hitTest();
    void vertexDrag_data();
    void vertexDrag();
    void nonClearKeepsTrailsUntilTheNextClearingMove();
    void rightPressRepaintsWithoutEndingADrag();
    void releaseOfAnyButtonEndsADrag_data();
    void releaseOfAnyButtonEndsADrag();
    void middlePressOnlyRecordsThePosition();
    void eraserCircleFollowsEveryMove_data();
    void eraserCircleFollowsEveryMove();
    void coordinatesOutsideTheAreaAreTakenUnclamped();

private:
    std::unique_ptr<testing::TestWindow> window_;
};

void PointerTest::init() {
    window_ = std::make_unique<testing::TestWindow>();
    window_->form->show();
    // If the window is not exposed in time, the check fails here and QtTest skips the test body of
    // that run.
    QVERIFY(QTest::qWaitForWindowExposed(window_->form.get()));
}

void PointerTest::hitTest_data() {
    QTest::addColumn<QList<QPointF>>("figure");  // empty: the default pentagon
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QPointF>("press");
    // Vertex index plus one, as GrabbedVertex holds it; 0 means none.
    QTest::addColumn<int>("grabbed");
    const QList<QPointF> pentagon;
    // The reach is measured on each axis by itself and includes 50: this point is about 70.7 away
    // from vertex 0 in a straight line and still takes it.
    QTest::newRow("50 off in x and y") << pentagon << "" << QPointF(450, 150) << 1;
    QTest::newRow("50 off the other way") << pentagon << "" << QPointF(500, 450) << 4;
    QTest::newRow("50.5 off in x") << pentagon << "" << QPointF(450.5, 100) << 0;
    QTest::newRow("50.5 off in y") << pentagon << "" << QPointF(400, 150.5) << 0;
    // Vertices 1 and 4 both within reach: the higher index wins.
    QTest::newRow("two squares") << QList<QPointF>{{400, 100}, {200, 350}, {275, 500}, {550, 500}, {260, 300}} << ""
                                 << QPointF(230, 330) << 5;
    // Vertices 1 and 4 are exactly 50 away in y here but over 200 in x, so being near on one axis
    // is not enough.
    QTest::newRow("miss") << pentagon << "" << QPointF(420, 300) << 0;
    // With a tool on, a press right on a vertex takes nothing.
    QTest::newRow("memo pen") << pentagon << "memo" << QPointF(400, 100) << 0;
    QTest::newRow("straight line") << pentagon << "line" << QPointF(400, 100) << 0;
    // Exterior-angle mode takes the figure at its polygon vertex.
    QTest::newRow("exterior mode") << pentagon << "exterior" << QPointF(275, 500) << 3;
}

void PointerTest::hitTest() {
    QFETCH(QList<QPointF>, figure);
    QFETCH(QString, tool);
    QFETCH(QPointF, press);
    QFETCH(int, grabbed);
    testing::Form1Access form = *window_->form;
    if (!figure.isEmpty()) {
        SetFigure(form, figure);
    }
    if (tool == "memo") {
        QTest::mouseClick(form.Command3, Qt::LeftButton);
    } else if (tool == "line") {
        QTest::mouseClick(form.Command5, Qt::LeftButton);
    } else if (tool == "exterior") {
        QTest::mouseClick(form.Command7, Qt::LeftButton);
    }
    Pointer pointer(form.gamen);
    pointer.press(press, Qt::LeftButton);
    const geometry::FigureState& state = form.state();
    QCOMPARE(int(state.GrabbedVertex), grabbed);
    QCOMPARE(state.PenDown, static_cast<std::int16_t>(tool == "memo" ? 1 : 0));
    QCOMPARE(state.LineDragging, static_cast<std::int16_t>(tool == "line" ? 1 : 0));
    QCOMPARE(QPointF(state.LastX, state.LastY), press);
}

void PointerTest::vertexDrag_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QList<QPointF>>("moves");
    // Vertex 0 also moves the closing row and the end of the last side.
    QTest::newRow("vertex 0") << 0 << QPointF(430, 80) << QList<QPointF>{{442.25, 110.5}, {463, 150.5}, {460, 160}};
    // The last vertex: its own side and the one before; the closing row stays a copy of row 0.
    QTest::newRow("last vertex") << 4 << QPointF(605, 295)
                                 << QList<QPointF>{{590.5, 300}, {560.25, 310.75}, {544.5, 315.25}};
    QTest::newRow("middle vertex") << 2 << QPointF(275, 500)
                                   << QList<QPointF>{{290.25, 480}, {305.5, 460.75}, {315.75, 439.5}};
}

void PointerTest::vertexDrag() {
    QFETCH(int, k);
    QFETCH(QPointF, press);
    QFETCH(QList<QPointF>, moves);
    testing::Form1Access form = *window_->form;
    const geometry::FigureState& state = form.state();
    const int n = state.VertexCount;
    const QPointF start = Vertex(state, k);
    // Vertex minus pointer, constant through the drag. For vertex 0 it is (400, 100) - (430, 80) =
    // (-30, 20), so the first move to (442.25, 110.5) must put the vertex at (412.25, 130.5).
    const QPointF offset = start - press;
    QList<QPointF> letters;
    for (const auto& letter : form.Label2) {
        letters << QPointF(letter->left(), letter->top());
    }
    const QPointF letterStart = letters[k];
    const Sides before(form);
    const geometry::PixelPoint oldSeed = Seed(state, k);

    Pointer pointer(form.gamen);
    pointer.press(press, Qt::LeftButton);
    QCOMPARE(int(state.GrabbedVertex), k + 1);
    for (const QPointF& to : moves) {
        pointer.move(to);
        // Relative movement: the vertex keeps its offset from the pointer, never jumps onto it.
        QCOMPARE(Vertex(state, k), to + offset);
        QCOMPARE(Vertex(state, n), Vertex(state, 0));
        // Checked after each move, so one that leaves the readouts stale is caught even if a later
        // move puts them right.
        QCOMPARE(ShownReadouts(form), IndependentReadouts(state));
    }
    pointer.release(moves.last(), Qt::LeftButton);
    QCOMPARE(state.GrabbedVertex, std::int16_t{0});

    const QPointF moved = moves.last() - press;
    const QPointF vertex = start + moved;
    QCOMPARE(Vertex(state, k), vertex);
    // The letter moves by the pointer's movement, fractions kept; the placement rule is not applied.
    QCOMPARE(QPointF(form.Label2[k]->left(), form.Label2[k]->top()), letterStart + moved);
    // All eight letters are gone through, though the pentagon uses five: the unused ones must stay
    // in place as well.
    for (int i = 0; i < 8; ++i) {
        if (i != k) {
            QCOMPARE(QPointF(form.Label2[i]->left(), form.Label2[i]->top()), letters[i]);
        }
    }
    // Exactly two side ends follow: the start of side k and the end of the side before it.
    const Sides after(form);
    // Adding n first keeps the remainder from going negative: for vertex 0 of five it gives 4, the
    // side that ends in the closing point.
    const int previous = (k + n - 1) % n;
    for (int i = 0; i < 8; ++i) {
        QLineF expected = before.lines[i];
        if (i == k) {
            expected.setP1(vertex);
        }
        if (i == previous) {
            expected.setP2(vertex);
        }
        QCOMPARE(after.lines[i], expected);
    }
    // Readouts add up to the total; every wedge sits at its seed, the old place of k is cleared.
    int sum = 0;
    for (const QString& readout : ShownReadouts(form)) {
        sum += readout.trimmed().toInt();
    }
    QCOMPARE(sum, 360);
    QCOMPARE(form.Label5[8]->text(), QStringLiteral("360"));
    for (int i = 0; i < n; ++i) {
        const geometry::PixelPoint seed = Seed(state, i);
        QCOMPARE(testing::PixelRgb(form, seed.x, seed.y), testing::WedgeRgb(i));
    }
    // It is enough that the wedge's colour is gone, since the moved figure may have drawn
    // something else over this point.
    QVERIFY(testing::PixelRgb(form, oldSeed.x, oldSeed.y) != testing::WedgeRgb(k));
}

void PointerTest::nonClearKeepsTrailsUntilTheNextClearingMove() {
    testing::Form1Access form = *window_->form;
    const geometry::FigureState& state = form.state();
    // Lies right of and below the pentagon, whose corners reach x 650 and y 500. The pixel (750,
    // 600) in its middle tells whether the drawing was cleared.
    form.surface().line(700, 600, 800, 600, 0x0000FF);  // a pen stroke's worth of pixels
    const geometry::PixelPoint first = Seed(state, 2);
    // The click goes near the left end, where the box is. A check box ignores clicks beyond its
    // contents, and the centre of a wide one may lie there.
    QTest::mouseClick(form.Check3, Qt::LeftButton, {}, QPoint(8, form.Check3->height() / 2));
    QVERIFY(form.Check3->isChecked());

    Pointer pointer(form.gamen);
    pointer.press(QPointF(275, 500), Qt::LeftButton);
    pointer.move(QPointF(335, 440));
    const geometry::PixelPoint second = Seed(state, 2);
    pointer.move(QPointF(395, 380));
    const geometry::PixelPoint third = Seed(state, 2);
    for (const geometry::PixelPoint& seed : {first, second, third}) {
        QCOMPARE(testing::PixelRgb(form, seed.x, seed.y), testing::WedgeRgb(2));
    }
    QCOMPARE(testing::PixelRgb(form, 750, 600), 0x0000FFU);

    // Unticked, the next move of the same drag clears every trail and the stroke.
    QTest::mouseClick(form.Check3, Qt::LeftButton, {}, QPoint(8, form.Check3->height() / 2));
    pointer.move(QPointF(400, 380));
    QCOMPARE(testing::PixelRgb(form, first.x, first.y), 0xFFFFFFU);
    QCOMPARE(testing::PixelRgb(form, second.x, second.y), 0xFFFFFFU);
    // The third seed is left out of these checks: the vertex has moved just 5 pixels from there,
    // so the new wedge may cover it.
    QCOMPARE(testing::PixelRgb(form, 750, 600), 0xFFFFFFU);
    const geometry::PixelPoint now = Seed(state, 2);
    QCOMPARE(testing::PixelRgb(form, now.x, now.y), testing::WedgeRgb(2));
}

void PointerTest::rightPressRepaintsWithoutEndingADrag() {
    testing::Form1Access form = *window_->form;
    const geometry::FigureState& state = form.state();
    Pointer pointer(form.gamen);
    pointer.press(QPointF(200, 350), Qt::LeftButton);
    pointer.move(QPointF(190, 360));
    QCOMPARE(Vertex(state, 1), QPointF(190, 360));
    // Drawn after the move, so that of the steps here only the right press can clear it.
    form.surface().line(700, 600, 800, 600, 0x0000FF);

    pointer.press(QPointF(185, 365), Qt::RightButton);
    QCOMPARE(testing::PixelRgb(form, 750, 600), 0xFFFFFFU);
    for (int i = 0; i < 5; ++i) {
        const geometry::PixelPoint seed = Seed(state, i);
        QCOMPARE(testing::PixelRgb(form, seed.x, seed.y), testing::WedgeRgb(i));
    }
    QCOMPARE(state.GrabbedVertex, std::int16_t{2});
    QCOMPARE(Vertex(state, 1), QPointF(190, 360));
    QCOMPARE(QPointF(state.LastX, state.LastY), QPointF(185, 365));
    // The vertex is still held, and the next move measures from the right press.
    pointer.move(QPointF(175, 370));
    // The movement from (185, 365) to (175, 370) is (-10, 5), added to (190, 360). Measured from
    // the last move instead, it would be (-15, 10) and give (175, 370).
    QCOMPARE(Vertex(state, 1), QPointF(180, 365));
}

void PointerTest::releaseOfAnyButtonEndsADrag_data() {
    QTest::addColumn<Qt::MouseButton>("second");
    // NoButton says that there is no second button; the left one is released in that row.
    QTest::newRow("left released") << Qt::NoButton;
    QTest::newRow("right released, left still held") << Qt::RightButton;
    QTest::newRow("middle released, left still held") << Qt::MiddleButton;
}

void PointerTest::releaseOfAnyButtonEndsADrag() {
    QFETCH(Qt::MouseButton, second);
    testing::Form1Access form = *window_->form;
    const geometry::FigureState& state = form.state();
    Pointer pointer(form.gamen);
    pointer.press(QPointF(550, 500), Qt::LeftButton);
    pointer.move(QPointF(560, 490));
    const Qt::MouseButton released = second == Qt::NoButton ? Qt::LeftButton : second;
    if (second != Qt::NoButton) {
        // Pressed where the last move ended, so the recorded position stays (560, 490) and the
        // check below can tell that the release at (570, 480) left it alone.
        pointer.press(QPointF(560, 490), second);
    }
    pointer.release(QPointF(570, 480), released);
    QCOMPARE(state.GrabbedVertex, std::int16_t{0});
    QCOMPARE(QPointF(state.LastX, state.LastY), QPointF(560, 490));  // a release records nothing
    pointer.move(QPointF(600, 450));
    QCOMPARE(Vertex(state, 3), QPointF(560, 490));
    QCOMPARE(form.Line1[3]->x1(), 560.0);
    QCOMPARE(QPointF(state.LastX, state.LastY), QPointF(600, 450));
}

void PointerTest::middlePressOnlyRecordsThePosition() {
    testing::Form1Access form = *window_->form;
    const geometry::FigureState& state = form.state();
    Pointer pointer(form.gamen);
    pointer.press(QPointF(650, 250), Qt::LeftButton);
    pointer.move(QPointF(640, 260.5));
    // A deep copy, and the state is copied by value on the next line, so both keep the moment
    // before the middle press.
    const QImage image = form.surface().image().copy();
    const geometry::FigureState copy = state;

    pointer.press(QPointF(300.5, 200.25), Qt::MiddleButton);
    QCOMPARE(QPointF(state.LastX, state.LastY), QPointF(300.5, 200.25));
    QCOMPARE(state.GrabbedVertex, copy.GrabbedVertex);
    QVERIFY(state.VertexX == copy.VertexX && state.VertexY == copy.VertexY);
    QVERIFY(state.ForwardAngle == copy.ForwardAngle);
    QVERIFY(form.surface().image() == image);
    // The next move of the held vertex measures from the middle press.
    pointer.move(QPointF(310.5, 210.25));
    // (310.5, 210.25) minus (300.5, 200.25) is (10, 10), added to where the drag had left the
    // vertex, (640, 260.5).
    QCOMPARE(Vertex(state, 4), QPointF(650, 270.5));
}

void PointerTest::eraserCircleFollowsEveryMove_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("nothing on") << "";
    QTest::newRow("eraser") << "eraser";
    QTest::newRow("straight line being drawn") << "line";
    QTest::newRow("vertex drag") << "vertex";
    QTest::newRow("figure drag") << "figure";
}

void PointerTest::eraserCircleFollowsEveryMove() {
    QFETCH(QString, mode);
    testing::Form1Access form = *window_->form;
    const geometry::FigureState& state = form.state();
    Pointer pointer(form.gamen);
    if (mode == "eraser") {
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        form.Option1[7]->setChecked(true);  // the thick eraser: a 25-pixel circle
        QVERIFY(form.Shape1->isVisible());
    } else if (mode == "line") {
        QTest::mouseClick(form.Command5, Qt::LeftButton);
        pointer.press(QPointF(100, 500), Qt::LeftButton);
    } else if (mode == "vertex") {
        pointer.press(QPointF(200, 350), Qt::LeftButton);
    } else if (mode == "figure") {
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        pointer.press(QPointF(200, 350), Qt::LeftButton);
    }
    const QImage image = form.surface().image().copy();
    const auto vertexX = state.VertexX;

    for (const QPointF& to : {QPointF(123.5, 456.25), QPointF(-20, 700.5)}) {
        pointer.move(to);
        // The width is read back because it may differ by mode, while the height is 33 in all of
        // them. With the eraser, a move to (123.5, 456.25) gives left 123.5 - 12.5 = 111 and top
        // 456.25 - 16.5 = 439.75.
        const double width = form.Shape1->width();
        QCOMPARE(form.Shape1->left(), to.x() - width / 2);
        QCOMPARE(form.Shape1->top(), to.y() - 33.0 / 2);
        QCOMPARE(form.Shape1->height(), 33.0);
        QCOMPARE(QPointF(state.LastX, state.LastY), to);
    }
    if (mode == "eraser") {
        QCOMPARE(form.Shape1->width(), 25.0);
    }
    if (mode.isEmpty()) {
        // A move with no vertex taken and no tool on changes nothing else.
        QVERIFY(form.surface().image() == image);
        QVERIFY(state.VertexX == vertexX);
    }
}

void PointerTest::coordinatesOutsideTheAreaAreTakenUnclamped() {
    testing::Form1Access form = *window_->form;
    const geometry::FigureState& state = form.state();
    Pointer pointer(form.gamen);
    pointer.press(QPointF(400, 100), Qt::LeftButton);
    pointer.move(QPointF(200, 40));
    pointer.move(QPointF(-30.5, -20.25));
    QCOMPARE(Vertex(state, 0), QPointF(-30.5, -20.25));
    QCOMPARE(Vertex(state, 5), QPointF(-30.5, -20.25));
    QCOMPARE(QPointF(form.Line1[0]->x1(), form.Line1[0]->y1()), QPointF(-30.5, -20.25));
    QCOMPARE(QPointF(form.Line1[4]->x2(), form.Line1[4]->y2()), QPointF(-30.5, -20.25));
    // The letter started 10 right of and 30 above the vertex and keeps that distance, even off the
    // area.
    QCOMPARE(QPointF(form.Label2[0]->left(), form.Label2[0]->top()), QPointF(-20.5, -50.25));
    QCOMPARE(ShownReadouts(form), IndependentReadouts(state));
    // And back again within the same drag: the pentagon as it was.
    pointer.move(QPointF(400, 100));
    pointer.release(QPointF(400, 100), Qt::LeftButton);
    // The fractions used are multiples of a quarter, which a float holds exactly, so the movements
    // out and back cancel without drift.
    QCOMPARE(Vertex(state, 0), QPointF(400, 100));
    QCOMPARE(ShownReadouts(form), (QStringList{" 82", " 65", " 63", " 68", "82"}));
    // A fixed point, so the check does not rest on the seed code: 10 left of and 2 below vertex 0,
    // outside the polygon, between the side to vertex 1 and the extension of the side from vertex
    // 4.
    QCOMPARE(testing::PixelRgb(form, 390, 102), testing::WedgeRgb(0));
}

EXTERIOR_ANGLES_TEST_MAIN(PointerTest)
#include "tst_pointer.moc"
