// The wedges' repaint over what a move changed: after every move of a drag the image is pixel for
// pixel the whole repaint's on a fresh surface, at several device scales and over a background
// picture whose black strokes the fills stop at; the written area (what the screen is told) holds
// every pixel that changed and less than the whole repaint writes; anything else drawn in between
// makes the next repaint whole.
#include "render/WedgeRepaint.h"

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"

#include "tests/support/WedgeFigures.h"

#include <QtTest>

#include <vector>

namespace {

using Mask = render::DrawingSurface::Mask;
using Kind = render::WedgeRepaint::Kind;

struct Move {
    float dx;
    float dy;
};

using Figure = testing::WedgeFigure;
using testing::defaultWedgeFigure;

// What a drag of vertex k does to the figure.
void moveVertex(Figure& figure, int k, Move move) {
    geometry::FigureState& s = figure.state;
    s.VertexX[k] += move.dx;
    s.VertexY[k] += move.dy;
    s.VertexX[s.VertexCount] = s.VertexX[0];
    s.VertexY[s.VertexCount] = s.VertexY[0];
    geometry::ComputeExteriorAngles(s, figure.captions);
}

// A picture with black strokes across the figure (the fills stop at them) and a few colours.
QImage strokedPicture(double scale) {
    render::DrawingSurface painter(scale);
    painter.setDrawWidth(3);
    for (int i = 0; i < 12; ++i) {
        painter.line(40.0 + 70.0 * i, 0.0, 800.0 - 60.0 * i, 629.0, 0x000000U);
    }
    painter.setDrawWidth(1);
    for (int i = 0; i < 20; ++i) {
        painter.line(0.0, 15.0 + 31.0 * i, 845.0, 40.0 + 29.0 * i, i % 3 == 0 ? 0x000000U : 0x3060C0U);
    }
    return painter.image().copy();
}

QImage wholeRepaint(double scale, const QImage& background, const Figure& figure) {
    render::DrawingSurface fresh(scale);
    if (!background.isNull()) {
        fresh.setBackground(background);
        fresh.clear();
    }
    render::PaintExteriorWedges(fresh, figure.state, figure.captions);
    return fresh.image().copy();
}

int chunkCount(const Mask& mask) {
    int count = 0;
    for (int y = std::max(mask.top(), 0); y <= mask.bottom(); ++y) {
        count += static_cast<int>(qPopulationCount(mask.row(y)));
    }
    return count;
}

// The pixels that differ between two images of the same size lie in the marked chunks.
bool changesWithin(const QImage& before, const QImage& after, const Mask& mask, double scale, QPoint* outside) {
    for (int y = 0; y < after.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            if (a[x] != b[x]) {
                const int designX = std::min(static_cast<int>((x + 0.5) / scale), render::DrawingSurface::kWidth - 1);
                const int designY = std::min(static_cast<int>((y + 0.5) / scale), render::DrawingSurface::kHeight - 1);
                if ((mask.row(designY) & Mask::pixelBit(designX)) == 0U) {
                    *outside = {x, y};
                    return false;
                }
            }
        }
    }
    return true;
}

// What is drawn or changed between two repaints.
enum Change { Stroke, Background, Rescale, OtherCount };

}  // namespace

Q_DECLARE_METATYPE(std::vector<Move>)

class WedgeRepaintTest : public QObject {
    Q_OBJECT

private slots:
    void dragEqualsWholeRepaint_data();
    void dragEqualsWholeRepaint();
    void changeInBetweenRepaintsWhole_data();
    void changeInBetweenRepaintsWhole();
    void confinedDrawingKeepsTheOutside_data();
    void confinedDrawingKeepsTheOutside();
};

