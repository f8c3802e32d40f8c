// The drawing area at the screen's device pixel ratio: the image is drawn in device pixels and shown
// one to one, thin lines step by one device pixel, every wedge fills its own sector and nothing else,
// and the border fill holds inside bands and rings of device pixels. Registered once as it is and
// once for each scale factor the environment gives it (QT_SCALE_FACTOR); the surface-level cases
// run at every scale on their own.

#include "tests/support/TestSupport.h"

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "geometry/WedgeGeometry.h"
#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"

#include <QComboBox>
#include <QPointingDevice>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using geometry::Point;

constexpr QRgb kBlack = 0xFF000000U;
constexpr QRgb kRed = 0xFFFF0000U;

// The ratio the test runs at, as the environment sets it.
double expectedRatio() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0.0 ? factor : 1.0;
}

// A design position in device coordinates: the centre of design pixel (x, y) is at ((x + 0.5)·s, ...).
double toDevice(double design, double scale) { return (design + 0.5) * scale; }
// The design position of the centre of device pixel d.
double toDesign(int device, double scale) { return (device + 0.5) / scale - 0.5; }

double distanceToSegment(double px, double py, Point pa, Point pb) {
    const double ax = pa.x;
    const double ay = pa.y;
    const double dx = double{pb.x} - ax;
    const double dy = double{pb.y} - ay;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

struct Sector {
    Point apex;
    Point sideEnd;
    Point rayEnd;
    int radius;
    unsigned colour;
    bool contains(double px, double py) const {
        const double ax = apex.x;
        const double ay = apex.y;
        const double ux = double{sideEnd.x} - ax;
        const double uy = double{sideEnd.y} - ay;
        const double vx = double{rayEnd.x} - ax;
        const double vy = double{rayEnd.y} - ay;
        const double wx = px - ax;
        const double wy = py - ay;
        const double turn = ux * vy - uy * vx;
        return (ux * wy - uy * wx) * turn > 0.0 && (wx * vy - wy * vx) * turn > 0.0;
    }
};

std::vector<Sector> sectorsOf(const geometry::FigureState& state, const geometry::ReadoutCaptions& captions) {
    std::vector<Sector> sectors;
    for (int i = 0; i < state.VertexCount; ++i) {
        sectors.push_back({state.vertex(i), state.vertex(i + 1), geometry::ExtensionPoint(state, i),
                           geometry::WedgeRadius(captions, i), testing::WedgeRgb(i)});
    }
    return sectors;
}

// Device pixel by device pixel, in design coordinates of the pixel's centre: a wedge colour only
// inside its own sector's disc (the black band and the white ring take half a design pixel each
// side of the ideal lines and circle), and every pixel well inside a sector in its colour. Pixels
// under `skip` (the vertex letters) are left out. Empty when all agree.
QString compareWithSectors(const QImage& image, double scale, const std::vector<Sector>& sectors, const QRegion& skip) {
    QStringList problems;
    for (int y = 0; y < image.height() && problems.size() < 5; ++y) {
        for (int x = 0; x < image.width() && problems.size() < 5; ++x) {
            const double px = toDesign(x, scale);
            const double py = toDesign(y, scale);
            if (skip.contains(QPoint(static_cast<int>(std::floor(px + 0.5)), static_cast<int>(std::floor(py + 0.5))))) {
                continue;
            }
            const unsigned colour = testing::ImageRgb(image, x, y);
            bool nearLine = false;
            int wellInside = -1;
            int insideCount = 0;
            for (std::size_t s = 0; s < sectors.size(); ++s) {
                const Sector& sector = sectors[s];
                const double d = std::hypot(px - double{sector.apex.x}, py - double{sector.apex.y});
                // The sides' overlay lines are four pixels wide.
                nearLine |= distanceToSegment(px, py, sector.apex, sector.sideEnd) <= 3.5 ||
                            distanceToSegment(px, py, sector.apex, sector.rayEnd) <= 1.5;
                if (sector.contains(px, py) && d < sector.radius + 1.0) {
                    ++insideCount;
                    if (d < sector.radius - 1.5) {
                        wellInside = static_cast<int>(s);
                    }
                }
                if (colour == sector.colour && !(sector.contains(px, py) && d < sector.radius)) {
                    problems << QStringLiteral(
                                    "device (%1, %2) = design (%3, %4) has the colour of wedge %5 outside its sector")
                                    .arg(x)
                                    .arg(y)
                                    .arg(px)
                                    .arg(py)
                                    .arg(s);
                }
            }
            if (!nearLine && insideCount == 1 && wellInside >= 0 &&
                colour != sectors[static_cast<std::size_t>(wellInside)].colour) {
                problems << QStringLiteral("device (%1, %2) well inside wedge %3 is %4")
                                .arg(x)
                                .arg(y)
                                .arg(wellInside)
                                .arg(colour, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return problems.join(QLatin1Char('\n'));
}

// The design pixels under the area's shown children (the vertex letters, the name), a pixel round each.
QRegion lettersOf(const QWidget& area) {
    QRegion letters;
    for (const QWidget* child : area.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            letters += child->geometry().adjusted(-1, -1, 1, 1);
        }
    }
    return letters;
}

// Along the middle of the line from a to b (design pixels), in every device column (row, for a
// steep line) away from the points `others` and from the circles (the white outline drawn over each
// wedge's circle cuts the lines it crosses): one run of exactly k black pixels crossing the ideal centre line,
// whose middle lies within half a device pixel of it; neighbouring runs step by at most one pixel.
// Returns the number of steps, or -1 with `why` set.
int checkBand(const QImage& image, double scale, int k, Point a, Point b, const std::vector<Point>& others,
              const std::vector<Sector>& circles, QString* why) {
    const double ax = toDevice(a.x, scale);
    const double ay = toDevice(a.y, scale);
    const double bx = toDevice(b.x, scale);
    const double by = toDevice(b.y, scale);
    const bool xMajor = std::abs(bx - ax) >= std::abs(by - ay);
    const double from = std::min(xMajor ? ax : ay, xMajor ? bx : by);
    const double to = std::max(xMajor ? ax : ay, xMajor ? bx : by);
    const double length = to - from;
    const int limit = xMajor ? image.height() : image.width();
    int previous = -1;
    int steps = 0;
    for (int m = static_cast<int>(from + 0.25 * length); m <= static_cast<int>(from + 0.75 * length); ++m) {
        const double t = ((m + 0.5) - (xMajor ? ax : ay)) / ((xMajor ? bx : by) - (xMajor ? ax : ay));
        const double centre = (xMajor ? ay : ax) + t * ((xMajor ? by : bx) - (xMajor ? ay : ax));
        if (m < 0 || m >= (xMajor ? image.width() : image.height()) || centre < k || centre + k >= limit) {
            previous = -1;
            continue;
        }
        const double designX = toDesign(xMajor ? m : static_cast<int>(centre), scale);
        const double designY = toDesign(xMajor ? static_cast<int>(centre) : m, scale);
        bool nearOther = false;
        for (const Point& other : others) {
            nearOther |= std::hypot(designX - double{other.x}, designY - double{other.y}) < 60.0;
        }
        for (const Sector& circle : circles) {
            nearOther |= std::abs(std::hypot(designX - double{circle.apex.x}, designY - double{circle.apex.y}) -
                                  circle.radius) < 2.0;
        }
        if (nearOther) {
            previous = -1;
            continue;
        }
        const auto black = [&](int n) {
            return n >= 0 && n < limit &&
                   (xMajor ? testing::ImageRgb(image, m, n) : testing::ImageRgb(image, n, m)) == 0U;
        };
        int first = static_cast<int>(std::floor(centre));
        if (!black(first)) {
            *why = QStringLiteral("no black pixel on the centre line at %1").arg(m);
            return -1;
        }
        while (black(first - 1)) {
            --first;
        }
        int last = first;
        while (black(last + 1)) {
            ++last;
        }
        if (last - first + 1 != k) {
            *why = QStringLiteral("at %1 the band is %2 pixels thick, not %3").arg(m).arg(last - first + 1).arg(k);
            return -1;
        }
        if (std::abs((first + last + 1) / 2.0 - centre) > 0.5 + 1e-9) {
            *why = QStringLiteral("at %1 the band's middle %2 is more than half a pixel from the line at %3")
                       .arg(m)
                       .arg((first + last + 1) / 2.0)
                       .arg(centre);
            return -1;
        }
        if (previous >= 0) {
            if (std::abs(first - previous) > 1) {
                *why = QStringLiteral("at %1 the band steps by %2 pixels").arg(m).arg(first - previous);
                return -1;
            }
            steps += first != previous ? 1 : 0;
        }
        previous = first;
    }
    return steps;
}

}  // namespace

class DeviceResolution : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { touchScreen_.reset(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen)); }
    void cleanupTestCase() { touchScreen_.reset(); }
    // The window at the environment's ratio: the image has the device size, the screen shows it one
    // to one, and every default polygon is drawn sharp and right.
    void screenShowsTheFigureAtDeviceResolution_data();
    void screenShowsTheFigureAtDeviceResolution();
    // A thin ring and a closed triangle of thin lines hold the fill on device pixels, at every scale.
    void bandsAndRingsHoldTheFill_data();
    void bandsAndRingsHoldTheFill();
    // A line drawn over a collinear piece of another, or again in another colour, covers only its pixels.
    void collinearPiecesCoverTheSamePixels_data();
    void collinearPiecesCoverTheSamePixels();
    // A change of scale keeps the picture; the next clear and repaint are as at the new scale from the start.
    void newScaleKeepsThePicture_data();
    void newScaleKeepsThePicture();
    // A finger drags a vertex and draws a pen stroke exactly as the left button does.
    void touchDragsAsTheLeftButton_data();
    void touchDragsAsTheLeftButton();

    void sidesAreDrawnInDevicePixels_data();
    void sidesAreDrawnInDevicePixels();

private:
    std::unique_ptr<QPointingDevice> touchScreen_;  // registered with the window system while it lives
};

void DeviceResolution::screenShowsTheFigureAtDeviceResolution_data() {
    QTest::addColumn<int>("vertexCount");
    QTest::addColumn<QPointF>("dragBy");  // of vertex 0 by the mouse, in design pixels
    for (int n = 3; n <= 8; ++n) {
        QTest::addRow("%d vertices", n) << n << QPointF();
    }
    QTest::newRow("triangle, vertex dragged to a fraction") << 3 << QPointF(-23.5, 17.25);
    QTest::newRow("pentagon, vertex dragged to a fraction") << 5 << QPointF(31.75, -12.5);
}

void DeviceResolution::screenShowsTheFigureAtDeviceResolution() {
    QFETCH(int, vertexCount);
    QFETCH(QPointF, dragBy);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    ui::DrawingArea& area = *window->gamen;
    const double scale = expectedRatio();
    QCOMPARE(area.devicePixelRatioF(), scale);
    render::DrawingSurface& surface = window->surface();
    QCOMPARE(surface.deviceScale(), scale);
    const QImage& image = surface.image();
    QCOMPARE(image.size(), QSize(static_cast<int>(std::ceil(846 * scale)), static_cast<int>(std::ceil(630 * scale))));
    QCOMPARE(image.devicePixelRatio(), scale);
    const int k = std::max(1, static_cast<int>(std::lround(scale)));

    window->Combo1->setCurrentIndex(ui::Form1::polygonIndex(vertexCount));
    window->Combo1_Click();
    QCOMPARE(window->state().VertexCount, vertexCount);
    if (!dragBy.isNull()) {
        // Pointer positions reach the program in design pixels, fractions kept.
        const Point start = window->state().vertex(0);
        testing::Pointer pointer(*window.form);
        const QPointF from(double{start.x}, double{start.y});
        pointer.press(from);
        pointer.move(from + dragBy / 2);
        pointer.move(from + dragBy);
        pointer.release(from + dragBy);
        QCOMPARE(double{window->state().vertex(0).x}, double{start.x} + dragBy.x());
        QCOMPARE(double{window->state().vertex(0).y}, double{start.y} + dragBy.y());
    }
    QCoreApplication::processEvents();

    // The screen: the area's own picture. It is the surface's image copied one to one, but for the
    // letters and the sides, which are overlay lines four pixels wide with round caps drawn above the
    // image (QPainter centres them on pixel edges, half a pixel from the centres used here).
    const geometry::FigureState& figure = window->state();
    const QImage screen = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.size(), image.size());
    const QRegion letters = lettersOf(area);
    int same = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const double px = toDesign(x, scale);
            const double py = toDesign(y, scale);
            if (letters.contains(
                    QPoint(static_cast<int>(std::floor(px + 0.5)), static_cast<int>(std::floor(py + 0.5))))) {
                continue;
            }
            if (screen.pixel(x, y) == image.pixel(x, y)) {
                ++same;
                continue;
            }
            bool onSide = false;
            for (int i = 0; i < figure.VertexCount && !onSide; ++i) {
                onSide = distanceToSegment(px, py, figure.vertex(i), figure.vertex(i + 1)) <= 3.5;
            }
            if (!onSide || testing::ImageRgb(screen, x, y) != 0U) {
                QFAIL(qPrintable(QStringLiteral("screen (%1, %2) is %3, the image %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(testing::ImageRgb(screen, x, y), 6, 16, QLatin1Char('0'))
                                     .arg(testing::ImageRgb(image, x, y), 6, 16, QLatin1Char('0'))));
            }
        }
    }
    QVERIFY(same > screen.width() * screen.height() / 2);

    const geometry::FigureState& state = window->state();
    const std::vector<Sector> sectors = sectorsOf(state, window->readoutCaptions());
    std::vector<Point> apexes;
    for (int i = 0; i < state.VertexCount; ++i) {
        apexes.push_back(state.vertex(i));
    }
    int steps = 0;
    for (int i = 0; i < state.VertexCount; ++i) {
        const geometry::PixelPoint seed =
            geometry::FillSeed(state.vertex(i), geometry::WedgeBisector(state, i, geometry::WedgePlace::InPolygon));
        const QPoint device = surface.devicePixel(seed.x, seed.y);
        QCOMPARE(device, QPoint(static_cast<int>(std::floor(toDevice(seed.x, scale))),
                                static_cast<int>(std::floor(toDevice(seed.y, scale)))));
        QCOMPARE(testing::ImageRgb(screen, device.x(), device.y()), testing::WedgeRgb(i));
        // The extensions are thin lines of the image alone: on the screen, and the sides in the image.
        QString why;
        const int extensionSteps =
            checkBand(screen, scale, k, state.vertex(i), geometry::ExtensionPoint(state, i), apexes, sectors, &why);
        QVERIFY2(extensionSteps >= 0, qPrintable(QStringLiteral("extension %1 on the screen: %2").arg(i).arg(why)));
        const int sideSteps = checkBand(image, scale, k, state.vertex(i), state.vertex(i + 1), apexes, sectors, &why);
        QVERIFY2(sideSteps >= 0, qPrintable(QStringLiteral("side %1 in the image: %2").arg(i).arg(why)));
        steps += extensionSteps + sideSteps;
    }
    QVERIFY2(steps > 0, "no side steps at all: the check saw no slanted line");
    const QString problems = compareWithSectors(screen, scale, sectors, letters);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void DeviceResolution::bandsAndRingsHoldTheFill_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("radius");
    for (const double scale : {0.5, 0.8, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        QTest::addRow("%.2f, whole centre", scale) << scale << QPointF(400, 300) << 37.0;
        QTest::addRow("%.2f, fractional centre, small", scale) << scale << QPointF(200.25, 150.5) << 9.0;
        QTest::addRow("%.2f, fractional centre, large", scale) << scale << QPointF(420.75, 315.25) << 120.0;
    }
    QTest::newRow("1.33, beside the edge") << 4.0 / 3.0 << QPointF(5.5, 620.5) << 40.0;
}

