// The border fill: which pixels a fill from a seed reaches, on small hand-made images, against a
// plain breadth-first reference on random images, and on whole-image regions that defeat recursion.
#include "render/BorderScan.h"
#include "render/FloodFill.h"

#include "tests/support/TestSupport.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <deque>
#include <set>
#include <utility>
#include <vector>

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
void putRaw(QImage& image, int x, int y, QRgb value) { reinterpret_cast<QRgb*>(image.scanLine(y))[x] = value; }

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

// Every span is a whole run of non-border pixels of its row (bounded by the border or the image
// edge at both ends), and no pixel is in two spans.
bool spansAreWholeDisjointRuns(const render::BorderFill& fill, const QImage& before, QRgb border) {
    PixelSet seen;
    auto isBorder = [&](int x, int y) { return (before.pixel(x, y) & 0xFFFFFFU) == (border & 0xFFFFFFU); };
    for (const render::Span& span : fill.lastRegion()) {
        if (span.left > span.right || (span.left > 0 && !isBorder(span.left - 1, span.y)) ||
            (span.right + 1 < before.width() && !isBorder(span.right + 1, span.y))) {
            return false;
        }
        for (int x = span.left; x <= span.right; ++x) {
            if (isBorder(x, span.y) || !seen.insert({x, span.y}).second) {
                return false;
            }
        }
    }
    return true;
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
    Circle,           // aliased QPainter circle, radius 12, fractional centre
    Box,              // the square outline
    BoxWithGap,       // the square outline with one pixel of its right side missing
    Diagonal,         // pixels (i, i): an 8-connected diagonal, steps only diagonal
    DiagonalWithGap,  // the same with pixel (20, 20) missing
    NearBlackBox,     // the square outline in 0x010000
    TransparentBox,   // the square outline in black with a zero alpha byte
    EdgeWall,         // a full-height vertical line at x = 10
    FilledAllOver,    // the black square outline on an image that is all fill colour already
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
        QTest::addColumn<bool>("leaks");        // does the fill reach (1, 38), outside the outline?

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

    // The row searches, portable and (where built) SSE2, against a plain loop: every range of a row
    // of 23 pixels (word ends at every offset) with border pixels in a random pattern, the alpha byte
    // of each pixel random, so that only the RGB bits may decide.
    void rowSearchesAgreeWithAPlainLoop() {
        QRandomGenerator random(7U);
        constexpr int kLength = 23;
        constexpr QRgb kBorder = 0x00123456U;
        std::vector<QRgb> row(kLength);
        for (int pattern = 0; pattern < 200; ++pattern) {
            const int density = pattern % 5 == 0 ? 0 : pattern % 5 == 1 ? 100 : static_cast<int>(random.bounded(100));
            for (QRgb& pixel : row) {
                const QRgb alpha = random.bounded(2) == 0 ? 0xFF000000U : 0x00000000U;
                // Near misses differ from the border in one bit of one channel.
                const QRgb other = kBorder ^ (1U << random.bounded(24));
                pixel = alpha | (static_cast<int>(random.bounded(100)) < density ? kBorder : other);
            }
            auto border = [&](int x) { return (row[static_cast<std::size_t>(x)] & 0xFFFFFFU) == kBorder; };
            for (int from = 0; from < kLength; ++from) {
                for (int to = from - 1; to < kLength; ++to) {
                    int firstBorder = from;
                    while (firstBorder <= to && !border(firstBorder)) {
                        ++firstBorder;
                    }
                    int firstOpen = from;
                    while (firstOpen <= to && border(firstOpen)) {
                        ++firstOpen;
                    }
                    int lastBorder = to;
                    while (lastBorder >= from && !border(lastBorder)) {
                        --lastBorder;
                    }
                    const QRgb* data = row.data();
                    QCOMPARE(render::scan::Portable::firstBorder(data, from, to, kBorder), firstBorder);
                    QCOMPARE(render::scan::Portable::firstOpen(data, from, to, kBorder), firstOpen);
                    QCOMPARE(render::scan::Portable::lastBorder(data, from, to, kBorder), lastBorder);
                    QCOMPARE(render::scan::Best::firstBorder(data, from, to, kBorder), firstBorder);
                    QCOMPARE(render::scan::Best::firstOpen(data, from, to, kBorder), firstOpen);
                    QCOMPARE(render::scan::Best::lastBorder(data, from, to, kBorder), lastBorder);
                }
            }
        }
    }

    // Cases where painting the spans as they are found could mislead the search: the fill colour is
    // the border colour, or already fills the image; spans ending at a row's ends and at every
    // offset of a four-pixel group; one-pixel corridors. Painting and finding must agree with the
    // reference and with each other, and only the region may change.
    void paintingDoesNotChangeTheRegion_data() {
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("fillColour");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("density");
        QTest::newRow("fill in the border colour") << kWhite << kBlack << 37 << 35;
        QTest::newRow("border colour, alpha differs") << kWhite << 0x00000000U << 37 << 35;
        QTest::newRow("fill colour already everywhere") << kFill << kFill << 37 << 35;
        QTest::newRow("fill colour elsewhere") << kWhite << kFill << 37 << 35;
        QTest::newRow("sparse border, long spans") << kWhite << kBlack << 61 << 8;
        QTest::newRow("dense border, corridors") << kWhite << kBlack << 29 << 55;
        QTest::newRow("one column") << kWhite << kBlack << 1 << 30;
        QTest::newRow("three columns") << kFill << kFill << 3 << 30;
    }
    void paintingDoesNotChangeTheRegion() {
        QFETCH(QRgb, background);
        QFETCH(QRgb, fillColour);
        QFETCH(int, width);
        QFETCH(int, density);
        QRandomGenerator random(static_cast<quint32>(width * 100 + density));
        render::BorderFill fill;
        for (int round = 0; round < 40; ++round) {
            const int height = 1 + random.bounded(40);
            QImage image = blank(width, height, background);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (static_cast<int>(random.bounded(100)) < density) {
                        image.setPixel(x, y, kBlack);
                    }
                }
            }
            const int x = random.bounded(width);
            const int y = random.bounded(height);
            const PixelSet expected = referenceRegion(image, x, y, kBlack);
            QImage painted = image.copy();
            QCOMPARE(fill.fill(painted, x, y, kBlack, fillColour), !expected.empty());
            if (expected.empty()) {
                QCOMPARE(painted, image);
                continue;
            }
            QCOMPARE(regionOf(fill), expected);
            QVERIFY(spansAreWholeDisjointRuns(fill, image, kBlack));
            const std::vector<render::Span> paintedSpans = fill.lastRegion();
            QImage found = image.copy();
            QVERIFY(fill.fill(found, x, y, kBlack, fillColour, render::FillMode::FindOnly));
            QCOMPARE(found, image);
            QCOMPARE(regionOf(fill), expected);
            QCOMPARE(fill.lastRegion().size(), paintedSpans.size());
            for (int py = 0; py < height; ++py) {
                for (int px = 0; px < width; ++px) {
                    const QRgb want = expected.count({px, py}) != 0 ? (0xFF000000U | fillColour) : image.pixel(px, py);
                    QCOMPARE(painted.pixel(px, py), want);
                }
            }
        }
    }

    // A shared image is detached once, when the fill paints, and never when the fill is refused;
    // the detached copy may have shorter rows than the shared image (Qt copies into its own layout),
    // and the fill paints by the copy's.
    void paintsOnlyItsOwnCopy_data() {
        QTest::addColumn<int>("padding");  // pixels after each row of the shared image
        QTest::newRow("rows of Qt's own length") << 0;
        QTest::newRow("padded rows") << 8;
    }
    void paintsOnlyItsOwnCopy() {
        QFETCH(int, padding);
        const QImage box = build(Fixture::Box);
        const int stride = (box.width() + padding) * 4;
        std::vector<uchar> rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(box.height()), 0x55);
        QImage original = box;
        if (padding != 0) {
            original = QImage(rows.data(), box.width(), box.height(), stride, QImage::Format_RGB32);
            for (int y = 0; y < box.height(); ++y) {
                std::memcpy(original.scanLine(y), box.constScanLine(y), static_cast<std::size_t>(box.width()) * 4);
            }
        }
        QImage expected = box;
        render::BorderFill reference;
        QVERIFY(reference.fill(expected, 20, 20, kBlack, kFill));

        QImage shared = original;
        render::BorderFill fill;
        QVERIFY(!fill.fill(shared, 10, 10, kBlack, kFill));
        QVERIFY(!shared.isDetached());
        QVERIFY(fill.fill(shared, 20, 20, kBlack, kFill));
        QCOMPARE(shared, expected);
        QCOMPARE(original, build(Fixture::Box));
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

    // On one image size the one-byte stamp wraps every 255 fills and the mask is then cleared where
    // fills stamped it. A region left alone while the other one is filled about 255 times meets its
    // old stamps again: a mark not cleared would make it look visited already.
    void stampsWrapWithoutStaleMarks() {
        const QImage before = build(Fixture::Box);
        render::BorderFill fill;
        auto outside = [&] {
            QImage copy = before;
            return fill.fill(copy, 2, 2, kBlack, kFill) && regionSize(fill) == 40 * 40 - 20 * 20;
        };
        for (const int gap : {253, 254, 255, 256, 509, 510}) {
            QVERIFY(outside());
            for (int i = 0; i < gap; ++i) {
                QImage copy = before;
                QVERIFY(fill.fill(copy, 20, 20, kBlack, kFill, render::FillMode::FindOnly));
                QCOMPARE(regionSize(fill), 18 * 18);
            }
            QVERIFY2(outside(), qPrintable(QStringLiteral("after %1 fills of the inside").arg(gap)));
        }
    }
};

EXTERIOR_ANGLES_TEST_MAIN(FloodFillTest)
#include "tst_flood_fill.moc"
