// What the screen shows of the drawing area after its picture changed under a vertex letter: the
// area leaves out of its repaint what an opaque child covers, so the screen is right only if
// whatever uncovers that part later (the letter moved or hidden, its background no longer opaque)
// repaints it from the current picture. The screen's backing store is compared with a fresh
// rendering of the whole window.

#include "tests/support/TestSupport.h"

#include "ui/canvas/DrawingArea.h"
#include "ui/canvas/OverlayObjects.h"

#include <QBackingStore>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {

// The window's pixels as the screen has them: the backing store's own image, in device pixels.
QImage screenOf(QWidget& window) {
    QCoreApplication::processEvents();
    const auto* pixels = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
    return pixels == nullptr ? QImage() : pixels->convertToFormat(QImage::Format_RGB32);
}

QImage freshOf(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where the two pictures differ, as "N pixels, first at (x, y)"; empty when they do not.
QString difference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) {
        return QStringLiteral("sizes differ: %1x%2 against %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    int count = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y) && count++ == 0) {
                first = QPoint(x, y);
            }
        }
    }
    return count == 0 ? QString()
                      : QStringLiteral("%1 pixels, first at (%2, %3)").arg(count).arg(first.x()).arg(first.y());
}

}  // namespace

class ScreenRepaint : public QObject {
    Q_OBJECT
private slots:
    void uncoveredPartShowsCurrentPicture_data();
    void uncoveredPartShowsCurrentPicture();
};

void ScreenRepaint::uncoveredPartShowsCurrentPicture_data() {
    QTest::addColumn<QString>("uncover");
    QTest::newRow("letter hidden") << QStringLiteral("hide");
    QTest::newRow("letter moved away") << QStringLiteral("move");
    QTest::newRow("letter made transparent") << QStringLiteral("transparent");
    QTest::newRow("letter given a new caption") << QStringLiteral("caption");
}

void ScreenRepaint::uncoveredPartShowsCurrentPicture() {
    QFETCH(QString, uncover);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    ui::OverlayLabel& letter = *window->Label2[1];
    QLabel* label = letter.widget();
    QVERIFY(label->isVisible());
    QVERIFY(label->autoFillBackground());
    const QRect under = label->geometry();
    QCOMPARE(difference(screenOf(*window.form), freshOf(*window.form)), QString());

    // The picture changes right across the letter and beyond it.
    render::DrawingSurface& surface = window->surface();
    surface.setDrawWidth(9);
    surface.line(under.left() - 20, under.center().y(), under.right() + 20, under.center().y(), qRgb(0xFF, 0, 0));
    surface.line(under.center().x(), under.top() - 15, under.center().x(), under.bottom() + 15, qRgb(0, 0, 0xFF));
    window->gamen->showImageChanges();
    QCOMPARE(difference(screenOf(*window.form), freshOf(*window.form)), QString());

    if (uncover == QLatin1String("hide")) {
        letter.setVisible(false);
    } else if (uncover == QLatin1String("move")) {
        letter.setPlace(letter.left() + 70, letter.top() - 60);
    } else if (uncover == QLatin1String("transparent")) {
        label->setAutoFillBackground(false);
        label->update();
    } else {
        letter.setCaption(QStringLiteral("Ｗ"));  // a wider letter: covers more than before
    }
    const QString shown = difference(screenOf(*window.form), freshOf(*window.form));
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("the screen differs from a fresh rendering: ") + shown));
}

EXTERIOR_ANGLES_TEST_MAIN(ScreenRepaint)
#include "tst_screen_repaint.moc"
