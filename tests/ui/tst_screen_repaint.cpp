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

#include <cmath>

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
    void aRepaintShowsEveryLineReachingIt_data();
    void aRepaintShowsEveryLineReachingIt();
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

void ScreenRepaint::aRepaintShowsEveryLineReachingIt_data() {
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<QRect>("part");
    // A line 9 pixels wide reaches 4.5 pixels beside itself, and its round caps as far past its ends:
    // each part lies in the stroke but off the line's own box, where only the stroke's width takes it.
    QTest::newRow("beside a level line") << QLineF(100, 300, 400, 300) << QRect(200, 302, 30, 2);
    QTest::newRow("past an end, in its cap") << QLineF(100, 300, 400, 300) << QRect(401, 298, 3, 4);
    QTest::newRow("beside a diagonal, past its box") << QLineF(100, 100, 400, 400) << QRect(401, 396, 2, 2);
}

void ScreenRepaint::aRepaintShowsEveryLineReachingIt() {
    QFETCH(QLineF, line);
    QFETCH(QRect, part);
    testing::TestWindow window;
    ui::DrawingArea& area = *window->gamen;
    area.createLine(Qt::red, 9, 2)->setPoints(line.x1(), line.y1(), line.x2(), line.y2());
    const double ratio = area.devicePixelRatioF();
    const auto rendered = [&area, ratio](const QRegion& region) {
        QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(QColor(0x12, 0x34, 0x56));
        // Placed where it lies in the area: render() puts the region's top left at the offset.
        area.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
        return image;
    };
    const QImage whole = rendered(QRegion(area.rect()));
    const QImage repainted = rendered(QRegion(part));
    // The device pixels wholly inside the part.
    const QRect inside(
        QPoint(static_cast<int>(std::ceil(part.left() * ratio)), static_cast<int>(std::ceil(part.top() * ratio))),
        QPoint(static_cast<int>(std::floor((part.right() + 1) * ratio)) - 1,
               static_cast<int>(std::floor((part.bottom() + 1) * ratio)) - 1));
    int red = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QCOMPARE(QColor(repainted.pixel(x, y)), QColor(whole.pixel(x, y)));
            red += whole.pixel(x, y) == qRgb(0xFF, 0, 0) ? 1 : 0;
        }
    }
    QVERIFY2(red > 0, "the part lies in the line's stroke");
}

EXTERIOR_ANGLES_TEST_MAIN(ScreenRepaint)
#include "tst_screen_repaint.moc"
