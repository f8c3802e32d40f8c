// The copy of the drawing area's image into a screen in RGBA byte order (the page's): the same
// bytes Qt's own conversion gives, over the rectangle asked for and nowhere else.

#include "render/ScreenCopy.h"

#include <QtTest>

#include <cstring>

class ScreenCopy : public QObject {
    Q_OBJECT
private slots:
    void formatForScreen_data();
    void formatForScreen();
    void copyMatchesQtsConversion_data();
    void copyMatchesQtsConversion();
};

void ScreenCopy::formatForScreen_data() {
    QTest::addColumn<QImage::Format>("screen");
    QTest::addColumn<QImage::Format>("copy");
    QTest::newRow("RGBA8888 (the page)") << QImage::Format_RGBA8888 << QImage::Format_RGBX8888;
    QTest::newRow("RGBA8888 premultiplied") << QImage::Format_RGBA8888_Premultiplied << QImage::Format_RGBX8888;
    QTest::newRow("RGBX8888") << QImage::Format_RGBX8888 << QImage::Format_RGBX8888;
    QTest::newRow("RGB32 (a desktop)") << QImage::Format_RGB32 << QImage::Format_RGB32;
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied << QImage::Format_RGB32;
}

void ScreenCopy::formatForScreen() {
    QFETCH(QImage::Format, screen);
    QFETCH(QImage::Format, copy);
    QCOMPARE(render::screenCopyFormat(screen), copy);
}

void ScreenCopy::copyMatchesQtsConversion_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("copied");  // the area within the image
    QTest::newRow("whole image") << QRect(0, 0, 37, 23) << QRect(0, 0, 37, 23);
    QTest::newRow("one pixel, top left") << QRect(0, 0, 1, 1) << QRect(0, 0, 1, 1);
    QTest::newRow("last column") << QRect(36, 0, 1, 23) << QRect(36, 0, 1, 23);
    QTest::newRow("inner rectangle") << QRect(5, 7, 19, 3) << QRect(5, 7, 19, 3);
    QTest::newRow("over the bottom right edge") << QRect(30, 20, 20, 20) << QRect(30, 20, 7, 3);
    QTest::newRow("over the top left edge") << QRect(-4, -2, 6, 5) << QRect(0, 0, 2, 3);
    QTest::newRow("wholly outside") << QRect(40, 0, 5, 5) << QRect();
    QTest::newRow("empty") << QRect(3, 3, 0, 0) << QRect();
}

void ScreenCopy::copyMatchesQtsConversion() {
    QFETCH(QRect, area);
    QFETCH(QRect, copied);
    // Every byte value in every channel somewhere, and alpha bytes other than 0xFF, which an
    // opaque image ignores (Qt shows them opaque).
    QImage source(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const auto i = static_cast<unsigned>(y * source.width() + x);
            row[x] = ((i * 53U) & 0xFFU) << 24 | ((i * 7U) & 0xFFU) << 16 | ((i * 13U + 1U) & 0xFFU) << 8 |
                     ((i * 29U + 5U) & 0xFFU);
        }
    }
    const QRgb marker = qRgb(0x12, 0x34, 0x56);
    QImage target(source.size(), QImage::Format_RGBX8888);
    target.fill(QColor(marker));
    render::copyToRgbx(source, target, area);

    const QImage expected = source.convertToFormat(QImage::Format_RGBX8888);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb want = copied.contains(x, y) ? expected.pixel(x, y) : marker;
            if (target.pixel(x, y) != want ||
                (copied.contains(x, y) &&
                 std::memcmp(target.constScanLine(y) + 4 * x, expected.constScanLine(y) + 4 * x, 4) != 0)) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(target.pixel(x, y), 8, 16)
                                     .arg(want, 8, 16)));
            }
        }
    }
}

QTEST_APPLESS_MAIN(ScreenCopy)
#include "tst_screen_copy.moc"
