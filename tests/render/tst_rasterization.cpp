// What the wedge painting needs from the drawing surface's rasterization: one-pixel lines and
// circles that a 4-connected fill cannot pass, a white circle that covers its black twin exactly,
// round caps on wide lines, far-off endpoints drawn in the right place, and the fill style.
#include "render/DrawingSurface.h"
#include "render/FloodFill.h"

#include "tests/support/TestSupport.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <random>

namespace {

constexpr QRgb kBlack = 0xFF000000U;
constexpr QRgb kWhite = 0xFFFFFFFFU;
constexpr QRgb kYellow = 0xFFFFFF00U;

int regionSize(const render::BorderFill& fill) {
    int count = 0;
    for (const render::Span& span : fill.lastRegion()) {
        count += span.right - span.left + 1;
    }
    return count;
}

int countColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFFU) == (colour & 0xFFFFFFU) ? 1 : 0;
        }
    }
    return count;
}

// Rows of column x holding the colour.
QList<int> rowsInColumn(const QImage& image, int x, QRgb colour) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if ((image.pixel(x, y) & 0xFFFFFFU) == (colour & 0xFFFFFFU)) {
            rows.push_back(y);
        }
    }
    return rows;
}

bool isBlack(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFFU) == 0U; }

// A one-pixel line as it is defined, pixel by pixel with no stepping and no clipping: along the
// major axis every whole pixel from the rounded first end to the rounded last end (halves upwards),
// at the ideal line's position rounded to the nearest pixel, computed exactly with a division per
// pixel when every end is whole; pixels outside the image are dropped.
QList<QPoint> referenceThinLine(double x1, double y1, double x2, double y2) {
    constexpr int width = render::DrawingSurface::kWidth;
    constexpr int height = render::DrawingSurface::kHeight;
    QList<QPoint> pixels;
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    double majorStart = xMajor ? x1 : y1;
    double majorEnd = xMajor ? x2 : y2;
    double minorStart = xMajor ? y1 : x1;
    double minorEnd = xMajor ? y2 : x2;
    if (majorEnd < majorStart) {
        std::swap(majorStart, majorEnd);
        std::swap(minorStart, minorEnd);
    }
    const auto plot = [&pixels, xMajor](double major, double minor) {
        const double x = xMajor ? major : minor;
        const double y = xMajor ? minor : major;
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels.push_back(QPoint(static_cast<int>(x), static_cast<int>(y)));
        }
    };
    const double first = std::floor(majorStart + 0.5);
    const double last = std::floor(majorEnd + 0.5);
    // Only the major pixels that can lie in the image, so that far ends cost nothing here either.
    const double low = std::max(first, -1.0);
    const double high = std::min(last, static_cast<double>(std::max(width, height)));
    const auto whole = [](double v) { return std::abs(v) <= 1.0e8 && v == std::floor(v); };
    if (whole(majorStart) && whole(majorEnd) && whole(minorStart) && whole(minorEnd)) {
        const auto a = static_cast<long long>(majorStart);
        const auto b = static_cast<long long>(minorStart);
        const long long run = static_cast<long long>(majorEnd) - a;
        const long long rise = static_cast<long long>(minorEnd) - b;
        for (double m = low; m <= high; ++m) {
            if (run == 0) {
                plot(m, static_cast<double>(b));
                continue;
            }
            const long long n = 2 * (static_cast<long long>(m) - a) * rise + run;
            const long long d = 2 * run;
            const long long q = n / d - (n % d < 0 ? 1 : 0);
            plot(m, static_cast<double>(b + q));
        }
        return pixels;
    }
    const double run = majorEnd - majorStart;
    const double slope = run == 0.0 ? 0.0 : (minorEnd - minorStart) / run;
    for (double m = low; m <= high; ++m) {
        plot(m, std::floor(minorStart + (m - majorStart) * slope + 0.5));
    }
    return pixels;
}

// All 32 bits of every pixel, row by row (fast enough for thousands of comparisons).
bool sameImage(const QImage& a, const QImage& b) {
    const auto rowBytes = static_cast<std::size_t>(a.width()) * 4U;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0) {
            return false;
        }
    }
    return a.size() == b.size();
}

}  // namespace

