// What the drawing area paints into an image. At a ratio of 1 it copies its picture's rows straight
// into the image it is painted on where that gives what QPainter's copy gives (an image of the same
// format, a premultiplied one, or one in RGBA byte order, the page's); every other image goes
// through QPainter. Painted into images of
// each kind, at an offset, over part of itself and through a painter with a clip of its own, the
// pixels must be those of an image the direct copy never takes (RGB888), and every pixel outside
// the part painted must stay as it was.

#include "tests/support/TestSupport.h"

#include "ui/canvas/DrawingArea.h"

#include <QPainter>
#include <QtTest>

Q_DECLARE_METATYPE(QImage::Format)

class AreaPaint : public QObject {
    Q_OBJECT
private slots:
    void sameAsQPaintersCopy_data();
    void sameAsQPaintersCopy();
};

namespace {

// The area alone (its children have glyphs, whose blending differs between formats) painted into
// an image of `format` that has a margin round it and starts out a colour the area never shows.
QImage painted(ui::DrawingArea& area, QImage::Format format, QPoint offset, const QRegion& region,
               const QRect& painterClip) {
    QImage image(area.size() + QSize(60, 40), format);
    image.fill(QColor(0x12, 0x34, 0x56));
    {
        QPainter painter(&image);
        if (!painterClip.isNull()) {
            painter.setClipRect(painterClip);
        }
        area.render(&painter, offset, region, QWidget::DrawWindowBackground);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

void AreaPaint::sameAsQPaintersCopy_data() {
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRegion>("region");
    QTest::addColumn<QRect>("painterClip");

    const QRegion whole(0, 0, 846, 630);
    QRegion bands;
    bands += QRect(100, 96, 240, 16);
    bands += QRect(400, 96, 32, 16);
    bands += QRect(96, 112, 300, 32);
    bands += QRect(0, 600, 846, 30);
    QTest::newRow("RGB32, whole") << QImage::Format_RGB32 << QPoint(0, 0) << whole << QRect();
    QTest::newRow("premultiplied, whole") << QImage::Format_ARGB32_Premultiplied << QPoint(0, 0) << whole << QRect();
    QTest::newRow("RGB32, bands, offset") << QImage::Format_RGB32 << QPoint(31, 17) << bands << QRect();
    QTest::newRow("premultiplied, bands, offset")
        << QImage::Format_ARGB32_Premultiplied << QPoint(31, 17) << bands << QRect();
    QTest::newRow("premultiplied, partly outside the image")
        << QImage::Format_ARGB32_Premultiplied << QPoint(-200, -150) << bands << QRect();
    QTest::newRow("premultiplied, painter clipped")
        << QImage::Format_ARGB32_Premultiplied << QPoint(10, 10) << whole << QRect(150, 100, 333, 222);
    QTest::newRow("RGB32, painter clipped across bands")
        << QImage::Format_RGB32 << QPoint(0, 0) << bands << QRect(120, 100, 50, 500);
    QTest::newRow("ARGB32, bands") << QImage::Format_ARGB32 << QPoint(5, 5) << bands << QRect();
    QTest::newRow("RGBA8888, bands, offset") << QImage::Format_RGBA8888 << QPoint(31, 17) << bands << QRect();
    QTest::newRow("RGBA8888 premultiplied, partly outside the image")
        << QImage::Format_RGBA8888_Premultiplied << QPoint(-200, -150) << bands << QRect();
    QTest::newRow("RGBX8888, whole") << QImage::Format_RGBX8888 << QPoint(0, 0) << whole << QRect();
    QTest::newRow("RGBA8888, painter clipped across bands")
        << QImage::Format_RGBA8888 << QPoint(0, 0) << bands << QRect(120, 100, 50, 500);
}

void AreaPaint::sameAsQPaintersCopy() {
    QFETCH(QImage::Format, format);
    QFETCH(QPoint, offset);
    QFETCH(QRegion, region);
    QFETCH(QRect, painterClip);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    // Colours in every part of the picture: wedges, a thick red stroke across it, the sides.
    render::DrawingSurface& surface = window->surface();
    surface.setDrawWidth(9);
    surface.line(20, 100, 800, 610, qRgb(0xFF, 0, 0));
    surface.line(60, 620, 700, 20, qRgb(0, 0x80, 0xFF));
    window->gamen->showImageChanges();

    const QImage expected = painted(*window->gamen, QImage::Format_RGB888, offset, region, painterClip);
    const QImage actual = painted(*window->gamen, format, offset, region, painterClip);
    QCOMPARE(testing::PictureDifference(actual, expected), QString());
    // The comparison means something only if the part painted holds the picture and the rest the
    // colour the image started with.
    const QPoint stroke = QPoint(410, 355) + offset;  // on the red stroke, in the whole region
    if (region.contains(stroke - offset) && (painterClip.isNull() || painterClip.contains(stroke))) {
        QCOMPARE(QColor(actual.pixel(stroke)), QColor(Qt::red));
    }
    QCOMPARE(QColor(actual.pixel(actual.width() - 1, actual.height() - 1)), QColor(0x12, 0x34, 0x56));
}

QTEST_MAIN(AreaPaint)
#include "tst_area_paint.moc"