void WedgeRepaintTest::dragEqualsWholeRepaint_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("vertex");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<std::vector<Move>>("moves");
    const std::vector<Move> small{{3, 1}, {-2, 4}, {0.5F, -0.25F}, {7, 7}, {-11, 2}};
    // After a small first move, far enough to cross other wedges and sides, and out of the image
    // and back.
    const std::vector<Move> across{{2, -3}, {120, 40}, {150, 90}, {-60, 200}, {400, -500}, {-380, 470}, {-200, -80}};
    QTest::newRow("triangle, vertex 0") << 1.0 << 3 << 0 << false << small;
    QTest::newRow("pentagon, vertex 2, across") << 1.0 << 5 << 2 << false << across;
    QTest::newRow("octagon, last vertex, across") << 1.0 << 8 << 7 << false << across;
    QTest::newRow("hexagon, over a picture") << 1.0 << 6 << 3 << true << across;
    QTest::newRow("ratio 2, pentagon, across") << 2.0 << 5 << 1 << false << across;
    QTest::newRow("ratio 2, square over a picture") << 2.0 << 4 << 0 << true << small;
    QTest::newRow("ratio 1.5, heptagon, across") << 1.5 << 7 << 4 << true << across;
    QTest::newRow("ratio 0.75, pentagon, across") << 0.75 << 5 << 4 << false << across;
}

void WedgeRepaintTest::dragEqualsWholeRepaint() {
    QFETCH(double, scale);
    QFETCH(int, n);
    QFETCH(int, vertex);
    QFETCH(bool, picture);
    QFETCH(std::vector<Move>, moves);
    const QImage background = picture ? strokedPicture(scale) : QImage();
    Figure figure = defaultWedgeFigure(n);
    render::DrawingSurface surface(scale);
    if (picture) {
        QVERIFY(surface.setBackground(background));
    }
    render::WedgeRepaint repaint;
    QCOMPARE(repaint.repaint(surface, figure.state, figure.captions), Kind::Whole);
    QCOMPARE(surface.image(), wholeRepaint(scale, background, figure));
    surface.forgetWrittenArea();
    // What a whole repaint writes once the surface is settled: the last figure restored, the new one drawn.
    Mask wholeWritten;
    {
        render::DrawingSurface reference(scale);
        for (int settle = 0; settle < 2; ++settle) {
            reference.clear();
            render::PaintExteriorWedges(reference, figure.state, figure.captions);
            reference.forgetWrittenArea();
        }
        reference.clear();
        render::PaintExteriorWedges(reference, figure.state, figure.captions);
        wholeWritten = reference.writtenArea();
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const QImage before = surface.image().copy();
        moveVertex(figure, vertex, moves[i]);
        QCOMPARE(repaint.repaint(surface, figure.state, figure.captions), Kind::Partial);
        QVERIFY2(surface.image() == wholeRepaint(scale, background, figure), qPrintable(QString::number(i)));
        QPoint outside;
        QVERIFY2(changesWithin(before, surface.image(), surface.writtenArea(), scale, &outside),
                 qPrintable(QStringLiteral("move %1 changed (%2, %3) outside the written area")
                                .arg(i)
                                .arg(outside.x())
                                .arg(outside.y())));
        if (i == 0 && n >= 5 && scale >= 1.0) {
            // From five vertices on a small move leaves wedges and sides that it does not touch:
            // the screen is told less than a whole repaint writes. (Below ratio 1 the strokes' reach
            // of two design pixels is coarser than their pixels, and it may be told more.)
            QVERIFY2(chunkCount(surface.writtenArea()) < chunkCount(wholeWritten),
                     qPrintable(QStringLiteral("%1 chunks against %2")
                                    .arg(chunkCount(surface.writtenArea()))
                                    .arg(chunkCount(wholeWritten))));
        }
        surface.forgetWrittenArea();
    }
}

void WedgeRepaintTest::changeInBetweenRepaintsWhole_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("change");
    QTest::newRow("a memo stroke") << 1.0 << int{Stroke};
    QTest::newRow("a memo stroke at ratio 2") << 2.0 << int{Stroke};
    QTest::newRow("a background picture") << 1.0 << int{Background};
    QTest::newRow("another device scale") << 1.0 << int{Rescale};
    QTest::newRow("another vertex count") << 1.0 << int{OtherCount};
}

