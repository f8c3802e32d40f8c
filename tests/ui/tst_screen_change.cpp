// Moving the window between screens of different device pixel ratios (the offscreen platform with
// two screens, one at a ratio of 1 and one at 2, from ui/two_screens.json): the drawing area takes
// the new ratio, the picture is kept, and the next clear and repaint are what a window that started
// on that screen draws.

#include "tests/support/TestSupport.h"

#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"

#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <cmath>

namespace {

QScreen* screenWithRatio(double ratio) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() == ratio) {
            return screen;
        }
    }
    return nullptr;
}

// Puts the window on the screen, near its top left corner.
void moveTo(ui::Form1& form, QScreen* screen) {
    form.windowHandle()->setScreen(screen);
    form.move(screen->geometry().topLeft() + QPoint(10, 10));
}

// Each design pixel shows, at its centre, what it showed in `picture` (at `scale`).
QString pictureKept(const render::DrawingSurface& surface, const QImage& picture, double scale) {
    for (int y = 0; y < render::DrawingSurface::kHeight; ++y) {
        for (int x = 0; x < render::DrawingSurface::kWidth; ++x) {
            const QPoint was(static_cast<int>(std::floor((x + 0.5) * scale)),
                             static_cast<int>(std::floor((y + 0.5) * scale)));
            if (surface.image().pixel(surface.devicePixel(x, y)) != picture.pixel(was)) {
                return QStringLiteral("design pixel (%1, %2) changed").arg(x).arg(y);
            }
        }
    }
    return {};
}

}  // namespace

class ScreenChange : public QObject {
    Q_OBJECT

private slots:
    void movingKeepsThePictureAndRepaintsSharp_data() {
        QTest::addColumn<bool>("memo");  // a pen stroke on the picture before the move
        QTest::newRow("figure only") << false;
        QTest::newRow("with a pen stroke") << true;
    }
    void movingKeepsThePictureAndRepaintsSharp() {
        QFETCH(bool, memo);
        QScreen* low = screenWithRatio(1.0);
        QScreen* high = screenWithRatio(2.0);
        QVERIFY2(low != nullptr && high != nullptr, "the platform has no screens at ratios 1 and 2");

        testing::TestWindow window;
        window.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
        moveTo(*window.form, low);
        ui::DrawingArea& area = *window->gamen;
        QTRY_COMPARE(area.devicePixelRatioF(), 1.0);
        render::DrawingSurface& surface = window->surface();
        QTRY_COMPARE(surface.deviceScale(), 1.0);
        if (memo) {
            window->Command3_Click();  // memo pen on
            testing::Pointer pen(*window.form);
            pen.press(QPointF(120, 500));
            pen.move(QPointF(300, 420));
            pen.move(QPointF(610, 560));
            pen.release(QPointF(610, 560));
            window->Command3_Click();  // memo pen off
        }
        const QImage atOne = surface.image().copy();

        // To the screen at 2: the picture is kept, pen stroke and all.
        moveTo(*window.form, high);
        QTRY_COMPARE(area.devicePixelRatioF(), 2.0);
        QTRY_COMPARE(surface.deviceScale(), 2.0);
        QCOMPARE(surface.image().size(), QSize(1692, 1260));
        QString problem = pictureKept(surface, atOne, 1.0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // The next move of a vertex clears and repaints: as a surface at 2 from the start draws it.
        const geometry::Point vertex = window->state().vertex(1);
        testing::Pointer pointer(*window.form);
        pointer.press(QPointF(double{vertex.x}, double{vertex.y}));
        pointer.move(QPointF(double{vertex.x} + 7.5, double{vertex.y} - 3.0));
        pointer.release(QPointF(double{vertex.x} + 7.5, double{vertex.y} - 3.0));
        render::DrawingSurface fresh(2.0);
        render::PaintExteriorWedges(fresh, window->state(), window->readoutCaptions());
        QVERIFY(surface.image() == fresh.image());
        const QImage atTwo = surface.image().copy();

        // And back: the picture kept again, and after the next move the image of a ratio of 1.
        moveTo(*window.form, low);
        QTRY_COMPARE(surface.deviceScale(), 1.0);
        QCOMPARE(surface.image().size(), QSize(846, 630));
        problem = pictureKept(surface, atTwo, 2.0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        pointer.press(QPointF(double{vertex.x} + 7.5, double{vertex.y} - 3.0));
        pointer.move(QPointF(double{vertex.x}, double{vertex.y}));
        pointer.release(QPointF(double{vertex.x}, double{vertex.y}));
        render::DrawingSurface fresh1;
        render::PaintExteriorWedges(fresh1, window->state(), window->readoutCaptions());
        QVERIFY(surface.image() == fresh1.image());
    }
};

EXTERIOR_ANGLES_TEST_MAIN(ScreenChange)
#include "tst_screen_change.moc"
