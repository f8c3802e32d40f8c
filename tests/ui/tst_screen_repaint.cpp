// What the screen shows of the drawing area after its picture changed under a vertex letter: the
// area leaves out of its repaint what an opaque child covers, so the screen is right only if
// whatever uncovers that part later (the letter moved or hidden, its background no longer opaque)
// repaints it from the current picture. The screen's backing store is compared with a fresh
// rendering of the whole window.

#include "tests/support/TestSupport.h"

#include "ui/canvas/DrawingArea.h"
#include "ui/canvas/OverlayObjects.h"

#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <QtTest>

// The region of every paint event of the object it filters.
class PaintedRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(receiver, event);
    }
};

class ScreenRepaint : public QObject {
    Q_OBJECT
private slots:
    void uncoveredPartShowsCurrentPicture_data();
    void uncoveredPartShowsCurrentPicture();
    void wholeRepaintsCoverTheArea_data();
    void wholeRepaintsCoverTheArea();
    void wholeRepaintsPaintUnderTheLetters_data();
    void wholeRepaintsPaintUnderTheLetters();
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
    QCOMPARE(testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form)), QString());

    // The picture changes right across the letter and beyond it.
    render::DrawingSurface& surface = window->surface();
    surface.setDrawWidth(9);
    surface.line(under.left() - 20, under.center().y(), under.right() + 20, under.center().y(), qRgb(0xFF, 0, 0));
    surface.line(under.center().x(), under.top() - 15, under.center().x(), under.bottom() + 15, qRgb(0, 0, 0xFF));
    window->gamen->showImageChanges();
    QCOMPARE(testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form)), QString());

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
    const QString shown = testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form));
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("the screen differs from a fresh rendering: ") + shown));
}

void ScreenRepaint::wholeRepaintsCoverTheArea_data() {
    QTest::addColumn<bool>("whole");
    QTest::newRow("parts") << false;
    QTest::newRow("whole") << true;
}

// Where the screen cannot repaint a part of the area exactly, the area repaints whole; elsewhere a
// short line repaints only the bands it crosses. Either way the screen shows the current picture.
void ScreenRepaint::wholeRepaintsCoverTheArea() {
    QFETCH(bool, whole);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    ui::DrawingArea& area = *window->gamen;
    area.setWholeRepaints(whole);
    PaintedRegion painted;
    area.installEventFilter(&painted);
    PaintedRegion around;
    area.parentWidget()->installEventFilter(&around);
    render::DrawingSurface& surface = window->surface();
    surface.setDrawWidth(3);
    surface.line(100, 100, 140, 110, qRgb(0xFF, 0, 0));
    area.showImageChanges();
    QTRY_VERIFY(!painted.region.isEmpty());
    const auto covers = [&painted](const QRect& rect) { return (QRegion(rect) - painted.region).isEmpty(); };
    // The shown letters paint their own parts.
    QRegion uncovered(area.rect());
    for (const QWidget* child : area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            uncovered -= child->geometry();
        }
    }
    QCOMPARE((uncovered - painted.region).isEmpty(), whole);
    QVERIFY(covers(QRect(100, 100, 41, 11)));
    // And, whole, the pixel wide edge around the area, in its parent.
    const QRegion edge = QRegion(area.geometry().adjusted(-1, -1, 1, 1)) - area.geometry();
    QCOMPARE((edge - around.region).isEmpty(), whole);
    QCOMPARE(testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form)), QString());
}

void ScreenRepaint::wholeRepaintsPaintUnderTheLetters_data() {
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("backAgain");
    QTest::newRow("parts") << false << false;
    QTest::newRow("whole") << true << false;
    QTest::newRow("whole, then parts again") << true << true;
}

// Repainting whole, the area paints under its letters and the name as well, which then fill their
// own background: at a factor that is not whole, Qt's rounding of an opaque child's rectangle out of
// its parent's paint and the child's own fill of it differ by a device pixel. Repainting parts, the
// letters stay opaque and the area leaves them out.
void ScreenRepaint::wholeRepaintsPaintUnderTheLetters() {
    QFETCH(bool, whole);
    QFETCH(bool, backAgain);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    ui::DrawingArea& area = *window->gamen;
    area.setWholeRepaints(whole);
    if (backAgain) {
        area.setWholeRepaints(false);
    }
    const bool paintsUnder = whole && !backAgain;
    QLabel* label = window->Label2[1]->widget();
    const QRect under = label->geometry();
    PaintedRegion painted;
    area.installEventFilter(&painted);
    render::DrawingSurface& surface = window->surface();
    surface.setDrawWidth(9);
    surface.line(under.left() - 20, under.center().y(), under.right() + 20, under.center().y(), qRgb(0xFF, 0, 0));
    area.showImageChanges();
    QTRY_VERIFY(!painted.region.isEmpty());
    QCOMPARE(painted.region.contains(under), paintsUnder);
    QCOMPARE(painted.region.intersects(under), paintsUnder);
    QCOMPARE(label->autoFillBackground(), !paintsUnder);
    // The letter still shows white behind its glyph.
    QCOMPARE(testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form)), QString());
    const QImage screen = testing::ScreenOf(*window.form);
    const double ratio = screen.devicePixelRatio();
    const QPoint inside = label->mapTo(window.form.get(), QPoint(1, 1)) * ratio + QPoint(1, 1);
    QCOMPARE(QColor(screen.pixel(inside)), QColor(Qt::white));
}

EXTERIOR_ANGLES_TEST_MAIN(ScreenRepaint)
#include "tst_screen_repaint.moc"
