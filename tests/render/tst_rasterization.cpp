// What the wedge painting needs from the drawing surface's rasterization: one-pixel lines and
// circles that a 4-connected fill cannot pass, a white circle that covers its black twin exactly,
// round caps on wide lines, far-off endpoints drawn in the right place, and the fill style.
#include "render/DrawingSurface.h"
#include "render/FloodFill.h"

#include "tests/support/TestSupport.h"

#include <QtTest>

#include <cmath>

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