class RasterizationTest : public QObject {
    Q_OBJECT
private slots:
    // The wedge radii at a spread of fractional centres: a fill from the centre stays inside the
    // outline, and the white circle drawn afterwards leaves no black pixel of it.
    void circlesAreClosedAndErasable_data() {
        QTest::addColumn<int>("radius");
        QTest::newRow("30") << 30;
        QTest::newRow("40") << 40;
    }
    void circlesAreClosedAndErasable() {
        QFETCH(int, radius);
        render::DrawingSurface surface;
        render::BorderFill fill;
        const double inner = M_PI * (radius - 1.5) * (radius - 1.5);
        const double outer = M_PI * (radius + 1.0) * (radius + 1.0);
        for (int step = 0; step < 64; ++step) {
            const double cx = 400.0 + (step % 8) / 8.0;
            const double cy = 300.0 + (step / 8) / 8.0 + 0.03;
            surface.clear();
            surface.circle(cx, cy, radius, kBlack);
            QImage copy = surface.image();
            QVERIFY(fill.fill(copy, 400, 300, kBlack, kYellow, render::FillMode::FindOnly));
            const int size = regionSize(fill);
            QVERIFY2(size > inner && size < outer,
                     qPrintable(QStringLiteral("centre (%1, %2): %3 pixels reached").arg(cx).arg(cy).arg(size)));
            surface.circle(cx, cy, radius, kWhite);
            QCOMPARE(countColour(surface.image(), kBlack), 0);
        }
    }

    // A one-pixel line from edge to edge splits the image in two for the fill, whatever its slope,
    // and has exactly one pixel per column (or row, when steep).
    void thinLinesAreClosedBarriers_data() {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::newRow("horizontal") << -5.0 << 300.0 << 850.0 << 300.0;
        QTest::newRow("shallow") << -5.0 << 200.3 << 850.0 << 371.9;
        QTest::newRow("diagonal") << -5.2 << -5.0 << 640.0 << 640.4;
        QTest::newRow("steep") << 380.6 << -5.0 << 461.1 << 640.0;
        QTest::newRow("falling") << -5.0 << 600.5 << 850.0 << 10.25;
        // Endpoints ten million pixels away (a figure dragged far off).
        QTest::newRow("far horizontal") << -1e7 << 315.0 << 1e7 << 315.0;
        QTest::newRow("far sloped") << -1e7 << -1e7 * 0.3 + 300.0 << 1e7 << 1e7 * 0.3 + 300.0;
    }
    void thinLinesAreClosedBarriers() {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        render::DrawingSurface surface;
        surface.line(x1, y1, x2, y2, kBlack);
        const QImage& image = surface.image();
        const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        const double slope = steep ? (x2 - x1) / (y2 - y1) : (y2 - y1) / (x2 - x1);
        for (int i = 0; i < (steep ? image.height() : image.width()); i += 7) {
            int count = 0;
            int found = -1;
            for (int j = 0; j < (steep ? image.width() : image.height()); ++j) {
                if (steep ? isBlack(image, j, i) : isBlack(image, i, j)) {
                    ++count;
                    found = j;
                }
            }
            const double expected = steep ? x1 + (i - y1) * slope : y1 + (i - x1) * slope;
            if (expected < 1.0 || expected > (steep ? image.width() : image.height()) - 2.0) {
                continue;
            }
            QCOMPARE(count, 1);
            QVERIFY2(std::abs(found - expected) <= 1.0,
                     qPrintable(QStringLiteral("at %1: pixel %2, line at %3").arg(i).arg(found).arg(expected)));
        }
        // Seeds on either side of the line reach two disjoint regions that together cover every
        // non-black pixel.
        render::BorderFill fill;
        QImage copy = image;
        const int black = countColour(image, kBlack);
        QVERIFY(fill.fill(copy, 0, steep ? 629 : 0, kBlack, kYellow, render::FillMode::Paint));
        const int first = regionSize(fill);
        QVERIFY(fill.fill(copy, 845, steep ? 0 : 629, kBlack, kYellow, render::FillMode::FindOnly));
        const int second = regionSize(fill);
        QVERIFY(first > 0 && second > 0);
        QCOMPARE(first + second + black, 846 * 630);  // a leak would count the image twice
    }