void DeviceResolution::bandsAndRingsHoldTheFill() {
    QFETCH(double, scale);
    QFETCH(QPointF, centre);
    QFETCH(double, radius);
    render::DrawingSurface surface(scale);
    const int k = surface.thinThickness();
    QCOMPARE(k, std::max(1, static_cast<int>(std::lround(scale))));

    // The ring: the fill from its centre takes every pixel nearer than its inside radius and no other.
    surface.circle(centre.x(), centre.y(), radius, kBlack);
    surface.setFillStyle(render::FillStyle::Solid);
    surface.setFillColor(kRed);
    QVERIFY(surface.floodFill(static_cast<int>(std::lround(centre.x())), static_cast<int>(std::lround(centre.y())),
                              kBlack));
    const QImage& image = surface.image();
    const double cx = toDevice(centre.x(), scale);
    const double cy = toDevice(centre.y(), scale);
    const double inner = radius * scale - k / 2.0;
    const double outer = radius * scale + k / 2.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const unsigned expected = d < inner - 1e-6    ? 0xFF0000U
                                      : d >= outer + 1e-6 ? 0xFFFFFFU
                                                          : testing::ImageRgb(image, x, y);
            if (testing::ImageRgb(image, x, y) != expected ||
                (d >= inner + 1e-6 && d < outer - 1e-6 && testing::ImageRgb(image, x, y) != 0U)) {
                QFAIL(qPrintable(QStringLiteral("ring: (%1, %2) at %3 from the centre is %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(d)
                                     .arg(testing::ImageRgb(image, x, y), 6, 16, QLatin1Char('0'))));
            }
        }
    }

    // A triangle of thin lines around the centre: the fill stays on the inside of every side.
    surface.clearAll();
    const QPointF corners[3] = {centre + QPointF(-radius, radius * 0.8), centre + QPointF(radius * 1.1, radius * 0.35),
                                centre + QPointF(radius * 0.2, -radius)};
    for (int i = 0; i < 3; ++i) {
        surface.line(corners[i].x(), corners[i].y(), corners[(i + 1) % 3].x(), corners[(i + 1) % 3].y(), kBlack);
    }
    QVERIFY(surface.floodFill(static_cast<int>(std::lround(centre.x())), static_cast<int>(std::lround(centre.y())),
                              kBlack));
    int filled = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (testing::ImageRgb(image, x, y) != 0xFF0000U) {
                continue;
            }
            ++filled;
            for (int i = 0; i < 3; ++i) {
                const QPointF a(toDevice(corners[i].x(), scale), toDevice(corners[i].y(), scale));
                const QPointF b(toDevice(corners[(i + 1) % 3].x(), scale), toDevice(corners[(i + 1) % 3].y(), scale));
                const QPointF c(toDevice(corners[(i + 2) % 3].x(), scale), toDevice(corners[(i + 2) % 3].y(), scale));
                const auto side = [&](QPointF p) {
                    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
                };
                if (side(QPointF(x + 0.5, y + 0.5)) * side(c) <= 0.0) {
                    QFAIL(qPrintable(QStringLiteral("triangle: (%1, %2) filled beyond side %3").arg(x).arg(y).arg(i)));
                }
            }
        }
    }
    QVERIFY(filled > 0);
}

