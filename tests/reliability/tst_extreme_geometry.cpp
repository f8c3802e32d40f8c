// Vertices and angle figures dragged absurdly far, onto each other and all onto one point, with
// real mouse events: every move stays quick, the readouts keep adding up to 360, and the picture
// is the one a fresh window shows for the same figure.
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The default pentagon, vertex 0 first.
const QList<QPointF> kPentagon = {{400, 100}, {200, 350}, {275, 500}, {550, 500}, {650, 250}};

class Pointer {
public:
    explicit Pointer(testing::TestWindow& window) : window_(window) {}

    // Press, moves and release with the left button; the moves' times are kept.
    void drag(QPointF from, QPointF to) {
        testing::Pointer pointer(*window_.form);
        pointer.press(from);
        // Whole-pixel steps keep the single-precision sums exact up to 2^24, so a figure dragged
        // out and back lands where it started.
        const QPointF middle(std::round((from.x() + to.x()) / 2), std::round((from.y() + to.y()) / 2));
        for (const QPointF& at : {middle, to}) {
            QElapsedTimer timer;
            timer.start();
            pointer.move(at);
            moveNanoseconds.push_back(timer.nsecsElapsed());
            checkReadouts(at);
        }
        pointer.release(to);
    }

    void checkReadouts(QPointF at) {
        const testing::Form1Access f(*window_.form);
        int sum = 0;
        for (int i = 0; i < f.state().VertexCount; ++i) {
            sum += f.Label5[i]->text().trimmed().toInt();
        }
        if (sum != 360 || f.Label5[8]->text() != QStringLiteral("360")) {
            readoutFaults << QStringLiteral("at (%1, %2): sum %3, total '%4'")
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(sum)
                                 .arg(f.Label5[8]->text());
        }
    }

    std::vector<qint64> moveNanoseconds;
    QStringList readoutFaults;

private:
    testing::TestWindow& window_;
};

// A normal move: a vertex nudged by a pixel inside the drawing area, the median of many.
qint64 NormalMoveNanoseconds() {
    testing::TestWindow window;
    Pointer pointer(window);
    for (int i = 0; i < 20; ++i) {
        pointer.drag({550, 500}, {551, 500});
        pointer.drag({551, 500}, {550, 500});
    }
    std::vector<qint64> times = pointer.moveNanoseconds;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The image of a fresh window whose figure is `form`'s, laid by the reset.
QImage FreshImageOfSameFigure(const testing::Form1Access& form) {
    testing::TestWindow fresh;
    fresh->state().VertexX = form.state().VertexX;
    fresh->state().VertexY = form.state().VertexY;
    fresh->ResetScreen();
    return fresh->surface().image();
}

QList<QPointF> Vertices(const testing::Form1Access& form) {
    QList<QPointF> points;
    for (int i = 0; i < form.state().VertexCount; ++i) {
        points << QPointF(form.state().VertexX[i], form.state().VertexY[i]);
    }
    return points;
}

}  // namespace

class ExtremeGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { normalMove_ = NormalMoveNanoseconds(); }

    void draggedFigure_data() {
        QTest::addColumn<QList<QLineF>>("drags");      // press at p1, move to p2, release
        QTest::addColumn<QList<QPointF>>("expected");  // the figure at the end
        QList<QPointF> swapped = kPentagon;
        std::swap(swapped[0], swapped[4]);
        QList<QPointF> collapsed = kPentagon;
        collapsed[1] = kPentagon[2];

        // Each far place and back: 1e7 lies below 2^24, so the way back is exact.
        QTest::newRow("vertex to +1e7 in x and back")
            << QList<QLineF>{{275, 500, 1e7, 500}, {1e7, 500, 275, 500}} << kPentagon;
        QTest::newRow("vertex to -1e7 in x and y and back")
            << QList<QLineF>{{400, 100, -1e7, -1e7}, {-1e7, -1e7, 400, 100}} << kPentagon;
        QTest::newRow("vertex to +1e7 in y and back")
            << QList<QLineF>{{650, 250, 650, 1e7}, {650, 1e7, 650, 250}} << kPentagon;
        QTest::newRow("two vertices far apart and back")
            << QList<QLineF>{{200, 350, -1e7, 1e7}, {550, 500, 1e7, -1e7}, {-1e7, 1e7, 200, 350}, {1e7, -1e7, 550, 500}}
            << kPentagon;
        // Vertex 1 onto vertex 2: both sides between them have no direction; a press there now
        // takes vertex 2, the higher one, so the figure stays collapsed.
        QTest::newRow("vertex onto its neighbour") << QList<QLineF>{{200, 350, 275, 500}} << collapsed;
        // Vertex 0 onto vertex 4, then vertex 4 (taken there) to where vertex 0 was.
        QTest::newRow("first and last vertex trade places")
            << QList<QLineF>{{400, 100, 650, 250}, {650, 250, 400, 100}} << swapped;
        // All five onto one point, then back in falling order (the highest is taken first).
        QList<QLineF> allIn;
        for (const QPointF& p : kPentagon) {
            allIn << QLineF(p, QPointF(425, 300));
        }
        QList<QLineF> inAndOut = allIn;
        for (int i = 4; i >= 0; --i) {
            inAndOut << QLineF(QPointF(425, 300), kPentagon[i]);
        }
        QTest::newRow("all vertices onto one point") << allIn << QList<QPointF>(5, QPointF(425, 300));
        QTest::newRow("all vertices onto one point and back") << inAndOut << kPentagon;
        // The one point far away, then every vertex back.
        QList<QLineF> farAndBack;
        for (const QPointF& p : kPentagon) {
            farAndBack << QLineF(p, QPointF(-1e7, 1e7));
        }
        for (int i = 4; i >= 0; --i) {
            farAndBack << QLineF(QPointF(-1e7, 1e7), kPentagon[i]);
        }
        QTest::newRow("all vertices onto one far point and back") << farAndBack << kPentagon;
    }
    void draggedFigure() {
        QFETCH(QList<QLineF>, drags);
        QFETCH(QList<QPointF>, expected);
        testing::TestWindow window;
        window.form->show();
        Pointer pointer(window);
        for (const QLineF& drag : drags) {
            pointer.drag(drag.p1(), drag.p2());
            QCoreApplication::processEvents();  // paints the sides and letters wherever they are
        }
        QVERIFY2(pointer.readoutFaults.isEmpty(), qPrintable(pointer.readoutFaults.join(QStringLiteral("; "))));
        QCOMPARE(Vertices(*window.form), expected);
        const qint64 slowest = *std::max_element(pointer.moveNanoseconds.begin(), pointer.moveNanoseconds.end());
        // Generous: fifty normal moves, and never under 50 ms, which no screen would notice.
        const qint64 bound = std::max<qint64>(50 * normalMove_, 50'000'000);
        QVERIFY2(
            slowest <= bound,
            qPrintable(QStringLiteral("slowest move %1 ms, normal %2 ms").arg(slowest / 1e6).arg(normalMove_ / 1e6)));
        // Where neighbours coincide, the side between them keeps the direction it last had, so the
        // picture depends on the way there; a figure of distinct neighbours has one picture.
        bool distinct = true;
        for (int i = 0; i < expected.size(); ++i) {
            distinct = distinct && expected[i] != expected[(i + 1) % expected.size()];
        }
        if (distinct) {
            QCOMPARE(window->surface().image(), FreshImageOfSameFigure(*window.form));
        }
        (void)window.form->grab();  // the whole window paints with objects millions of pixels away
    }

    // An angle figure carried far away is dropped there (nothing to see) and, carried back onto its
    // vertex, paints the same picture as a press and release on the vertex of a fresh window.
    void angleFigureFarAwayAndBack_data() {
        QTest::addColumn<QPointF>("far");
        QTest::newRow("+1e7, +1e7") << QPointF(1e7, 1e7);
        QTest::newRow("-1e7, +1e7") << QPointF(-1e7, 1e7);
        QTest::newRow("+1e7 in x only") << QPointF(1e7, 100);
    }
    void angleFigureFarAwayAndBack() {
        QFETCH(QPointF, far);
        testing::TestWindow window;
        window.form->show();
        QTest::mouseClick(window->Command7, Qt::LeftButton);
        QCOMPARE(window->state().ExteriorMode, 1);
        Pointer pointer(window);
        pointer.drag({400, 100}, far);
        const QImage afterFarDrop = window->surface().image();
        pointer.drag({400, 100}, {400, 100});  // taken up at its vertex, wherever it lies
        // The figure moved by the pointer's movement, so a second drag brings it back.
        pointer.drag({400, 100}, QPointF(400 - (far.x() - 400), 100 - (far.y() - 100)));
        QCoreApplication::processEvents();
        QVERIFY(pointer.readoutFaults.isEmpty());
        const qint64 slowest = *std::max_element(pointer.moveNanoseconds.begin(), pointer.moveNanoseconds.end());
        QVERIFY(slowest <= std::max<qint64>(50 * normalMove_, 50'000'000));

        testing::TestWindow fresh;
        QTest::mouseClick(fresh->Command7, Qt::LeftButton);
        Pointer still(fresh);
        still.drag({400, 100}, {400, 100});
        QCOMPARE(window->surface().image(), fresh->surface().image());
        // Dropped far away, the figure's wedge left the picture as it was.
        testing::TestWindow untouched;
        QTest::mouseClick(untouched->Command7, Qt::LeftButton);
        QCOMPARE(afterFarDrop, untouched->surface().image());
    }

private:
    qint64 normalMove_ = 0;
};

EXTERIOR_ANGLES_TEST_MAIN(ExtremeGeometryTest)
#include "tst_extreme_geometry.moc"