    // Every one-pixel line covers exactly the pixels of its definition, however far outside the
    // image its ends lie and whichever end comes first, and a clear removes all of it.
    void thinLinesMatchTheirDefinition_data() {
        QTest::addColumn<QList<QLineF>>("lines");
        const auto one = [](double x1, double y1, double x2, double y2) { return QList<QLineF>{{x1, y1, x2, y2}}; };
        QTest::newRow("inside, shallow") << one(10, 20, 700, 300);
        QTest::newRow("inside, steep, falling") << one(500, 20, 300, 610);
        QTest::newRow("diagonal") << one(0, 0, 629, 629);
        QTest::newRow("point") << one(845, 629, 845, 629);
        QTest::newRow("point outside") << one(846, 100, 846, 100);
        QTest::newRow("across the top") << one(100, -300, 500, 200);
        QTest::newRow("across the bottom, falling") << one(-200, 900, 700, 100);
        QTest::newRow("across the left, steep") << one(-40, 50, 60, 600);
        QTest::newRow("across the right, steep") << one(900, 50, 800, 600);
        QTest::newRow("through two corners' sides") << one(-500, 700, 1300, -80);
        QTest::newRow("grazing the top row") << one(-1000, -1, 2000, 1);
        QTest::newRow("row below the image") << one(0, 630, 845, 630);
        QTest::newRow("column left of the image") << one(-1, 0, -1, 629);
        QTest::newRow("missing a corner") << one(-100, 20, 20, -100);
        QTest::newRow("far ends, whole") << one(-3000000, 1200001, 3000000, -1199999);
        QTest::newRow("far ends, steep") << one(431, -70000000, 402, 70000000);
        QTest::newRow("ends beyond exact range") << one(-2e8, -5e7, 2e8, 5e7 + 300);
        QTest::newRow("fractional, crossing") << one(-20.25, 12.5, 900.75, 640.5);
        QTest::newRow("fractional, steep, far") << one(-1e6 + 0.3, 1e7, 200.5, -1e7);
        QTest::newRow("halves") << one(0.5, 0.5, 845.5, 12.5);
        // Many lines of every kind: whole and fractional ends, near and far.
        QList<QLineF> random;
        std::mt19937 generator(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const auto coordinate = [&](double size) {
            const double scale = unit(generator) < 0.3 ? 1e5 : (unit(generator) < 0.5 ? 3 * size : size);
            const double value = -scale / 2 + unit(generator) * scale + size / 2;
            return unit(generator) < 0.6 ? std::round(value) : value;
        };
        for (int i = 0; i < 1500; ++i) {
            random.push_back(QLineF(coordinate(846), coordinate(630), coordinate(846), coordinate(630)));
        }
        QTest::newRow("random") << random;
    }
    void thinLinesMatchTheirDefinition() {
        QFETCH(QList<QLineF>, lines);
        render::DrawingSurface surface;
        const QImage white = surface.image().copy();
        for (const QLineF& line : lines) {
            const QList<QPoint> pixels = referenceThinLine(line.x1(), line.y1(), line.x2(), line.y2());
            QImage expected = white;
            for (const QPoint& pixel : pixels) {
                expected.setPixel(pixel, kBlack);
            }
            for (const bool reversed : {false, true}) {
                const QLineF drawn = reversed ? QLineF(line.p2(), line.p1()) : line;
                surface.line(drawn.x1(), drawn.y1(), drawn.x2(), drawn.y2(), kBlack);
                const QString name = QStringLiteral("line (%1, %2)-(%3, %4)")
                                         .arg(drawn.x1(), 0, 'g', 12)
                                         .arg(drawn.y1(), 0, 'g', 12)
                                         .arg(drawn.x2(), 0, 'g', 12)
                                         .arg(drawn.y2(), 0, 'g', 12);
                if (!sameImage(surface.image(), expected)) {
                    for (int y = 0; y < expected.height(); ++y) {
                        for (int x = 0; x < expected.width(); ++x) {
                            const bool black = isBlack(surface.image(), x, y);
                            if (black != isBlack(expected, x, y)) {
                                QFAIL(qPrintable(QStringLiteral("%1: pixel (%2, %3) %4")
                                                     .arg(name)
                                                     .arg(x)
                                                     .arg(y)
                                                     .arg(black ? "drawn, not in the line" : "in the line, not drawn")));
                            }
                        }
                    }
                }
                const auto& written = surface.writtenArea();
                for (const QPoint& pixel : pixels) {
                    QVERIFY2((written.row(pixel.y()) & render::DrawingSurface::Mask::pixelBit(pixel.x())) != 0U,
                             qPrintable(name));
                }
                surface.clear();
                surface.forgetWrittenArea();
                QVERIFY2(sameImage(surface.image(), white), qPrintable(name + QStringLiteral(": left after a clear")));
            }
        }
    }

    // A circle reaching over the image's edge covers the pixels of the same circle drawn wholly
    // inside, moved by the same whole number of pixels, as far as they lie in the image; and its
    // chunks are all marked, so that a clear removes it.
    void circlesOverTheEdgeAreTheCircleMoved_data() {
        QTest::addColumn<int>("radius");
        QTest::addColumn<QPoint>("shift");
        QTest::newRow("40, left") << 40 << QPoint(-390, 3);
        QTest::newRow("40, top right") << 40 << QPoint(430, -280);
        QTest::newRow("30, bottom") << 30 << QPoint(-7, 310);
        QTest::newRow("30, centre on the right edge") << 30 << QPoint(445, 0);
        QTest::newRow("1, corner") << 1 << QPoint(-400, -300);
        QTest::newRow("0, outside") << 0 << QPoint(446, 0);
    }
    void circlesOverTheEdgeAreTheCircleMoved() {
        QFETCH(int, radius);
        QFETCH(QPoint, shift);
        const QPoint centre(400, 300);
        render::DrawingSurface inside;
        inside.circle(centre.x() + 0.3, centre.y() - 0.2, radius, kBlack);
        render::DrawingSurface over;
        over.circle(centre.x() + shift.x() + 0.3, centre.y() + shift.y() - 0.2, radius, kBlack);
        const QImage& moved = over.image();
        int drawn = 0;
        for (int y = 0; y < moved.height(); ++y) {
            for (int x = 0; x < moved.width(); ++x) {
                const QPoint source = QPoint(x, y) - shift;
                const bool expected = source.x() >= 0 && source.y() >= 0 && source.x() < moved.width() &&
                                      source.y() < moved.height() && isBlack(inside.image(), source.x(), source.y());
                QVERIFY2(isBlack(moved, x, y) == expected, qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
                drawn += expected ? 1 : 0;
            }
        }
        QVERIFY(radius == 0 || drawn > 0);
        over.clear();
        QCOMPARE(countColour(over.image(), kBlack), 0);
    }

    // Wide lines: the pen width in rows, and round caps.
    void wideLinesHaveRoundCaps_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("3") << 3;
        QTest::newRow("6") << 6;
        QTest::newRow("15") << 15;
        QTest::newRow("25") << 25;
    }
    void wideLinesHaveRoundCaps() {
        QFETCH(int, width);
        render::DrawingSurface surface;
        surface.setDrawWidth(width);
        surface.line(200.0, 300.0, 400.0, 300.0, kBlack);
        const QImage& image = surface.image();
        const QList<int> rows = rowsInColumn(image, 300, kBlack);
        QCOMPARE(rows.size(), width);
        QVERIFY(rows.front() >= 300 - width / 2 - 1 && rows.back() <= 300 + width / 2 + 1);
        const int reach = width / 2 - 1;  // well inside the cap's half disc
        QVERIFY(isBlack(image, 400 + reach, 300));
        QVERIFY(isBlack(image, 200 - reach, 300));
        if (width < 15) {
            return;  // too narrow for a corner pixel to tell the cap shapes apart
        }
        // A square cap would cover the corner; a round one leaves it (distance ≈ 1.41 · half width).
        QVERIFY(!isBlack(image, 400 + reach, 300 - reach));
        QVERIFY(!isBlack(image, 200 - reach, 300 + reach));
    }

    // A wide line through (400, 300) whose ends lie far outside covers, near that point, the same
    // pixels as a short line along it. Unclipped, the toolkit puts steep far-reaching wide lines
    // tens of pixels off.
    void wideLinesWithFarEndsStayInPlace_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("far");
        QTest::newRow("25, horizontal, ±1e6") << 25 << 0.0 << 1e6;
        QTest::newRow("15, slope 2.5, ±1e5") << 15 << 2.5 << 1e5;
        QTest::newRow("15, slope 2.5, ±1e6") << 15 << 2.5 << 1e6;
        QTest::newRow("25, slope 0.3, ±1e7") << 25 << 0.3 << 1e7;
        QTest::newRow("6, slope -4, ±3e4") << 6 << -4.0 << 3e4;
    }
    void wideLinesWithFarEndsStayInPlace() {
        QFETCH(int, width);
        QFETCH(double, slope);
        QFETCH(double, far);
        render::DrawingSurface reference;
        reference.setDrawWidth(width);
        const double shortReach = 20.0;  // ends at least 50 pixels from (400, 300) for every slope here
        reference.line(400.0 - shortReach * 2.5, 300.0 - shortReach * 2.5 * slope, 400.0 + shortReach * 2.5,
                       300.0 + shortReach * 2.5 * slope, kBlack);
        render::DrawingSurface surface;
        surface.setDrawWidth(width);
        surface.line(400.0 - far, 300.0 - far * slope, 400.0 + far, 300.0 + far * slope, kBlack);
        for (int x = 395; x <= 405; ++x) {
            const QList<int> want = rowsInColumn(reference.image(), x, kBlack);
            const QList<int> got = rowsInColumn(surface.image(), x, kBlack);
            QVERIFY(!want.isEmpty());
            QVERIFY2(
                !got.isEmpty() && std::abs(got.front() - want.front()) <= 1 && std::abs(got.back() - want.back()) <= 1,
                qPrintable(QStringLiteral("column %1: rows %2..%3, expected %4..%5")
                               .arg(x)
                               .arg(got.value(0))
                               .arg(got.value(got.size() - 1))
                               .arg(want.front())
                               .arg(want.back())));
        }
    }

