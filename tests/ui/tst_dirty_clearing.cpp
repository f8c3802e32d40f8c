// The drawing surface restores only what was drawn since the last clear, and tells the screen only
// what it changed. Both shortcuts must be invisible: over long random drags the image must equal,
// pixel for pixel, a surface restored in full and repainted, every pixel that changed must lie in
// the region handed to the screen, and every pixel that changed over many moves, each taken by the
// screen, in the step area the undo history compares. The drags go through the window's own
// gestures (drags, the memo pen, nonClear), so this lives with the window's tests.

#include "tests/support/TestSupport.h"

#include "geometry/FigureState.h"
#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineF>
#include <QRegion>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// All 32 bits of every pixel (QImage's own comparison masks the alpha of RGB32 and goes pixel by
// pixel, too slow for a comparison at every move).
bool SameImage(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(a.width()) * 4U;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

QString FirstDifference(const QImage& actual, const QImage& expected) {
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("first difference at (%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xFFFFFFU, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFFU, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return QStringLiteral("no difference");
}

// The first pixel that differs between the two images and lies outside `region`, or (-1, -1). The
// region is in the area's pixels; the images may hold more device pixels for each of them (their
// device pixel ratio), and a rectangle covers every device pixel it overlaps.
QPoint ChangeOutside(const QImage& before, const QImage& after, const QRegion& region) {
    const double scale = after.devicePixelRatio();
    const auto deviceRect = [scale](const QRect& rect) {
        if (scale == 1.0) {
            return rect;
        }
        return QRect(
            QPoint(static_cast<int>(std::floor(rect.left() * scale)), static_cast<int>(std::floor(rect.top() * scale))),
            QPoint(static_cast<int>(std::ceil((rect.right() + 1) * scale)) - 1,
                   static_cast<int>(std::ceil((rect.bottom() + 1) * scale)) - 1));
    };
    const int width = after.width();
    const int height = after.height();
    std::vector<char> covered(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, static_cast<std::size_t>(width) * sizeof(QRgb)) == 0) {
            continue;
        }
        std::fill(covered.begin(), covered.end(), 0);
        for (const QRect& area : region) {
            const QRect rect = deviceRect(area);
            if (rect.top() <= y && y <= rect.bottom()) {
                std::fill(covered.begin() + std::max(rect.left(), 0),
                          covered.begin() + std::min(rect.right(), width - 1) + 1, 1);
            }
        }
        bool missed = false;
        for (int x = 0; x < width; ++x) {
            missed |= (a[x] != b[x]) & (covered[x] == 0);
        }
        for (int x = 0; missed && x < width; ++x) {
            if (a[x] != b[x] && covered[x] == 0) {
                return QPoint(x, y);
            }
        }
    }
    return QPoint(-1, -1);
}

