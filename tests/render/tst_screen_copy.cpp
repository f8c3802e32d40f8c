// The copy of the drawing area's rows into a screen in RGBA byte order (the page's): the same
// bytes Qt's own conversion gives, over the pixels asked for and nowhere else.

#include "render/ScreenCopy.h"

#include <QtTest>

#include <cstring>

// Checks the choice of copy format against a table of screen formats, and the row copy against
// QImage::convertToFormat. Qt Test runs each test once for every row its _data slot adds, and
// QFETCH finds the values by column name. The copy test fills a target with a marker colour and
// copies the same run of pixels in every row, so both a wrong pixel and a write outside the run
// show up.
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
    QTest::addColumn<int>("first");  // the first pixel of the row copied
    QTest::addColumn<int>("count");
    // Columns run from 0 to 36 in the 37-pixel image; the inner run covers 5 to 23, leaving pixels
    // on both sides that must stay untouched.
    QTest::newRow("whole row") << 0 << 37;
    QTest::newRow("one pixel, at the start") << 0 << 1;
    QTest::newRow("last pixel") << 36 << 1;
    QTest::newRow("inner run") << 5 << 19;
    QTest::newRow("none") << 3 << 0;
}

void ScreenCopy::copyMatchesQtsConversion() {
    QFETCH(int, first);
    QFETCH(int, count);
    // Every byte value in every channel somewhere, and alpha bytes other than 0xFF, which an
    // opaque image ignores (Qt shows them opaque).
    QImage source(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // The odd multipliers take each channel through all 256 values as i runs from 0 to
            // 850. For i = 1 the pixel is 0x35070E22.
            const auto i = static_cast<unsigned>(y * source.width() + x);
            row[x] = ((i * 53U) & 0xFFU) << 24 | ((i * 7U) & 0xFFU) << 16 | ((i * 13U + 1U) & 0xFFU) << 8 |
                     ((i * 29U + 5U) & 0xFFU);
        }
    }
    // No source pixel has this colour: red 0x12 needs i mod 256 = 222, where green is 0x47.
    const QRgb marker = qRgb(0x12, 0x34, 0x56);
    QImage target(source.size(), QImage::Format_RGBX8888);
    target.fill(QColor(marker));
    const QRect copied(first, 0, count, source.height());
    for (int y = 0; y < source.height(); ++y) {
        // Both formats take four bytes per pixel, so first = 5 starts at byte 20.
        render::copyRowToRgbx(source.constScanLine(y) + 4 * first, target.scanLine(y) + 4 * first,
                              static_cast<std::size_t>(count));
    }

    const QImage expected = source.convertToFormat(QImage::Format_RGBX8888);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb want = copied.contains(x, y) ? expected.pixel(x, y) : marker;
            // Comparing the raw bytes also covers the unused fourth one.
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
