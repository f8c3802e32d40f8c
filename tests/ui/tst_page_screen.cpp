// The drawing area on a screen like the page's: a backing store in RGBA byte order, handed to the
// display in its own frames. The area writes its image there in that byte order itself (Qt's own
// copy would convert every pixel through its general path) and must show the same pixels as on a
// desktop's screen; painting in the display's frames must repaint what changed and nothing more of
// the window.

#include "tests/support/TestSupport.h"

#include "ui/canvas/DrawingArea.h"

#include <QPushButton>
#include <QRegion>
#include <QWindow>
#include <QtTest>

namespace {

// Counts the events of one type an object receives.
class EventCount : public QObject {
public:
    EventCount(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == type_) {
            ++count;
        }
        return false;
    }

private:
    QEvent::Type type_;
};

// The area alone (no child widgets) rendered over `region` into an image of `format` that holds
// `marker` wherever nothing is painted.
QImage AreaRendered(ui::DrawingArea& area, QImage::Format format, const QRegion& region, QRgb marker) {
    QImage image(area.size(), format);
    image.fill(QColor(marker));
    area.render(&image, QPoint(), region, QWidget::DrawWindowBackground);
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class PageScreen : public QObject {
    Q_OBJECT
private slots:
    void rgbaScreenShowsTheSamePixels_data();
    void rgbaScreenShowsTheSamePixels();
    void displayFramesRepaintOnlyTheChanges();
};

void PageScreen::rgbaScreenShowsTheSamePixels_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<QImage::Format>("screen");
    for (const auto& [name, format] : {std::pair{"RGBA8888", QImage::Format_RGBA8888},
                                       std::pair{"RGBA8888 premultiplied", QImage::Format_RGBA8888_Premultiplied}}) {
        QTest::newRow(qPrintable(QStringLiteral("whole area, %1").arg(QLatin1String(name))))
            << QStringLiteral("whole") << format;
        QTest::newRow(qPrintable(QStringLiteral("a drag move's bands, %1").arg(QLatin1String(name))))
            << QStringLiteral("move") << format;
        QTest::newRow(qPrintable(QStringLiteral("scattered rectangles, %1").arg(QLatin1String(name))))
            << QStringLiteral("scattered") << format;
    }
}

void PageScreen::rgbaScreenShowsTheSamePixels() {
    QFETCH(QString, region);
    QFETCH(QImage::Format, screen);
    testing::TestWindow window;
    ui::DrawingArea& area = *window->gamen;
    // A figure with its wedges, sides and extension lines over the grid, dragged out of its start.
    testing::click(window->Command4);
    const QPointF vertex = testing::VertexAt(*window.access, 0);
    testing::Pointer pointer(*window.access);
    pointer.press(vertex);
    pointer.move(vertex + QPointF(23, 11));
    // The next move drawn as the pointer's would draw it, its changes left for this test to take.
    window->gamen_MouseMove(1, static_cast<float>(vertex.x() + 41), static_cast<float>(vertex.y() - 17));
    QRegion painted;
    if (region == QLatin1String("whole")) {
        painted = area.rect();
    } else if (region == QLatin1String("move")) {
        painted = area.takeChangedRegion();
        QVERIFY2(painted.rectCount() > 1, "a move's region of bands, not a single rectangle");
    } else {
        painted = QRegion(0, 0, 1, 1) + QRegion(100, 40, 200, 30) + QRegion(300, 200, 90, 260) +
                  QRegion(area.width() - 5, area.height() - 3, 5, 3);
    }
    const QRgb marker = qRgb(0x12, 0x34, 0x56);
    const QImage desktop = AreaRendered(area, QImage::Format_RGB32, painted, marker);
    const QImage page = AreaRendered(area, screen, painted, marker);
    QCOMPARE(testing::PictureDifference(page, desktop), QString());
    // Each rectangle is clipped to itself: nothing spills into what the region leaves out.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!painted.contains(QPoint(x, y)) && page.pixel(x, y) != marker) {
                QFAIL(qPrintable(QStringLiteral("painted outside the region at (%1, %2)").arg(x).arg(y)));
            }
        }
    }
    pointer.release(vertex + QPointF(41, -17));
}

void PageScreen::displayFramesRepaintOnlyTheChanges() {
    ui::DrawingArea::setPaintInDisplayFrames(true);
    testing::TestWindow window;
    ui::DrawingArea::setPaintInDisplayFrames(false);
    testing::ShowActive(window.form.get());
    const QPointF vertex = testing::VertexAt(*window.access, 0);
    testing::Pointer pointer(*window.access);
    pointer.press(vertex);
    pointer.move(vertex + QPointF(5, 3));
    QCOMPARE(testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form)), QString());

    // Watched from the first frame on (the area's own watch is then in place, and sees frames after
    // these counts do).
    EventCount frames(window.form->windowHandle(), QEvent::UpdateRequest);
    EventCount areaPaints(window->gamen, QEvent::Paint);
    EventCount buttonPaints(window->Command1, QEvent::Paint);
    for (int step = 1; step <= 5; ++step) {
        const int before = frames.count;
        pointer.move(vertex + QPointF(5 + 9 * step, 3 - 4 * step));
        QTRY_VERIFY(frames.count > before);
    }
    QCoreApplication::processEvents();
    QVERIFY(areaPaints.count >= 1);
    // The window's own answer to a frame is a repaint of all of it.
    QCOMPARE(buttonPaints.count, 0);
    QCOMPARE(testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form)), QString());
    pointer.release(vertex + QPointF(50, -17));
    QCOMPARE(testing::PictureDifference(testing::ScreenOf(*window.form), testing::FreshOf(*window.form)), QString());
}

QTEST_MAIN(PageScreen)
#include "tst_page_screen.moc"
