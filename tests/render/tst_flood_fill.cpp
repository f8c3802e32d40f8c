// The border fill: which pixels a fill from a seed reaches, on small hand-made images, against a
// plain breadth-first reference on random images, and on whole-image regions that defeat recursion.
#include "render/FloodFill.h"

#include "tests/support/TestSupport.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <deque>
#include <set>
#include <utility>

namespace {

constexpr QRgb kBlack = 0xFF000000U;
constexpr QRgb kWhite = 0xFFFFFFFFU;
constexpr QRgb kFill = 0xFFFFFF00U;

using PixelSet = std::set<std::pair<int, int>>;

QImage blank(int width = 40, int height = 40, QRgb colour = kWhite) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes the 32 bits as given, alpha byte included (setPixel would force it to 0xFF).
void putRaw(QImage& image, int x, int y, QRgb value) {
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = value;
}

PixelSet regionOf(const render::BorderFill& fill) {
    PixelSet pixels;
    for (const render::Span& span : fill.lastRegion()) {
        for (int x = span.left; x <= span.right; ++x) {
            pixels.insert({x, span.y});
        }
    }
    return pixels;
}

int regionSize(const render::BorderFill& fill) {
    int count = 0;
    for (const render::Span& span : fill.lastRegion()) {
        count += span.right - span.left + 1;
    }
    return count;
}

// 4-connected pixels reachable from the seed without stepping on the border colour (RGB bits).
PixelSet referenceRegion(const QImage& image, int x, int y, QRgb border) {
    PixelSet seen;
    auto open = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
               (image.pixel(px, py) & 0xFFFFFFU) != (border & 0xFFFFFFU);
    };
    if (!open(x, y)) {
        return seen;
    }
    std::deque<std::pair<int, int>> queue{{x, y}};
    seen.insert({x, y});
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        for (const auto& [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
            if (open(nx, ny) && seen.insert({nx, ny}).second) {
                queue.emplace_back(nx, ny);
            }
        }
    }
    return seen;
}

// A 1-pixel square outline from (10,10) to (29,29); its inside holds 18 × 18 pixels.
void drawBox(QImage& image, QRgb colour = kBlack) {
    for (int i = 10; i <= 29; ++i) {
        image.setPixel(i, 10, colour);
        image.setPixel(i, 29, colour);
        image.setPixel(10, i, colour);
        image.setPixel(29, i, colour);
    }
}

enum class Fixture {
    Circle,          // aliased QPainter circle, radius 12, fractional centre
    Box,             // the square outline
    BoxWithGap,      // the square outline with one pixel of its right side missing
    Diagonal,        // pixels (i, i): an 8-connected diagonal, steps only diagonal
    DiagonalWithGap, // the same with pixel (20, 20) missing
    NearBlackBox,    // the square outline in 0x010000
    TransparentBox,  // the square outline in black with a zero alpha byte
    EdgeWall,        // a full-height vertical line at x = 10
    FilledAllOver,   // the black square outline on an image that is all fill colour already
};

QImage build(Fixture fixture) {
    QImage image = blank();
    switch (fixture) {
    case Fixture::Circle: {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(Qt::black), 1));
        painter.drawEllipse(QPointF(20.3, 19.7), 12.0, 12.0);
        break;
    }
    case Fixture::Box:
        drawBox(image);
        break;
    case Fixture::BoxWithGap:
        drawBox(image);
        image.setPixel(29, 20, kWhite);
        break;
    case Fixture::Diagonal:
    case Fixture::DiagonalWithGap:
        for (int i = 0; i < 40; ++i) {
            image.setPixel(i, i, kBlack);
        }
        if (fixture == Fixture::DiagonalWithGap) {
            image.setPixel(20, 20, kWhite);
        }
        break;
    case Fixture::NearBlackBox:
        drawBox(image, 0xFF010000U);
        break;
    case Fixture::TransparentBox:
        for (int i = 10; i <= 29; ++i) {
            putRaw(image, i, 10, 0x00000000U);
            putRaw(image, i, 29, 0x00000000U);
            putRaw(image, 10, i, 0x00000000U);
            putRaw(image, 29, i, 0x00000000U);
        }
        break;
    case Fixture::EdgeWall:
        for (int y = 0; y < 40; ++y) {
            image.setPixel(10, y, kBlack);
        }
        break;
    case Fixture::FilledAllOver:
        image.fill(kFill);
        drawBox(image);
        break;
    }
    return image;
}

}  // namespace

