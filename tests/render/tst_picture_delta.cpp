// The picture delta: applied to one side it gives the other, pixel for pixel, whatever was drawn
// where, at any device scale, when the masks name every changed design pixel; the run copy of the
// picture follows.
#include "render/PictureDelta.h"

#include <QtTest>

#include <random>

namespace {

using render::DrawingSurface;
using render::PictureDelta;

// A picture of the drawing area at `scale` with a few wedges of colour and some noise.
QImage picture(double scale, unsigned seed, int noisyPixels) {
    const QSize size = DrawingSurface::deviceSize(scale);
    QImage image(size, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFU);
    std::mt19937 random(seed);
    for (int i = 0; i < 6; ++i) {
        const int x = static_cast<int>(random() % static_cast<unsigned>(size.width()));
        const int y = static_cast<int>(random() % static_cast<unsigned>(size.height()));
        const QRgb colour = 0xFF000000U | (random() & 0xFFFFFFU);
        for (int dy = 0; dy < 90 && y + dy < size.height(); ++dy) {
            for (int dx = 0; dx < dy + 10 && x + dx < size.width(); ++dx) {
                image.setPixel(x + dx, y + dy, colour);
            }
        }
    }
    for (int i = 0; i < noisyPixels; ++i) {
        image.setPixel(static_cast<int>(random() % static_cast<unsigned>(size.width())),
                       static_cast<int>(random() % static_cast<unsigned>(size.height())),
                       0xFF000000U | (random() & 0xFFFFFFU));
    }
    return image;
}

// The design pixels where two pictures differ, as a mask.
DrawingSurface::Mask changed(const QImage& a, const QImage& b, double scale) {
    DrawingSurface::Mask mask;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                mask.markSpan(std::min(static_cast<int>((y + 0.5) / scale), DrawingSurface::kHeight - 1),
                              std::min(static_cast<int>((x + 0.5) / scale), DrawingSurface::kWidth - 1),
                              std::min(static_cast<int>((x + 0.5) / scale), DrawingSurface::kWidth - 1));
            }
        }
    }
    return mask;
}

}  // namespace

class PictureDeltaTest : public QObject {
    Q_OBJECT

private slots:
    void bothWays_data();
    void bothWays();
    void smallChangesInTurn_data();
    void smallChangesInTurn();
};

void PictureDeltaTest::bothWays_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("noise");
    QTest::addColumn<bool>("masked");
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const int noise : {0, 5000}) {
            for (const bool masked : {false, true}) {
                QTest::addRow("scale %g, %d noisy pixels, %s", scale, noise, masked ? "masked" : "everywhere")
                    << scale << noise << masked;
            }
        }
    }
}

void PictureDeltaTest::bothWays() {
    QFETCH(double, scale);
    QFETCH(int, noise);
    QFETCH(bool, masked);
    const QImage before = picture(scale, 1, noise);
    const QImage after = picture(scale, 2, noise);
    render::RunPicture base(before);
    const DrawingSurface::Mask mask = changed(before, after, scale);
    const PictureDelta delta =
        masked ? PictureDelta::recordInto(base, after, &mask, nullptr, scale) : PictureDelta::recordInto(base, after);
    QVERIFY(!delta.isEmpty());

    QImage image = after.copy();
    QVERIFY(delta.toBefore(image));
    QCOMPARE(image, before);
    QVERIFY(delta.toAfter(image));
    QCOMPARE(image, after);
    // The run copy now holds the after side: nothing differs from it any more.
    QVERIFY(PictureDelta::recordInto(base, after).isEmpty());
    // Kept small: runs of one colour, not the image's bytes.
    if (noise == 0) {
        QVERIFY2(delta.bytes() < static_cast<std::size_t>(after.sizeInBytes()) / 20,
                 qPrintable(QString::number(delta.bytes())));
    }
    // An image of another size is left alone.
    QImage other(10, 10, QImage::Format_RGB32);
    QVERIFY(!delta.toBefore(other));
}

// A few rows changed at a time, as a drop or a stroke changes them, recorded one after another
// into the same run copy: the rows in between are carried over unchanged, the copy keeps up with
// every picture, and each delta still goes both ways.
void PictureDeltaTest::smallChangesInTurn_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 2") << 2.0;
}

void PictureDeltaTest::smallChangesInTurn() {
    QFETCH(double, scale);
    std::vector<QImage> pictures{picture(scale, 3, 200)};
    // Patches near the top, in the middle, at the bottom edge and over the first one again; the
    // second is wider than a row's runs were, so that later rows shift in the run copy.
    const QRect patches[] = {{40, 0, 30, 5}, {300, 250, 500, 40}, {10, 620, 836, 10}, {35, 2, 60, 200}};
    render::RunPicture base(pictures.front());
    std::vector<PictureDelta> deltas;
    std::mt19937 random(9);
    for (const QRect& patch : patches) {
        QImage next = pictures.back().copy();
        const QRect device(static_cast<int>(patch.x() * scale), static_cast<int>(patch.y() * scale),
                           static_cast<int>(patch.width() * scale), static_cast<int>(patch.height() * scale));
        for (int y = device.top(); y <= device.bottom(); ++y) {
            for (int x = device.left(); x <= device.right(); ++x) {
                next.setPixel(x, y, 0xFF000000U | (random() % 3 == 0 ? random() & 0xFFFFFFU : 0x3366CCU));
            }
        }
        const DrawingSurface::Mask mask = changed(pictures.back(), next, scale);
        deltas.push_back(PictureDelta::recordInto(base, next, &mask, nullptr, scale));
        QVERIFY(!deltas.back().isEmpty());
        QVERIFY(PictureDelta::recordInto(base, next).isEmpty());  // every pixel compared
        pictures.push_back(next);
    }
    QImage image = pictures.back().copy();
    for (std::size_t i = deltas.size(); i-- > 0;) {
        QVERIFY(deltas[i].toBefore(image));
        QCOMPARE(image, pictures[i]);
    }
}

QTEST_GUILESS_MAIN(PictureDeltaTest)
#include "tst_picture_delta.moc"