void DeviceResolution::collinearPiecesCoverTheSamePixels_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QLineF>("whole");
    QTest::addColumn<double>("from");  // the piece, as fractions along the whole line
    QTest::addColumn<double>("to");
    for (const double scale : {1.5, 2.0, 3.0}) {
        QTest::addRow("%.1f, shallow, whole ends", scale) << scale << QLineF(100, 100, 700, 330) << 0.25 << 0.75;
        QTest::addRow("%.1f, steep, backwards", scale) << scale << QLineF(300, 600, 410, 20) << 0.9 << 0.1;
        QTest::addRow("%.1f, half-pixel ends", scale) << scale << QLineF(80.5, 500.5, 760.5, 40.5) << 0.5 << 1.0;
        QTest::addRow("%.1f, diagonal", scale) << scale << QLineF(50, 50, 550, 550) << 0.2 << 0.6;
    }
}

void DeviceResolution::collinearPiecesCoverTheSamePixels() {
    QFETCH(double, scale);
    QFETCH(QLineF, whole);
    QFETCH(double, from);
    QFETCH(double, to);
    render::DrawingSurface surface(scale);
    surface.line(whole.x1(), whole.y1(), whole.x2(), whole.y2(), kBlack);
    const QImage before = surface.image().copy();
    const QPointF a = whole.pointAt(from);
    const QPointF b = whole.pointAt(to);
    // The piece in red: every red pixel was black. The whole line again in white: no black is left.
    surface.line(a.x(), a.y(), b.x(), b.y(), kRed);
    const QImage& image = surface.image();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (testing::ImageRgb(image, x, y) == 0xFF0000U) {
                ++red;
                QVERIFY2(testing::ImageRgb(before, x, y) == 0U,
                         qPrintable(QStringLiteral("(%1, %2) red, not on the line").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(red > 0);
    surface.setFillColor(0);
    surface.line(whole.x2(), whole.y2(), whole.x1(), whole.y1(), 0xFFFFFFFFU);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QVERIFY2(testing::ImageRgb(image, x, y) == 0xFFFFFFU,
                     qPrintable(QStringLiteral("(%1, %2) left over").arg(x).arg(y)));
        }
    }
}

void DeviceResolution::newScaleKeepsThePicture_data() {
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("background");
    QTest::newRow("1 to 2") << 1.0 << 2.0 << false;
    QTest::newRow("1 to 1.5, with a background") << 1.0 << 1.5 << true;
    QTest::newRow("2 to 1.25, with a background") << 2.0 << 1.25 << true;
    QTest::newRow("1.5 to 3") << 1.5 << 3.0 << false;
    QTest::newRow("1 to 0.8, with a background") << 1.0 << 0.8 << true;
    QTest::newRow("0.8 to 0.5") << 0.8 << 0.5 << false;
}

void DeviceResolution::newScaleKeepsThePicture() {
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(bool, background);
    geometry::FigureState state;
    state.VertexCount = 5;
    geometry::LoadDefaultPolygon(state);
    geometry::ReadoutCaptions captions;
    geometry::ComputeExteriorAngles(state, captions);

    render::DrawingSurface surface(before);
    const auto strokes = [](render::DrawingSurface& target) {
        target.setDrawWidth(6);
        target.line(30, 40, 500, 600, 0xFF0000FFU);
        target.setDrawWidth(1);
        target.line(800, 20, 10, 610, 0xFF00FF00U);
    };
    strokes(surface);
    if (background) {
        surface.setBackgroundFromImage();
    }
    render::PaintExteriorWedges(surface, state, captions);
    const QImage picture = surface.image().copy();

    // Nothing lost: every new pixel shows a colour that the old pixels over the same design pixel
    // showed, and every design pixel shows at its centre what it showed before when the scale grows.
    surface.setDeviceScale(after);
    QCOMPARE(surface.image().size(), render::DrawingSurface::deviceSize(after));
    for (int y = 0; y < surface.image().height(); ++y) {
        for (int x = 0; x < surface.image().width(); ++x) {
            const int designX = static_cast<int>(std::floor((x + 0.5) / after));
            const int designY = static_cast<int>(std::floor((y + 0.5) / after));
            bool found = false;
            for (int oy = static_cast<int>(std::floor(designY * before));
                 !found && oy < std::ceil((designY + 1) * before); ++oy) {
                for (int ox = static_cast<int>(std::floor(designX * before));
                     !found && ox < std::ceil((designX + 1) * before); ++ox) {
                    found = picture.pixel(std::min(ox, picture.width() - 1), std::min(oy, picture.height() - 1)) ==
                            surface.image().pixel(x, y);
                }
            }
            if (!found) {
                QFAIL(qPrintable(
                    QStringLiteral("device pixel (%1, %2) shows a colour not in its design pixel").arg(x).arg(y)));
            }
        }
    }
    if (after > before) {
        for (int y = 0; y < render::DrawingSurface::kHeight; ++y) {
            for (int x = 0; x < render::DrawingSurface::kWidth; ++x) {
                const QPoint was(static_cast<int>(std::floor(toDevice(x, before))),
                                 static_cast<int>(std::floor(toDevice(y, before))));
                if (surface.image().pixel(surface.devicePixel(x, y)) != picture.pixel(was)) {
                    QFAIL(qPrintable(QStringLiteral("design pixel (%1, %2) changed colour").arg(x).arg(y)));
                }
            }
        }
        // Back to the old scale: the old image again.
        render::DrawingSurface copy(after);
        QVERIFY(copy.setImage(surface.image()));
        copy.setDeviceScale(before);
        QVERIFY(copy.image() == picture);
    }
    // The next clear and repaint are what a surface at the new scale draws, over the same background.
    surface.clear();
    if (background) {
        QVERIFY(surface.background() == surface.image());
    } else {
        QCOMPARE(surface.image(), render::DrawingSurface(after).image());
    }
    render::PaintExteriorWedges(surface, state, captions);
    render::DrawingSurface fresh(after);
    render::PaintExteriorWedges(fresh, state, captions);
    // Outside the background's strokes the repaint is the fresh one, pixel for pixel.
    for (int y = 0; y < fresh.image().height(); ++y) {
        for (int x = 0; x < fresh.image().width(); ++x) {
            if (surface.background().isNull() || surface.background().pixel(x, y) == 0xFFFFFFFFU) {
                if (surface.image().pixel(x, y) != fresh.image().pixel(x, y)) {
                    QFAIL(qPrintable(QStringLiteral("repaint differs at device (%1, %2)").arg(x).arg(y)));
                }
            }
        }
    }
}

void DeviceResolution::touchDragsAsTheLeftButton_data() {
    QTest::addColumn<bool>("pen");
    QTest::newRow("vertex") << false;
    QTest::newRow("pen stroke") << true;
}

void DeviceResolution::touchDragsAsTheLeftButton() {
    QFETCH(bool, pen);
    QPointingDevice* touchScreen = touchScreen_.get();
    testing::TestWindow touched;
    testing::TestWindow clicked;
    for (testing::TestWindow* window : {&touched, &clicked}) {
        window->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window->form.get()));
        if (pen) {
            (*window)->Command3_Click();  // memo pen on
        }
    }
    const Point start = touched->state().vertex(2);
    const QPoint from = pen ? QPoint(420, 330) : QPoint(static_cast<int>(start.x), static_cast<int>(start.y));
    const QPoint path[] = {from + QPoint(12, -5), from + QPoint(40, -19), from + QPoint(61, -33)};

    ui::DrawingArea* area = touched->gamen;
    QWindow* screenWindow = touched.form->windowHandle();
    QVERIFY(screenWindow != nullptr);
    const auto inWindow = [&](QPoint at) { return area->mapTo(touched.form.get(), at); };
    QTest::touchEvent(screenWindow, touchScreen).press(0, inWindow(from));
    for (const QPoint& at : path) {
        QTest::touchEvent(screenWindow, touchScreen).move(0, inWindow(at));
    }
    QTest::touchEvent(screenWindow, touchScreen).release(0, inWindow(path[2]));
    QTest::qWait(50);

    testing::Pointer mouse(*clicked.form);
    mouse.press(from);
    for (const QPoint& at : path) {
        mouse.move(at);
    }
    mouse.release(path[2]);
    QCoreApplication::processEvents();

    if (!pen) {
        QCOMPARE(touched->state().vertex(2).x, start.x + 61.0F);
        QCOMPARE(touched->state().vertex(2).y, start.y - 33.0F);
    }
    QCOMPARE(touched->state(), clicked->state());
    QVERIFY(touched->surface().image() == clicked->surface().image());
    QVERIFY(touched->surface().image() != render::DrawingSurface(touched->surface().deviceScale()).image());
}