    // The fill style: transparent finds the region but paints nothing; solid paints the fill colour
    // and makes a circle filled as well as outlined.
    void fillStyleDecidesWhatIsPainted() {
        render::DrawingSurface surface;
        QVERIFY(surface.fillStyle() == render::FillStyle::Transparent);  // transparent at start
        surface.circle(400.5, 300.5, 30, kBlack);
        const QImage outlined = surface.image().copy();
        surface.setFillColor(kYellow);
        QVERIFY(surface.floodFill(400, 300, kBlack));
        QCOMPARE(surface.image(), outlined);
        QVERIFY(!surface.floodFill(0, -1, kBlack));

        surface.setFillStyle(render::FillStyle::Solid);
        QVERIFY(surface.floodFill(400, 300, kBlack));
        QCOMPARE(surface.image().pixel(400, 300), kYellow);
        QCOMPARE(surface.image().pixel(0, 0), kWhite);
        const int filled = countColour(surface.image(), kYellow);

        render::DrawingSurface solid;
        solid.setFillStyle(render::FillStyle::Solid);
        solid.setFillColor(kYellow);
        solid.circle(400.5, 300.5, 30, kBlack);
        QCOMPARE(solid.image().pixel(400, 300), kYellow);
        QVERIFY(std::abs(countColour(solid.image(), kYellow) - filled) < 8 * 30);
        QCOMPARE(solid.image().pixel(0, 0), kWhite);
    }
};

EXTERIOR_ANGLES_TEST_MAIN(RasterizationTest)
#include "tst_rasterization.moc"
