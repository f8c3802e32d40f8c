// Wide pens at device scales other than 1 are drawn in device pixels: the surface's strokes and
// circles come out as the same pens drawn, scaled by hand, on an image without a ratio, which is
// what every Qt version rasterizes alike; and a painter brought to device pixels only translates.
#include "render/DevicePixels.h"
#include "render/DrawingSurface.h"

#include "tests/support/TestSupport.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr QRgb kBlack = 0xFF000000U;
constexpr QRgb kBlue = 0xFF0000FFU;
constexpr QRgb kYellow = 0xFFFFFF00U;

QPen roundPen(QRgb colour, double width) {
    QPen pen(QColor::fromRgb(colour), width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The first pixel where two images of one size differ, or an empty string.
QString firstDifference(const QImage& actual, const QImage& expected) {
    int count = 0;
    QPoint first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                if (count++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
    }
    if (count == 0) {
        return {};
    }
    return QStringLiteral("%1 pixels differ, the first at (%2, %3): %4, expected %5")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(actual.pixel(first) & 0xFFFFFFU, 6, 16, QLatin1Char('0'))
        .arg(expected.pixel(first) & 0xFFFFFFU, 6, 16, QLatin1Char('0'));
}

}  // namespace

class DevicePixels : public QObject {
    Q_OBJECT

private slots:
    void paintersOnlyTranslate_data() {
        QTest::addColumn<double>("ratio");
        for (const double ratio : {1.15, 1.4, 1.85, 0.95, 1.6, 2.8, 49.0 / 20.0}) {
            QTest::addRow("%g", ratio) << ratio;
        }
    }
    // Whatever the ratio, the painter's device transform is then one that Qt takes as the
    // identity (the image has no offset), its scale 1 within a unit of the last place, and the
    // scale returned is the one taken out.
    void paintersOnlyTranslate() {
        QFETCH(double, ratio);
        QImage image(64, 64, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        const double applied = painter.deviceTransform().m11();
        QCOMPARE(render::useDevicePixels(painter), applied);
        const QTransform device = painter.deviceTransform();
        QCOMPARE(device.type(), QTransform::TxNone);
        const double unit = std::numeric_limits<double>::epsilon();
        QVERIFY2(std::abs(device.m11() - 1.0) <= unit && device.m22() == device.m11() && device.dx() == 0.0 &&
                     device.dy() == 0.0,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(device.m11(), 0, 'g', 17)
                                .arg(device.m22(), 0, 'g', 17)
                                .arg(device.dx())
                                .arg(device.dy())));
    }

    void widePensAreDrawnInDevicePixels_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::newRow("1.15, the sides' width") << 1.15 << 4;
        QTest::newRow("1.4, the sides' width") << 1.4 << 4;
        QTest::newRow("1.85, a pen of 7") << 1.85 << 7;
        QTest::newRow("0.95, a pen of 3") << 0.95 << 3;
        QTest::newRow("2.8, a pen of 2") << 2.8 << 2;
        QTest::newRow("1.6, a pen of 12") << 1.6 << 12;
    }
    // A few strokes at fractional places, a ring and a filled disc, through the surface and by hand.
    void widePensAreDrawnInDevicePixels() {
        QFETCH(double, scale);
        QFETCH(int, width);
        struct Stroke {
            QLineF line;
            QRgb colour;
        };
        const Stroke strokes[] = {{QLineF(20.25, 30.5, 400.75, 211.125), kBlack},
                                  {QLineF(400.75, 211.125, 433.4, 590.6), kBlue},
                                  {QLineF(700.5, 40.0, 120.3, 77.7), kBlack},
                                  {QLineF(300.6, 300.6, 300.6, 300.6), kBlue}};
        const QPointF ring(512.3, 402.7);
        const QPointF disc(150.5, 480.25);

        render::DrawingSurface surface(scale);
        surface.setDrawWidth(width);
        for (const Stroke& stroke : strokes) {
            surface.line(stroke.line.x1(), stroke.line.y1(), stroke.line.x2(), stroke.line.y2(), stroke.colour);
        }
        surface.circle(ring.x(), ring.y(), 55.5, kBlack);
        surface.setFillStyle(render::FillStyle::Solid);
        surface.setFillColor(kYellow);
        surface.circle(disc.x(), disc.y(), 30.25, kBlue);
        const QImage actual = surface.image();
        QCOMPARE(actual.devicePixelRatio(), scale);

        QImage expected(render::DrawingSurface::deviceSize(scale), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            for (const Stroke& stroke : strokes) {
                painter.setPen(roundPen(stroke.colour, width * scale));
                painter.drawLine(QLineF(stroke.line.p1() * scale, stroke.line.p2() * scale));
            }
            painter.setPen(roundPen(kBlack, width * scale));
            painter.drawEllipse(ring * scale, 55.5 * scale, 55.5 * scale);
            painter.setPen(roundPen(kBlue, width * scale));
            painter.setBrush(QColor::fromRgb(kYellow));
            painter.drawEllipse(disc * scale, 30.25 * scale, 30.25 * scale);
        }
        QCOMPARE(actual.size(), expected.size());
        const QString difference = firstDifference(actual, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // And the comparison saw a drawing: the disc's inside is filled.
        QVERIFY(testing::ImageRgb(actual, static_cast<int>(disc.x() * scale), static_cast<int>(disc.y() * scale)) ==
                (kYellow & 0xFFFFFFU));
    }
};

QTEST_MAIN(DevicePixels)
#include "tst_device_pixels.moc"
