// Painting the exterior-angle wedges: what stays in the image after the polygon's wedges and after a
// moved wedge, checked pixel by pixel against the geometry of the sectors, on the default figures and
// on figures built for the purpose.
#include "render/WedgePainting.h"

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "geometry/WedgeGeometry.h"
#include "render/DrawingSurface.h"

#include "tests/support/TestSupport.h"
#include "tests/support/WedgeFigures.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using geometry::Point;

constexpr unsigned kBlackRgb = 0x000000U;
constexpr unsigned kWhiteRgb = 0xFFFFFFU;

using Figure = testing::WedgeFigure;
using testing::defaultWedgeFigure;

Figure figureOf(const std::vector<Point>& vertices) {
    Figure figure;
    const int n = static_cast<int>(vertices.size());
    figure.state.VertexCount = static_cast<std::int16_t>(n);
    for (int row = 0; row <= n; ++row) {
        figure.state.VertexX[row] = vertices[row % n].x;
        figure.state.VertexY[row] = vertices[row % n].y;
    }
    geometry::ComputeExteriorAngles(figure.state, figure.captions);
    return figure;
}

double distanceToSegment(double px, double py, Point pa, Point pb) {
    const double ax = pa.x;
    const double ay = pa.y;
    const double dx = double{pb.x} - ax;
    const double dy = double{pb.y} - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// One sector as drawn: apex, the ends of its two lines, its radius and colour.
struct Sector {
    Point apex;
    Point sideEnd;
    Point rayEnd;
    int radius;
    unsigned rgb;

    // Inside the smaller angle between the two lines, seen from the apex.
    bool contains(double px, double py) const {
        const double ux = sideEnd.x - apex.x;
        const double uy = sideEnd.y - apex.y;
        const double vx = rayEnd.x - apex.x;
        const double vy = rayEnd.y - apex.y;
        const double wx = px - double{apex.x};
        const double wy = py - double{apex.y};
        const double turn = ux * vy - uy * vx;
        return (ux * wy - uy * wx) * turn > 0.0 && (wx * vy - wy * vx) * turn > 0.0;
    }
};

std::vector<Sector> polygonSectors(const Figure& figure) {
    std::vector<Sector> sectors;
    for (int i = 0; i < figure.n(); ++i) {
        sectors.push_back({figure.state.vertex(i), figure.state.vertex(i + 1),
                           geometry::ExtensionPoint(figure.state, i), geometry::WedgeRadius(figure.captions, i),
                           testing::WedgeRgb(i)});
    }
    return sectors;
}

// Every pixel at least `lineMargin` away from the sectors' lines must be: the sector's colour well
// inside exactly one sector, white well outside every disc or outside every sector, and either near
// a circle. Returns a description of the first few mismatches, empty when all agree.
QString compareWithSectors(const QImage& image, const std::vector<Sector>& sectors, double lineMargin = 2.0) {
    QStringList problems;
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            bool nearLine = false;
            int discs = 0;
            int insideSector = -1;
            bool nearCircle = false;
            for (std::size_t s = 0; s < sectors.size() && !nearLine; ++s) {
                const Sector& sector = sectors[s];
                nearLine = distanceToSegment(x, y, sector.apex, sector.sideEnd) <= lineMargin ||
                           distanceToSegment(x, y, sector.apex, sector.rayEnd) <= lineMargin;
                const double d = std::hypot(x - sector.apex.x, y - sector.apex.y);
                if (d < sector.radius + 2.0) {
                    ++discs;
                }
                if (sector.contains(x, y)) {
                    if (d < sector.radius - 2.0) {
                        insideSector = static_cast<int>(s);
                    } else if (d < sector.radius + 2.0) {
                        nearCircle = true;
                    }
                }
            }
            if (nearLine || nearCircle || discs > 1) {
                continue;
            }
            const unsigned want = insideSector >= 0 ? sectors[insideSector].rgb : kWhiteRgb;
            const unsigned got = testing::ImageRgb(image, x, y);
            if (got != want) {
                if (++mismatches <= 5) {
                    problems << QStringLiteral("(%1, %2) is %3, expected %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(got, 6, 16, QLatin1Char('0'))
                                    .arg(want, 6, 16, QLatin1Char('0'));
                }
            }
        }
    }
    if (mismatches > 5) {
        problems << QStringLiteral("%1 mismatches in all").arg(mismatches);
    }
    return problems.join(QStringLiteral("; "));
}