// The chunks a mask names, as a region of the area's pixels.
QRegion MaskRegion(const render::DrawingSurface::Mask& mask) {
    std::vector<QRect> rects;
    for (int y = std::max(mask.top(), 0); y <= mask.bottom(); ++y) {
        render::DrawingSurface::Mask::forEachRun(
            mask.row(y), [&rects, y](int left, int right) { rects.emplace_back(QPoint(left, y), QPoint(right, y)); });
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

}  // namespace

class DirtyClearing : public QObject {
    Q_OBJECT

private slots:
    void longRandomDragMatchesFullClear_data();
    void longRandomDragMatchesFullClear();
    void clearAfterTrailsRestoresBackground();
    void overlayRepaintCoversItsLine_data();
    void overlayRepaintCoversItsLine();
    void overlayRepaintCoversItsArea();
};

void DirtyClearing::longRandomDragMatchesFullClear_data() {
    QTest::addColumn<int>("vertexCount");
    QTest::addColumn<bool>("background");  // pen strokes made part of the background first
    QTest::addColumn<bool>("outside");     // the vertex is dragged over and beyond an edge
    QTest::addColumn<bool>("trails");      // "nonClear" goes on and off during the drag
    QTest::addColumn<unsigned>("seed");

    QTest::newRow("triangle") << 3 << false << false << false << 11U;
    QTest::newRow("quadrilateral") << 4 << false << false << false << 12U;
    QTest::newRow("pentagon") << 5 << false << false << false << 13U;
    QTest::newRow("hexagon") << 6 << false << false << false << 14U;
    QTest::newRow("heptagon") << 7 << false << false << false << 15U;
    QTest::newRow("octagon") << 8 << false << false << false << 16U;
    QTest::newRow("pentagon over a background") << 5 << true << false << false << 21U;
    QTest::newRow("triangle over a background, partly outside") << 3 << true << true << false << 22U;
    QTest::newRow("octagon partly outside") << 8 << false << true << false << 23U;
    QTest::newRow("hexagon with trails") << 6 << false << false << true << 24U;
    QTest::newRow("heptagon over a background, trails, outside") << 7 << true << true << true << 25U;
}

void DirtyClearing::longRandomDragMatchesFullClear() {
    QFETCH(int, vertexCount);
    QFETCH(bool, background);
    QFETCH(bool, outside);
    QFETCH(bool, trails);
    QFETCH(unsigned, seed);

    testing::TestWindow window;
    window->Combo1->setCurrentIndex(ui::Form1::polygonIndex(vertexCount));
    window->Combo1_Click();
    QCOMPARE(window->state().VertexCount, vertexCount);
    render::DrawingSurface& surface = window->surface();

    // The reference is restored in full before every repaint.
    render::DrawingSurface reference(surface.deviceScale());
    auto repaintReference = [&](bool clearFirst) {
        if (clearFirst) {
            reference.clearAll();
        }
        render::PaintExteriorWedges(reference, window->state(), window->readoutCaptions());
    };
    repaintReference(true);
    QVERIFY2(SameImage(surface.image(), reference.image()),
             qPrintable(FirstDifference(surface.image(), reference.image())));

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> anywhere(20.0, 820.0);
    if (background) {
        window->Command3_Click();  // memo pen on
        const QRgb penColor = geometry::paletteColor(window->state().PenColor);
        reference.setDrawWidth(surface.drawWidth());
        for (int stroke = 0; stroke < 6; ++stroke) {
            float lastX = static_cast<float>(anywhere(random));
            float lastY = static_cast<float>(anywhere(random) * 0.75);
            window->gamen_MouseDown(1, lastX, lastY);
            for (int segment = 0; segment < 4; ++segment) {
                const auto x = static_cast<float>(anywhere(random));
                const auto y = static_cast<float>(anywhere(random) * 0.75);
                window->gamen_MouseMove(1, x, y);
                reference.line(lastX, lastY, x, y, penColor);
                lastX = x;
                lastY = y;
            }
            window->gamen_MouseUp(1, lastX, lastY);
        }
        window->Command3_Click();  // memo pen off
        QVERIFY2(SameImage(surface.image(), reference.image()),
                 qPrintable(FirstDifference(surface.image(), reference.image())));
        surface.setBackgroundFromImage();
        reference.setBackgroundFromImage();
    }

    // Take a vertex; in the "outside" rows it is first carried past the left or the bottom edge.
    const int k = static_cast<int>(random() % static_cast<unsigned>(vertexCount));
    const geometry::Point start = window->state().vertex(k);
    float x = start.x;
    float y = start.y;
    window->gamen_MouseDown(1, x, y);
    QCOMPARE(window->state().GrabbedVertex, k + 1);
    double homeX = static_cast<double>(start.x);
    double homeY = static_cast<double>(start.y);
    if (outside) {
        homeX = (seed % 2 == 0) ? -30.0 : 420.0;
        homeY = (seed % 2 == 0) ? 300.0 : 660.0;
    }
    window->gamen->takeChangedRegion();
    // A step of the undo history spans many moves; the screen takes each move's changes on its way.
    constexpr int kMovesPerStep = 37;
    surface.forgetStepArea();
    QImage atStep = surface.image().copy();

    std::uniform_real_distribution<double> step(-6.0, 6.0);
    const geometry::Point vertexAtPress = window->state().vertex(k);
    for (int move = 0; move < 800; ++move) {
        if (trails && move % 250 == 100) {
            window->Check3->setChecked(!window->Check3->isChecked());
        }
        // A random walk drawn back towards its home, in steps of an eighth of a pixel.
        const geometry::Point vertex = window->state().vertex(k);
        const double pullX = (homeX - static_cast<double>(vertex.x)) * 0.05;
        const double pullY = (homeY - static_cast<double>(vertex.y)) * 0.05;
        x += static_cast<float>(std::round((step(random) + pullX) * 8.0) / 8.0);
        y += static_cast<float>(std::round((step(random) + pullY) * 8.0) / 8.0);

        const QImage before = surface.image().copy();
        window->gamen_MouseMove(1, x, y);
        repaintReference(!window->Check3->isChecked());

        const QImage& after = surface.image();
        if (!SameImage(after, reference.image())) {
            QFAIL(qPrintable(QStringLiteral("move %1, vertex at (%2, %3): %4")
                                 .arg(move)
                                 .arg(static_cast<double>(window->state().VertexX[k]))
                                 .arg(static_cast<double>(window->state().VertexY[k]))
                                 .arg(FirstDifference(after, reference.image()))));
        }
        const QPoint missed = ChangeOutside(before, after, window->gamen->takeChangedRegion());
        if (missed != QPoint(-1, -1)) {
            QFAIL(qPrintable(QStringLiteral("move %1: pixel (%2, %3) changed outside the region given to the screen")
                                 .arg(move)
                                 .arg(missed.x())
                                 .arg(missed.y())));
        }
        if (move % kMovesPerStep == kMovesPerStep - 1) {
            const QPoint unrecorded = ChangeOutside(atStep, after, MaskRegion(surface.stepArea()));
            if (unrecorded != QPoint(-1, -1)) {
                QFAIL(qPrintable(QStringLiteral("move %1: pixel (%2, %3) changed since the last step outside its area")
                                     .arg(move)
                                     .arg(unrecorded.x())
                                     .arg(unrecorded.y())));
            }
            surface.forgetStepArea();
            atStep = after.copy();
        }
    }
    // The drag really went somewhere: the vertex moved, and in the "outside" rows it ended off the image.
    const geometry::Point end = window->state().vertex(k);
    QVERIFY(end.x != vertexAtPress.x || end.y != vertexAtPress.y);
    if (outside) {
        QVERIFY(end.x < 0.0F || end.y >= static_cast<float>(render::DrawingSurface::kHeight));
    }
}

// Trails pile up while "nonClear" is ticked; the first move with it unticked restores every pixel
// the trails touched, whichever way they went, and only the current figure is left.
void DirtyClearing::clearAfterTrailsRestoresBackground() {
    testing::TestWindow window;
    render::DrawingSurface& surface = window->surface();
    window->Check3->setChecked(true);
    const geometry::Point start = window->state().vertex(2);
    window->gamen_MouseDown(1, start.x, start.y);
    for (int move = 1; move <= 300; ++move) {
        const double angle = move * 0.05;
        window->gamen_MouseMove(1, static_cast<float>(static_cast<double>(start.x) + 260.0 * std::sin(angle)),
                                static_cast<float>(static_cast<double>(start.y) + 200.0 * std::sin(angle * 1.7)));
    }
    QVERIFY(!surface.dirtyBounds().isEmpty());
    window->Check3->setChecked(false);
    window->gamen_MouseMove(1, start.x, start.y);

    render::DrawingSurface reference(surface.deviceScale());
    render::PaintExteriorWedges(reference, window->state(), window->readoutCaptions());
    QVERIFY2(SameImage(surface.image(), reference.image()),
             qPrintable(FirstDifference(surface.image(), reference.image())));

    // A clear now leaves nothing but white, as a full restore does.
    surface.clear();
    QImage white(surface.image().size(), surface.image().format());
    white.fill(0xFFFFFFFFU);
    QVERIFY(SameImage(surface.image(), white));
    QVERIFY(surface.dirtyBounds().isEmpty());
}

// An overlay line that moves asks the drawing area to repaint what it covered: every pixel of the
// image within the margin of the segment lies in the region handed to the screen, and a long
// diagonal repaints a band along itself, not its bounding box.
void DirtyClearing::overlayRepaintCoversItsLine_data() {
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<double>("margin");
    QTest::newRow("short") << QLineF(100.5, 200.25, 140, 230) << 1.0;
    QTest::newRow("long diagonal") << QLineF(0, 0, 845, 629) << 2.0;
    QTest::newRow("steep, fractional") << QLineF(400.75, 5.5, 430.25, 620.5) << 1.5;
    QTest::newRow("level") << QLineF(10, 300, 830, 300) << 0.0;
    QTest::newRow("upright on the edge") << QLineF(845, 0, 845, 629) << 1.0;
    QTest::newRow("ends far outside") << QLineF(-1e6, 1e6, 1e6, -1e6 + 630) << 2.0;
    QTest::newRow("one point") << QLineF(300, 300, 300, 300) << 3.0;
}

void DirtyClearing::overlayRepaintCoversItsLine() {
    QFETCH(QLineF, segment);
    QFETCH(double, margin);
    testing::TestWindow window;
    ui::DrawingArea& area = *window->gamen;
    area.takeChangedRegion();
    QVERIFY(area.takeChangedRegion().isEmpty());
    area.updateLine(segment.x1(), segment.y1(), segment.x2(), segment.y2(), margin);
    const QRegion region = area.takeChangedRegion();
    QVERIFY(!region.isEmpty());

    const QPointF a = segment.p1();
    const QPointF ab = segment.p2() - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    int near = 0;
    for (int y = 0; y < render::DrawingSurface::kHeight; ++y) {
        for (int x = 0; x < render::DrawingSurface::kWidth; ++x) {
            const QPointF p(x + 0.5, y + 0.5);  // the pixel's centre
            const double t = length2 > 0.0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
            const QPointF d = p - (a + t * ab);
            if (std::hypot(d.x(), d.y()) <= margin + 0.5) {
                ++near;
                if (!region.contains(QPoint(x, y))) {
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) near the line is not repainted").arg(x).arg(y)));
                }
            }
        }
    }
    QVERIFY(near > 0);
    // Bands of 16 rows and runs of 16 columns around the line, far less than the whole area.
    qint64 repainted = 0;
    for (const QRect& rect : region) {
        repainted += qint64(rect.width()) * rect.height();
    }
    QVERIFY2(repainted <= qint64(near) * 40 + 4 * 16 * 16,
             qPrintable(QStringLiteral("%1 pixels repainted for %2 near the line").arg(repainted).arg(near)));
}

// An area to repaint comes back whole (widened to whole pixels), clamped to the image, once.
void DirtyClearing::overlayRepaintCoversItsArea() {
    testing::TestWindow window;
    ui::DrawingArea& area = *window->gamen;
    area.takeChangedRegion();
    area.updateArea(QRectF(-20.5, 600.25, 100, 100));
    const QRegion region = area.takeChangedRegion();
    QVERIFY((QRegion(0, 599, 81, 31) - region).isEmpty());  // x from -21.5 to 79.5, y 599.25 on
    QVERIFY(QRect(0, 0, 846, 630).contains(region.boundingRect()));
    QVERIFY(area.takeChangedRegion().isEmpty());
    area.updateArea(QRectF(2000, 2000, 10, 10));  // wholly outside
    QVERIFY(area.takeChangedRegion().isEmpty());
}

EXTERIOR_ANGLES_TEST_MAIN(DirtyClearing)
#include "tst_dirty_clearing.moc"