void DeviceResolution::sidesAreDrawnInDevicePixels_data() {
    QTest::addColumn<QPointF>("dragBy");  // of vertex 1 by the mouse, in design pixels
    QTest::newRow("start") << QPointF();
    QTest::newRow("vertex dragged to a fraction") << QPointF(23.4, -17.7);
}

// The sides are overlay lines four pixels wide. At any ratio the screen shows them as the same pens
// drawn over the image in device pixels, scaled by hand: the way that every Qt version rasterizes
// alike (Qt 6.4 and newer ones differ when the painter scales by a fraction).
void DeviceResolution::sidesAreDrawnInDevicePixels() {
    QFETCH(QPointF, dragBy);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    ui::DrawingArea& area = *window->gamen;
    const double scale = expectedRatio();
    // The image at the window's ratio itself, not at Qt 6.4's rounding of it for the widget.
    QCOMPARE(window->surface().deviceScale(), scale);
    if (!dragBy.isNull()) {
        const Point start = window->state().vertex(1);
        const QPointF from(double{start.x}, double{start.y});
        testing::Pointer pointer(*window.form);
        pointer.press(from);
        pointer.move(from + dragBy);
        pointer.release(from + dragBy);
        QVERIFY(window->state().vertex(1).x != start.x);
    }
    QCoreApplication::processEvents();

    QImage expected = window->surface().image().copy();
    expected.setDevicePixelRatio(1.0);
    int sides = 0;
    {
        QPainter painter(&expected);
        for (const ui::OverlayLine* line : window->Line1) {
            if (line == nullptr || !line->isVisible()) {
                continue;
            }
            QVERIFY(line->width() > 1);
            QPen pen(line->color(), line->width() * scale);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.drawLine(QLineF(line->x1() * scale, line->y1() * scale, line->x2() * scale, line->y2() * scale));
            ++sides;
        }
    }
    QCOMPARE(sides, window->state().VertexCount);
    // The area's grab is rounded to whole device pixels, the image rounded up: their last row and
    // column may differ by one.
    const QImage screen = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(std::abs(screen.width() - expected.width()) <= 1 && std::abs(screen.height() - expected.height()) <= 1);
    const QRegion letters = lettersOf(area);
    int differing = 0;
    QString first;
    for (int y = 0; y < std::min(screen.height(), expected.height()) - 1; ++y) {
        for (int x = 0; x < std::min(screen.width(), expected.width()) - 1; ++x) {
            if (letters.contains(QPoint(static_cast<int>(std::floor(toDesign(x, scale) + 0.5)),
                                        static_cast<int>(std::floor(toDesign(y, scale) + 0.5)))) ||
                screen.pixel(x, y) == expected.pixel(x, y)) {
                continue;
            }
            if (differing++ == 0) {
                first = QStringLiteral("(%1, %2)").arg(x).arg(y);
            }
        }
    }
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("%1 device pixels differ, the first at %2").arg(differing).arg(first)));
}

EXTERIOR_ANGLES_TEST_MAIN(DeviceResolution)
#include "tst_device_resolution.moc"