// A thin line of the colour along the segment's middle part: across it (per column for a shallow
// segment, per row for a steep one) one pixel, or two side by side where a line drawn twice with
// other endpoints steps elsewhere. Points within `keepAway` of any of `avoid` (the circles and the
// other lines meeting at a vertex), within 6 pixels of the `crossing` segments, and outside the
// image are not looked at.
bool isThinLine(const QImage& image, Point a, Point b, unsigned rgb, const std::vector<Point>& avoid, double keepAway,
                QString* why, const std::vector<std::pair<Point, Point>>& crossing = {}) {
    const bool steep = std::abs(b.y - a.y) > std::abs(b.x - a.x);
    for (double t = 0.0; t <= 1.0; t += 0.01) {
        const double cx = double{a.x} + t * (double{b.x} - double{a.x});
        const double cy = double{a.y} + t * (double{b.y} - double{a.y});
        const auto tooClose = [&](Point p) { return std::hypot(cx - double{p.x}, cy - double{p.y}) < keepAway; };
        const auto crosses = [&](const std::pair<Point, Point>& other) {
            return distanceToSegment(cx, cy, other.first, other.second) < 6.0;
        };
        if (std::any_of(avoid.begin(), avoid.end(), tooClose) ||
            std::any_of(crossing.begin(), crossing.end(), crosses)) {
            continue;
        }
        const int ix = static_cast<int>(std::lround(cx));
        const int iy = static_cast<int>(std::lround(cy));
        if (ix < 4 || iy < 4 || ix >= image.width() - 4 || iy >= image.height() - 4) {
            continue;
        }
        QList<int> hits;
        for (int k = -3; k <= 3; ++k) {
            if (testing::ImageRgb(image, steep ? ix + k : ix, steep ? iy : iy + k) == rgb) {
                hits.push_back(k);
            }
        }
        if (hits.isEmpty() || hits.size() > 2 || hits.back() - hits.front() > 1) {
            *why = QStringLiteral("%1 pixels across the line at (%2, %3)").arg(hits.size()).arg(ix).arg(iy);
            return false;
        }
    }
    return true;
}

// No pixel of the colour within `reach` of the segment's middle part (10% to 90% of its length).
bool noneNear(const QImage& image, Point a, Point b, unsigned rgb, int reach, QString* why) {
    for (double t = 0.1; t <= 0.9; t += 0.005) {
        const int ix = static_cast<int>(std::lround(double{a.x} + t * (double{b.x} - double{a.x})));
        const int iy = static_cast<int>(std::lround(double{a.y} + t * (double{b.y} - double{a.y})));
        for (int y = std::max(iy - reach, 0); y <= std::min(iy + reach, image.height() - 1); ++y) {
            for (int x = std::max(ix - reach, 0); x <= std::min(ix + reach, image.width() - 1); ++x) {
                if (testing::ImageRgb(image, x, y) == rgb) {
                    *why = QStringLiteral("(%1, %2) still holds %3").arg(x).arg(y).arg(rgb, 6, 16, QLatin1Char('0'));
                    return false;
                }
            }
        }
    }
    return true;
}

int countRgb(const QImage& image, unsigned rgb) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += testing::ImageRgb(image, x, y) == rgb ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<geometry::Point>)

class WedgePaintingTest : public QObject {
    Q_OBJECT
private slots:
    // The start-up pentagon: each wedge's seed pixel holds its colour. (That the window starts with
    // this image is checked with the window, in tests/ui.)
    void startUpSeedsHoldTheirColours_data() {
        QTest::addColumn<int>("vertex");
        QTest::addColumn<int>("seedX");
        QTest::addColumn<int>("seedY");
        QTest::addColumn<unsigned>("rgb");
        QTest::newRow("A yellow") << 0 << 390 << 102 << 0xFFFF00U;
        QTest::newRow("B magenta") << 1 << 199 << 360 << 0xFF00FFU;
        QTest::newRow("C red") << 2 << 284 << 505 << 0xFF0000U;
        QTest::newRow("D cyan") << 3 << 558 << 494 << 0x00FFFFU;
        QTest::newRow("E green") << 4 << 647 << 241 << 0x00FF00U;
    }
    void startUpSeedsHoldTheirColours() {
        QFETCH(int, vertex);
        QFETCH(int, seedX);
        QFETCH(int, seedY);
        QFETCH(unsigned, rgb);
        const Figure figure = defaultWedgeFigure(5);
        render::DrawingSurface surface;
        render::PaintExteriorWedges(surface, figure.state, figure.captions);
        const geometry::Point apex = figure.state.vertex(vertex);
        const geometry::PixelPoint seed =
            geometry::FillSeed(apex, geometry::WedgeBisector(figure.state, vertex, geometry::WedgePlace::InPolygon));
        QCOMPARE(seed, (geometry::PixelPoint{seedX, seedY}));
        QCOMPARE(testing::ImageRgb(surface.image(), seedX, seedY), rgb);
    }