void WedgeRepaintTest::changeInBetweenRepaintsWhole() {
    QFETCH(double, scale);
    QFETCH(int, change);
    Figure figure = defaultWedgeFigure(5);
    render::DrawingSurface surface(scale);
    render::WedgeRepaint repaint;
    repaint.repaint(surface, figure.state, figure.captions);
    QImage background;
    switch (change) {
    case Stroke:
        // Across vertex 1's wedge: a partial repaint would keep it and stop the fill there.
        surface.setDrawWidth(5);
        surface.line(0.0, 0.0, 845.0, 629.0, 0x000000U);
        surface.setDrawWidth(1);
        break;
    case Background:
        background = strokedPicture(scale);
        surface.setBackground(background);
        break;
    case Rescale:
        scale = 2.0;
        surface.setDeviceScale(scale);
        break;
    case OtherCount:
        figure = defaultWedgeFigure(6);
        break;
    }
    moveVertex(figure, 1, {5, 3});
    QCOMPARE(repaint.repaint(surface, figure.state, figure.captions), Kind::Whole);
    QCOMPARE(surface.image(), wholeRepaint(scale, background, figure));
    moveVertex(figure, 1, {-4, 2});
    QCOMPARE(repaint.repaint(surface, figure.state, figure.captions), Kind::Partial);
    QCOMPARE(surface.image(), wholeRepaint(scale, background, figure));
}

void WedgeRepaintTest::confinedDrawingKeepsTheOutside_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("withinReach");
    QTest::newRow("within the reach") << 1.0 << true;
    QTest::newRow("within the reach at ratio 2") << 2.0 << true;
    QTest::newRow("beyond the reach") << 1.0 << false;
    QTest::newRow("beyond the reach at ratio 2") << 2.0 << false;
}

void WedgeRepaintTest::confinedDrawingKeepsTheOutside() {
    QFETCH(double, scale);
    QFETCH(bool, withinReach);
    render::DrawingSurface surface(scale);
    surface.setBackground(strokedPicture(scale));
    surface.clear();
    surface.circle(300.0, 300.0, 40.0, 0xFF0000U);
    const QImage before = surface.image().copy();
    Mask area;
    area.markRect(250, 350, 250, 350);
    Mask reach = area;
    reach.markRect(0, 629, 0, 845);
    if (!withinReach) {
        reach.clear();
        reach.markRect(250, 350, 0, 845);
    }
    surface.forgetWrittenArea();
    surface.beginConfined(area, reach);
    surface.line(0.0, 300.0, 845.0, 300.0, 0x00FF00U);  // across the whole width
    surface.line(300.0, 0.0, 300.0, 629.0, 0x0000FFU);  // down the whole height: beyond a narrow reach
    QCOMPARE(surface.endConfined(), withinReach);
    if (withinReach) {
        // Outside the area every pixel is what it was; inside, the circle is gone and the lines drawn.
        QPoint outside;
        QVERIFY(changesWithin(before, surface.image(), area, scale, &outside));
        QVERIFY(surface.writtenArea().within(area));
        const QPoint onLine = surface.devicePixel(320, 300);
        QCOMPARE(surface.image().pixel(onLine) & 0xFFFFFFU, 0x00FF00U);
        const QPoint onCircle = surface.devicePixel(340, 300 + 1);
        QCOMPARE(surface.image().pixel(onCircle), surface.background().pixel(onCircle));
    } else {
        // Nothing given back: the masks name all that was written, so a clear restores the background.
        QVERIFY(!surface.writtenArea().within(reach));
        surface.clear();
        QCOMPARE(surface.image(), surface.background());
    }
}

QTEST_GUILESS_MAIN(WedgeRepaintTest)
#include "tst_wedge_repaint.moc"