Q_DECLARE_METATYPE(Fixture)

class FloodFillTest : public QObject {
    Q_OBJECT
private slots:
    void fillsTheBoundedRegion_data() {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<int>("seedX");
        QTest::addColumn<int>("seedY");
        QTest::addColumn<int>("expectedSize");  // -1: only "leaked or not" is checked
        QTest::addColumn<bool>("leaks");         // does the fill reach (1, 38), outside the outline?

        QTest::newRow("closed circle holds") << Fixture::Circle << 20 << 20 << -1 << false;
        QTest::newRow("closed box holds") << Fixture::Box << 20 << 20 << 18 * 18 << false;
        // One missing pixel is a 4-connected doorway.
        QTest::newRow("gap in box leaks") << Fixture::BoxWithGap << 20 << 20 << 40 * 40 - 75 << true;
        // A diagonal step has no 4-connected doorway: the lower-left triangle stays unfilled.
        QTest::newRow("diagonal line holds") << Fixture::Diagonal << 30 << 5 << 39 * 40 / 2 << false;
        QTest::newRow("gap in diagonal leaks") << Fixture::DiagonalWithGap << 30 << 5 << 40 * 40 - 39 << true;
        // Border means exactly the border colour: a near-black outline is fillable.
        QTest::newRow("near-black is no border") << Fixture::NearBlackBox << 20 << 20 << 40 * 40 << true;
        // RGB32 pixels compare on their RGB bits; a zero alpha byte is still black.
        QTest::newRow("alpha byte ignored") << Fixture::TransparentBox << 20 << 20 << 18 * 18 << false;
        // The image edges bound the region like a border.
        QTest::newRow("image edge bounds") << Fixture::EdgeWall << 5 << 5 << 10 * 40 << true;
        // Inside and outside already hold the fill colour: the visited mask, not the colour, decides.
        QTest::newRow("fill colour already there") << Fixture::FilledAllOver << 20 << 20 << 18 * 18 << false;
    }
    void fillsTheBoundedRegion() {
        QFETCH(Fixture, fixture);
        QFETCH(int, seedX);
        QFETCH(int, seedY);
        QFETCH(int, expectedSize);
        QFETCH(bool, leaks);

        QImage image = build(fixture);
        const PixelSet expected = referenceRegion(image, seedX, seedY, kBlack);
        render::BorderFill fill;
        QVERIFY(fill.fill(image, seedX, seedY, kBlack, kFill));

        QCOMPARE(regionOf(fill), expected);
        if (expectedSize >= 0) {
            QCOMPARE(regionSize(fill), expectedSize);
        }
        QCOMPARE(regionOf(fill).count({1, 38}) == 1, leaks);
        // Every pixel of the region, and no other, now holds the fill colour (opaque).
        const QImage before = build(fixture);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb want = expected.count({x, y}) != 0 ? kFill : before.pixel(x, y);
                QCOMPARE(image.pixel(x, y), want);
            }
        }
    }

    void refusesSeedsOnTheBorderOrOutside_data() {
        QTest::addColumn<int>("seedX");
        QTest::addColumn<int>("seedY");
        QTest::newRow("on the border") << 10 << 15;
        QTest::newRow("left of the image") << -1 << 5;
        QTest::newRow("right of the image") << 40 << 5;
        QTest::newRow("above the image") << 5 << -1;
        QTest::newRow("below the image") << 5 << 40;
        QTest::newRow("far outside") << -2147483647 << 2147483647;
    }
    void refusesSeedsOnTheBorderOrOutside() {
        QFETCH(int, seedX);
        QFETCH(int, seedY);
        QImage image = build(Fixture::Box);
        const QImage before = image.copy();
        render::BorderFill fill;
        QVERIFY(!fill.fill(image, seedX, seedY, kBlack, kFill));
        QCOMPARE(image, before);
    }

    // Without painting, the region is found and reported but no pixel changes (transparent fill style).
    void findsWithoutPainting() {
        QImage image = build(Fixture::Box);
        const QImage before = image.copy();
        render::BorderFill fill;
        QVERIFY(fill.fill(image, 20, 20, kBlack, kFill, render::FillMode::FindOnly));
        QCOMPARE(image, before);
        QCOMPARE(regionSize(fill), 18 * 18);
    }

    // Random black noise: many small irregular regions, every span-scanning corner case at once.
    void matchesABreadthFirstReference() {
        QRandomGenerator random(20240601U);
        render::BorderFill fill;
        for (int round = 0; round < 60; ++round) {
            const int width = 1 + random.bounded(60);
            const int height = 1 + random.bounded(60);
            const int density = 20 + random.bounded(40);  // percent black
            QImage image = blank(width, height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (random.bounded(100) < density) {
                        image.setPixel(x, y, kBlack);
                    }
                }
            }
            for (int trial = 0; trial < 5; ++trial) {
                const int x = random.bounded(width);
                const int y = random.bounded(height);
                const PixelSet expected = referenceRegion(image, x, y, kBlack);
                QImage copy = image.copy();
                const bool filled = fill.fill(copy, x, y, kBlack, kFill, render::FillMode::FindOnly);
                QCOMPARE(filled, !expected.empty());
                if (filled) {
                    QCOMPARE(regionOf(fill), expected);
                }
            }
        }
    }

    // Walls on every other column, open alternately at the bottom and the top: one region made of
    // about 266,000 one-pixel spans, threaded through the whole drawing-area-sized image.
    void fillsASerpentineAcrossTheWholeImage() {
        const int width = 846;
        const int height = 630;
        QImage image = blank(width, height);
        int wallPixels = 0;
        for (int x = 1; x < width; x += 2) {
            const bool openAtBottom = (x / 2) % 2 == 0;
            for (int y = openAtBottom ? 0 : 1; y < (openAtBottom ? height - 1 : height); ++y) {
                image.setPixel(x, y, kBlack);
                ++wallPixels;
            }
        }
        render::BorderFill fill;
        QVERIFY(fill.fill(image, 0, 0, kBlack, kFill));
        QCOMPARE(regionSize(fill), width * height - wallPixels);
        QCOMPARE(image.pixel(width - 1, height - 1), kFill);  // the far end of the corridor
        QCOMPARE(image.pixel(width - 2, 0), kFill);
    }

    // The visited mask is reused between fills; stale stamps would make a later fill find nothing or
    // stop short. Fill the two regions of the box alternately, and switch image sizes in between.
    void repeatedFillsGiveTheSameRegion() {
        const QImage before = build(Fixture::Box);
        QImage large = blank(846, 630);
        render::BorderFill fill;
        for (int i = 0; i < 1000; ++i) {
            const bool inside = i % 2 == 0;
            QImage copy = before;
            QVERIFY(fill.fill(copy, inside ? 20 : 2, inside ? 20 : 2, kBlack, kFill));
            QCOMPARE(regionSize(fill), inside ? 18 * 18 : 40 * 40 - 20 * 20);
            if (i % 250 == 0) {
                QVERIFY(fill.fill(large, 400, 300, kBlack, i % 500 == 0 ? kFill : kWhite));
                QCOMPARE(regionSize(fill), 846 * 630);
            }
        }
        // Each fill wrote into its own copy: the shared original was detached from, never written.
        QCOMPARE(before, build(Fixture::Box));
    }
};

EXTERIOR_ANGLES_TEST_MAIN(FloodFillTest)
#include "tst_flood_fill.moc"