    // Whole-image check of what stays after PaintExteriorWedges: sectors in their colours, white
    // elsewhere (so no circle outline is left and nothing leaked), one-pixel black sides and
    // extensions.
    void polygonWedgesFillTheirSectorsOnly_data() {
        QTest::addColumn<int>("defaultCount");  // 0: use `vertices`
        QTest::addColumn<std::vector<Point>>("vertices");
        for (int n = 3; n <= 8; ++n) {
            QTest::addRow("default %d", n) << n << std::vector<Point>{};
        }
        // Vertex 2 is reflex (negative readout, radius 40); its sector lies inside the polygon.
        QTest::newRow("reflex vertex") << 0 << std::vector<Point>{{400, 100}, {200, 450}, {400, 330}, {600, 450}};
        // Vertex 0 sits 8 pixels from the left edge: its sector is cut by the edge, which bounds the fill.
        QTest::newRow("vertex near the edge") << 0 << std::vector<Point>{{8, 300}, {400, 60}, {400, 560}};
        // Vertices at half pixels.
        QTest::newRow("fractional vertices")
            << 0 << std::vector<Point>{{400.5F, 90.25F}, {180.75F, 420.5F}, {610.5F, 470.75F}};
    }
    void polygonWedgesFillTheirSectorsOnly() {
        QFETCH(int, defaultCount);
        QFETCH(std::vector<Point>, vertices);
        const Figure figure = defaultCount > 0 ? defaultWedgeFigure(defaultCount) : figureOf(vertices);
        render::DrawingSurface surface;
        render::PaintExteriorWedges(surface, figure.state, figure.captions);
        const QImage& image = surface.image();

        const QString problems = compareWithSectors(image, polygonSectors(figure));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        std::vector<Point> apexes;
        std::vector<std::pair<Point, Point>> lines;
        for (int i = 0; i < figure.n(); ++i) {
            apexes.push_back(figure.state.vertex(i));
            lines.emplace_back(figure.state.vertex(i), figure.state.vertex(i + 1));
            lines.emplace_back(figure.state.vertex(i), geometry::ExtensionPoint(figure.state, i));
        }
        const auto othersThan = [&lines](std::size_t index) {
            std::vector<std::pair<Point, Point>> others = lines;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(index));
            return others;
        };
        for (int i = 0; i < figure.n(); ++i) {
            const geometry::PixelPoint seed = geometry::FillSeed(
                figure.state.vertex(i), geometry::WedgeBisector(figure.state, i, geometry::WedgePlace::InPolygon));
            QCOMPARE(testing::ImageRgb(image, seed.x, seed.y), testing::WedgeRgb(i));
            QString why;
            const int row = 2 * i;
            QVERIFY2(isThinLine(image, figure.state.vertex(i), figure.state.vertex(i + 1), kBlackRgb, apexes, 45.0,
                                &why, othersThan(row)),
                     qPrintable(QStringLiteral("side %1: %2").arg(i).arg(why)));
            QVERIFY2(isThinLine(image, figure.state.vertex(i), geometry::ExtensionPoint(figure.state, i), kBlackRgb,
                                apexes, 45.0, &why, othersThan(row + 1)),
                     qPrintable(QStringLiteral("extension %1: %2").arg(i).arg(why)));
        }
        QVERIFY(surface.fillStyle() == render::FillStyle::Transparent);
        QCOMPARE(surface.fillColor() & 0xFFFFFFU, testing::WedgeRgb(figure.n() - 1));
    }

    // Vertex B (magenta) with its side and extension (nearly) on one straight line, where the seed
    // 10 pixels out lands on a black line pixel or just beside it.
    void seedOnOrBesideALine_data() {
        QTest::addColumn<std::vector<Point>>("vertices");
        QTest::addColumn<bool>("seedOnLine");
        QTest::addColumn<bool>("straight");
        QTest::addColumn<int>("readout");
        // Readout 0: the seed (410, 300) is a pixel of the line itself; the wedge stays uncoloured.
        QTest::newRow("straight, seed on the line")
            << std::vector<Point>{{200, 300}, {400, 300}, {600, 300}, {400, 500}} << true << true << 0;
        // Readout 0 with the line at y 300.5: the line's pixels round half up to row 301, the seed
        // rounds half to even to (410, 300), just above them, and the half disc above is coloured.
        QTest::newRow("straight, seed beside the line")
            << std::vector<Point>{{200, 300.5F}, {400, 300.5F}, {600, 300.5F}, {400, 500}} << false << true << 0;
        // Readout 3: both lines pass within a pixel of the seed, which lies on one of them.
        QTest::newRow("3 degrees, seed on a line")
            << std::vector<Point>{{200, 300}, {400, 300}, {599.73F, 289.53F}, {400, 500}} << true << false << 3;
        // Readout 12: the seed is clear of both lines and the narrow sector is coloured.
        QTest::newRow("12 degrees, seed clear")
            << std::vector<Point>{{200, 300}, {400, 300}, {595.63F, 258.42F}, {400, 500}} << false << false << 12;
    }
    void seedOnOrBesideALine() {
        QFETCH(std::vector<Point>, vertices);
        QFETCH(bool, seedOnLine);
        QFETCH(bool, straight);
        QFETCH(int, readout);
        const Figure figure = figureOf(vertices);
        QCOMPARE(geometry::parseCaption(figure.captions.rows[1].view()), readout);
        QCOMPARE(geometry::WedgeRadius(figure.captions, 1), 40);
        render::DrawingSurface surface;
        render::PaintExteriorWedges(surface, figure.state, figure.captions);
        const QImage& image = surface.image();
        const geometry::PixelPoint seed = geometry::FillSeed(
            figure.state.vertex(1), geometry::WedgeBisector(figure.state, 1, geometry::WedgePlace::InPolygon));
        const unsigned magenta = testing::WedgeRgb(1);
        QCOMPARE(testing::ImageRgb(image, seed.x, seed.y), seedOnLine ? kBlackRgb : magenta);
        if (seedOnLine) {
            QCOMPARE(countRgb(image, magenta), 0);
        } else if (straight) {
            const Point apex = figure.state.vertex(1);
            int onSeedSide = 0;
            for (int y = 250; y < 350; ++y) {
                for (int x = 350; x < 450; ++x) {
                    if (std::hypot(x - double{apex.x}, y - double{apex.y}) > 38.0 ||
                        std::abs(y - double{apex.y}) < 2.0) {
                        continue;
                    }
                    const bool seedSide = (y > apex.y) == (seed.y > apex.y);
                    QCOMPARE(testing::ImageRgb(image, x, y), seedSide ? magenta : kWhiteRgb);
                    onSeedSide += seedSide ? 1 : 0;
                }
            }
            QVERIFY(onSeedSide > 2000);
        } else {
            const QString problems = compareWithSectors(image, polygonSectors(figure));
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            QVERIFY(countRgb(image, magenta) > 50);
        }
    }

    // The outline is one pixel wide whatever width is in force, and that width is in force again
    // afterwards. Painting again without clearing changes nothing.
    void polygonWedgesIgnoreAndKeepTheDrawWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("3") << 3;
        QTest::newRow("25") << 25;
    }
    void polygonWedgesIgnoreAndKeepTheDrawWidth() {
        QFETCH(int, width);
        const Figure figure = defaultWedgeFigure(5);
        render::DrawingSurface thin;
        render::PaintExteriorWedges(thin, figure.state, figure.captions);

        render::DrawingSurface wide;
        wide.setDrawWidth(width);
        render::PaintExteriorWedges(wide, figure.state, figure.captions);
        QCOMPARE(wide.drawWidth(), width);
        QCOMPARE(wide.image(), thin.image());

        render::PaintExteriorWedges(wide, figure.state, figure.captions);
        QCOMPARE(wide.image(), thin.image());
    }

    // Black pixels already in the image inside a sector bound the fill: a chord across vertex A's
    // sector, 18 pixels out, leaves the part beyond it white.
    void blackPixelsInsideASectorBoundTheFill() {
        const Figure figure = defaultWedgeFigure(5);
        const Point apex = figure.state.vertex(0);
        const double bisector =
            geometry::WedgeBisector(figure.state, 0, geometry::WedgePlace::InPolygon) * geometry::kPi / 180.0;
        const double bx = std::cos(bisector);
        const double by = -std::sin(bisector);
        render::DrawingSurface surface;
        surface.line(double{apex.x} + 18 * bx - 20 * by, double{apex.y} + 18 * by + 20 * bx,
                     double{apex.x} + 18 * bx + 20 * by, double{apex.y} + 18 * by - 20 * bx, 0xFF000000U);
        render::PaintExteriorWedges(surface, figure.state, figure.captions);

        const Sector sector = polygonSectors(figure)[0];
        int near = 0;
        int beyond = 0;
        for (int y = 60; y < 140; ++y) {
            for (int x = 360; x < 440; ++x) {
                const double along = (x - double{apex.x}) * bx + (y - double{apex.y}) * by;
                const bool clearOfLines = distanceToSegment(x, y, sector.apex, sector.sideEnd) > 2.0 &&
                                          distanceToSegment(x, y, sector.apex, sector.rayEnd) > 2.0;
                if (!sector.contains(x, y) || !clearOfLines ||
                    std::hypot(x - double{apex.x}, y - double{apex.y}) > 28.0) {
                    continue;
                }
                if (along < 16.0) {
                    QCOMPARE(testing::ImageRgb(surface.image(), x, y), testing::WedgeRgb(0));
                    ++near;
                } else if (along > 20.0) {
                    QCOMPARE(testing::ImageRgb(surface.image(), x, y), kWhiteRgb);
                    ++beyond;
                }
            }
        }
        QVERIFY(near > 100 && beyond > 50);  // both parts were actually looked at
    }

    // A moved wedge leaves only its coloured sector: its black lines and circle are drawn over in
    // white. It is painted in one-pixel lines whatever width is in force, and that width stays.
    void movedWedgeLeavesOnlyTheSector_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("width");
        QTest::newRow("A, width 3") << 0 << 3;
        QTest::newRow("C, width 1") << 2 << 1;
        // The widest eraser: in this width the seed would lie inside the outline's black band.
        QTest::newRow("E, width 25") << 4 << 25;
    }
    void movedWedgeLeavesOnlyTheSector() {
        QFETCH(int, k);
        QFETCH(int, width);
        Figure figure = defaultWedgeFigure(5);
        geometry::BuildAngleFigure(figure.state, k);
        geometry::AngleFigureRow& row = figure.state.AngleFigure[k];
        // Drag the figure so that its apex lies at (423.5, 315.25), keeping its shape.
        const float dx = 423.5F - row.Apex.x;
        const float dy = 315.25F - row.Apex.y;
        for (Point* p : {&row.Apex, &row.SideEnd, &row.RayEnd}) {
            p->x += dx;
            p->y += dy;
        }
        render::DrawingSurface surface;
        surface.setDrawWidth(width);
        render::PaintMovedWedge(surface, figure.state, figure.captions, k);

        QCOMPARE(surface.drawWidth(), width);
        QVERIFY(surface.fillStyle() == render::FillStyle::Transparent);
        QCOMPARE(countRgb(surface.image(), kBlackRgb), 0);
        const Sector sector{row.Apex, row.SideEnd, row.RayEnd, geometry::WedgeRadius(figure.captions, k),
                            testing::WedgeRgb(k)};
        const QString problems = compareWithSectors(surface.image(), {sector});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        const geometry::PixelPoint seed =
            geometry::FillSeed(row.Apex, geometry::WedgeBisector(figure.state, k, geometry::WedgePlace::MovedFigure));
        QCOMPARE(testing::ImageRgb(surface.image(), seed.x, seed.y), testing::WedgeRgb(k));
    }

    // Dropped where it was built, a moved wedge draws a white band along its full side and ray,
    // over the polygon's black lines there.
    void movedWedgeWhitensItsLinesOverThePicture() {
        Figure figure = defaultWedgeFigure(5);
        render::DrawingSurface surface;
        render::PaintExteriorWedges(surface, figure.state, figure.captions);
        const int k = 1;
        geometry::BuildAngleFigure(figure.state, k);
        render::PaintMovedWedge(surface, figure.state, figure.captions, k);
        const geometry::AngleFigureRow& row = figure.state.AngleFigure[k];
        QString why;
        QVERIFY2(noneNear(surface.image(), row.Apex, row.SideEnd, kBlackRgb, 1, &why), qPrintable(why));
        QVERIFY2(noneNear(surface.image(), row.Apex, row.RayEnd, kBlackRgb, 1, &why), qPrintable(why));
        // The other vertices' lines are still black.
        QVERIFY2(isThinLine(surface.image(), figure.state.vertex(3), figure.state.vertex(4), kBlackRgb,
                            {figure.state.vertex(3), figure.state.vertex(4)}, 45.0, &why),
                 qPrintable(why));
        QCOMPARE(testing::ImageRgb(surface.image(), 199, 360), testing::WedgeRgb(k));
    }
};

EXTERIOR_ANGLES_TEST_MAIN(WedgePaintingTest)
#include "tst_wedge_painting.moc"
