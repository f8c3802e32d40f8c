// What the drawing area paints into an image. At a ratio of 1 it copies its picture's rows straight
// into the image it is painted on where that gives what QPainter's copy gives (an image of the same
// format, or a premultiplied one); every other image goes through QPainter. Painted into images of
// each kind, at an offset, over part of itself and through a painter with a clip of its own, the
// pixels must be those of an image the direct copy never takes (RGB888), and every pixel outside
// the part painted must stay as it was.
//
// The sides of the figure, round-capped strokes, are written the same way from a record of the
// pixels Qt filled for them: over a table of strokes (fractional ends, steep and shallow, shorter
// than wide, wide, reaching past the image's edge), at offsets, over bands that cut across them, into either
// image, painted again from the record and again after the offset changed, the pixels must be
// Qt's own stroke's under the same clip.

#include "tests/support/TestSupport.h"

#include "ui/canvas/DrawingArea.h"
#include "ui/canvas/OverlayObjects.h"
#include "ui/canvas/RasterTarget.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <optional>

Q_DECLARE_METATYPE(QImage::Format)

class AreaPaint : public QObject {
    Q_OBJECT
private slots:
    void sameAsQPaintersCopy_data();
    void sameAsQPaintersCopy();
    void sidesSameAsQtsStroke_data();
    void sidesSameAsQtsStroke();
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

// A drawing area's size and surface, for overlay lines painted on their own.
class LoneHost final : public ui::OverlayHost {
public:
    QSize areaSize() const override { return {render::DrawingSurface::kWidth, render::DrawingSurface::kHeight}; }
    const render::DrawingSurface& areaSurface() const override { return surface_; }
    void updateArea(const QRectF& /*area*/) override {}
    void updateLine(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*margin*/) override {}

private:
    render::DrawingSurface surface_;
};

constexpr QRgb kUntouched = 0xff123456;

// `line` painted into an image of `format` through a painter translated by `offset`, over `region`
// (area pixels): as the drawing area paints it, the region its painter's system clip, when
// `direct`; else by Qt, the region the painter's clip.
QImage paintedLine(const ui::OverlayLine& line, QImage::Format format, QPoint offset, const QRegion& region,
                   bool direct) {
    QImage image(900, 700, format);
    image.fill(kUntouched);
    if (direct) {
        image.paintEngine()->setSystemClip(region.translated(offset).intersected(image.rect()));
    }
    {
        QPainter painter(&image);
        painter.translate(offset);
        if (direct) {
            const std::optional<ui::RasterTarget> target = ui::openRasterTarget(painter, region);
            if (!target) {
                return {};
            }
            line.paint(painter, &*target);
        } else {
            painter.setClipRegion(region);
            line.paint(painter);
        }
    }
    if (direct) {
        image.paintEngine()->setSystemClip(QRegion());
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

int changedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        count +=
            static_cast<int>(std::count_if(row, row + image.width(), [](QRgb pixel) { return pixel != kUntouched; }));
    }
    return count;
}

}  // namespace

void AreaPaint::sidesSameAsQtsStroke_data() {
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<int>("width");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QPoint>("offset");

    const struct {
        const char* name;
        QLineF segment;
        int width;
    } strokes[] = {
        {"a side of the pentagon, fractional ends", QLineF(200.5, 350.25, 120.75, 180.5), 4},
        {"horizontal, whole ends", QLineF(100, 200, 500, 200), 4},
        {"vertical, half-pixel x", QLineF(300.5, 50, 300.5, 600), 4},
        {"steep", QLineF(10.3, 5.7, 12.9, 620.1), 4},
        {"shallow, corner to corner", QLineF(5.1, 300.4, 840.8, 309.6), 4},
        {"shorter than its width", QLineF(400.2, 300.7, 401.1, 301.9), 4},
        {"nine pixels wide", QLineF(50, 50, 700.3, 580.6), 9},
        {"two pixels wide", QLineF(600.9, 20.1, 30.2, 610.7), 2},
        {"from far outside the area", QLineF(-4000.5, 900.25, 420.5, 310.75), 4},
        {"along the area's edge", QLineF(-1, 629.5, 846, 629.5), 4},
    };
    const struct {
        const char* name;
        QImage::Format format;
        QPoint offset;
    } targets[] = {
        {"RGB32, the window's offset", QImage::Format_RGB32, QPoint(8, 48)},
        {"premultiplied, odd offset", QImage::Format_ARGB32_Premultiplied, QPoint(31, 17)},
        {"RGB32, partly outside the image", QImage::Format_RGB32, QPoint(-6, -70)},
    };
    for (const auto& stroke : strokes) {
        for (const auto& target : targets) {
            QTest::addRow("%s; %s", stroke.name, target.name)
                << stroke.segment << stroke.width << target.format << target.offset;
        }
    }
}

void AreaPaint::sidesSameAsQtsStroke() {
    QFETCH(QLineF, segment);
    QFETCH(int, width);
    QFETCH(QImage::Format, format);
    QFETCH(QPoint, offset);
    LoneHost host;
    ui::OverlayLine line(&host, Qt::black, width);
    line.setPoints(segment.x1(), segment.y1(), segment.x2(), segment.y2());

    const QRegion whole(0, 0, 846, 630);
    QRegion bands;  // rows and columns that cut across every stroke of the table
    for (int y = 0; y < 630; y += 48) {
        bands += QRect(0, y, 846, 16);
    }
    bands += QRect(296, 0, 10, 630);
    bands += QRect(396, 290, 9, 20);
    // Stroked by Qt at the first paint, recorded at the second, written from the record at the
    // third; stroked by Qt again at the fourth's new offset, recorded again at the fifth.
    const struct {
        QRegion region;
        QPoint offset;
    } paints[] = {{bands, offset},
                  {whole, offset},
                  {bands, offset},
                  {bands, offset + QPoint(1, 0)},
                  {whole, offset + QPoint(1, 0)}};
    for (const auto& paint : paints) {
        const QImage expected = paintedLine(line, format, paint.offset, paint.region, false);
        const QImage actual = paintedLine(line, format, paint.offset, paint.region, true);
        QVERIFY(!actual.isNull());
        QCOMPARE(testing::PictureDifference(actual, expected), QString());
        QVERIFY2(changedPixels(expected) > 0, "the stroke reached none of the region");
    }
}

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
