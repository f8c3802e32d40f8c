// The state record and the default figures: what the record holds before start-up, and which rows a
// load writes (the record after the window's start-up is checked with the window, in tests/ui).
#include "geometry/FigureState.h"

#include <QList>
#include <QPointF>
#include <QtTest>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using geometry::FigureState;
using geometry::kRowCount;

namespace {

// Exactly representable in binary, so the value survives the widening to double in Row. It is
// neither zero nor a default coordinate, which lets a skipped row be told from one that was
// cleared or loaded.
constexpr float kUntouched = -7.25F;  // a value no load writes

// A record whose vertex tables hold kUntouched everywhere, to see which rows a load writes.
FigureState MarkedState(int vertexCount) {
    FigureState state;
    // The count must fit in 16 bits to survive the cast; the largest one tested, 32767, just does.
    state.VertexCount = static_cast<std::int16_t>(vertexCount);
    state.VertexX.fill(kUntouched);
    state.VertexY.fill(kUntouched);
    return state;
}

QPointF Row(const FigureState& state, int row) {
    return {static_cast<double>(state.VertexX[row]), static_cast<double>(state.VertexY[row])};
}

// Both ends are included, so Rows(state, 0, n) gives n + 1 points, the closing row among them. The
// caller keeps the rows inside the tables.
QList<QPointF> Rows(const FigureState& state, int from, int to) {
    QList<QPointF> rows;
    for (int row = from; row <= to; ++row) {
        rows.append(Row(state, row));
    }
    return rows;
}

}  // namespace

// Each test builds its own records, so the tests share nothing and may run in any order. Qt runs a
// slot ending in _data first and then calls its partner once for each row; a failing QCOMPARE or
// QVERIFY leaves the function at once.
class FigureStateTest : public QObject {
    Q_OBJECT
private slots:
    void everyFieldIsZeroBeforeStartUp() {
        // Left without an initialiser on purpose: the zeros have to come from the type's own
        // defaults, and FigureState{} would hide a field that lacks one.
        const FigureState state;
        QCOMPARE(state.VertexCount, 0);
        for (std::size_t row = 0; row < kRowCount; ++row) {
            QCOMPARE(state.VertexX[row], 0.0F);
            QCOMPARE(state.VertexY[row], 0.0F);
            QCOMPARE(state.ForwardAngle[row], 0.0);
            QCOMPARE(state.BackwardAngle[row], 0.0);
            const geometry::AngleFigureRow& figure = state.AngleFigure[row];
            for (const geometry::Point& point : {figure.Apex, figure.SideEnd, figure.RayEnd}) {
                QCOMPARE(point, geometry::Point{});
            }
        }
        // The braces refuse a narrowing conversion, so a field changed to a floating type stops
        // the build here instead of being cut to a whole number. A new field is covered only once
        // it is added to this list.
        const int tools[] = {state.MemoMode,  state.PenDown,       state.LineMode,          state.LineDragging,
                             state.LineSlot,  state.GrabbedVertex, state.PenColor,          state.LineColor,
                             state.GridShown, state.ExteriorMode,  state.AngleReadoutShown, state.TotalReadoutShown};
        for (int value : tools) {
            QCOMPARE(value, 0);
        }
        QCOMPARE(state.LastX, 0.0F);
        QCOMPARE(state.LastY, 0.0F);
    }

    // Each figure is the one before with a single vertex put in, often in the middle: the pentagon
    // gains (200, 350) as row 1 and pushes the later rows down. That is why every count has its
    // complete list.
    void loadsTheDefaultFigure_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<QPointF>>("figure");  // rows 0..n, the closing row last
        QTest::newRow("triangle") << 3 << QList<QPointF>{{400, 100}, {275, 500}, {550, 500}, {400, 100}};
        QTest::newRow("quadrilateral") << 4
                                       << QList<QPointF>{{400, 100}, {275, 500}, {550, 500}, {650, 250}, {400, 100}};
        QTest::newRow("pentagon") << 5 << QList<QPointF>{{400, 100}, {200, 350}, {275, 500},
                                                         {550, 500}, {650, 250}, {400, 100}};
        QTest::newRow("hexagon") << 6 << QList<QPointF>{{400, 100}, {250, 200}, {200, 350}, {275, 500},
                                                        {550, 500}, {650, 250}, {400, 100}};
        QTest::newRow("heptagon") << 7 << QList<QPointF>{{400, 100}, {250, 200}, {200, 350}, {275, 500},
                                                         {550, 500}, {675, 400}, {650, 250}, {400, 100}};
        QTest::newRow("octagon") << 8 << QList<QPointF>{{400, 100}, {250, 200}, {200, 350}, {275, 500}, {550, 500},
                                                        {675, 400}, {650, 250}, {550, 125}, {400, 100}};
    }
    void loadsTheDefaultFigure() {
        QFETCH(int, n);
        QFETCH(QList<QPointF>, figure);
        FigureState state = MarkedState(n);
        geometry::LoadDefaultPolygon(state);
        QCOMPARE(Rows(state, 0, n), figure);
        // For the triangle this starts at row 4, the first row past the closing one.
        for (int row = n + 1; row < kRowCount; ++row) {
            QCOMPARE(Row(state, row), QPointF(kUntouched, kUntouched));
        }
        // The load reads the count to choose the figure and must leave it as it was.
        QCOMPARE(state.VertexCount, n);
    }

    // Rows above the triangle keep the octagon loaded before; only rows 0..3 are written.
    void triangleAfterOctagonKeepsTheHigherRows() {
        FigureState state;
        state.VertexCount = 8;
        geometry::LoadDefaultPolygon(state);
        state.VertexCount = 3;
        geometry::LoadDefaultPolygon(state);
        // Row 3 held the octagon's (275, 500) and is now the triangle's closing row. The first
        // (550, 500) is the triangle's row 2, the second is the octagon's own row 4, left
        // standing.
        const QList<QPointF> expected = {{400, 100}, {275, 500}, {550, 500}, {400, 100}, {550, 500},
                                         {675, 400}, {650, 250}, {550, 125}, {400, 100}};
        QCOMPARE(Rows(state, 0, 8), expected);
    }

    // A drag leaves fractional coordinates and a moved closing row; loading the same figure again
    // puts back whole numbers and a closing row equal to row 0.
    void reloadDiscardsDrags() {
        FigureState state;
        state.VertexCount = 5;
        geometry::LoadDefaultPolygon(state);
        const QList<QPointF> loaded = Rows(state, 0, 5);
        // Both offsets are exact in binary and leave no coordinate whole: row 0 goes from (400,
        // 100) to (412.375, 99.5). A row that the reload missed would therefore show up below.
        for (std::size_t row = 0; row <= 5; ++row) {
            state.VertexX[row] += 12.375F;
            state.VertexY[row] -= 0.5F;
        }
        geometry::LoadDefaultPolygon(state);
        QCOMPARE(Rows(state, 0, 5), loaded);
        QCOMPARE(Row(state, 5), Row(state, 0));
        for (const QPointF& point : loaded) {
            QCOMPARE(point.x(), std::floor(point.x()));
            QCOMPARE(point.y(), std::floor(point.y()));
        }
    }

    // The accepted counts are 3 to 8, so 2 and 9 test both edges. Used unchecked as a row limit,
    // 32767 would run far past the tables.
    void outOfRangeCountWritesNothing_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("0, before start-up") << 0;
        QTest::newRow("2, just below the triangle") << 2;
        QTest::newRow("9, just above the octagon") << 9;
        QTest::newRow("negative") << -3;
        QTest::newRow("largest 16-bit") << 32767;
    }
    void outOfRangeCountWritesNothing() {
        QFETCH(int, n);
        FigureState state = MarkedState(n);
        geometry::LoadDefaultPolygon(state);
        for (int row = 0; row < kRowCount; ++row) {
            QCOMPARE(Row(state, row), QPointF(kUntouched, kUntouched));
        }
        // Comparing whole records also catches a load that replaced the bad count with a valid
        // one.
        QCOMPARE(state, MarkedState(n));  // nor anything else of the record
    }

    // Two records are equal exactly when every field is: a change to any one of them, in any row,
    // makes them differ.
    void equalityLooksAtEveryField() {
        FigureState base;
        base.VertexCount = 5;
        geometry::LoadDefaultPolygon(base);
        // Each change must give a value different from the pentagon's record. Row 8 lies beyond
        // the pentagon's rows 0..5, so unused rows count too, and 1e-9 shows that angles are
        // compared without tolerance. A new field needs its own entry.
        const std::vector<std::pair<const char*, std::function<void(FigureState&)>>> changes = {
            {"VertexCount", [](FigureState& s) { s.VertexCount = 6; }},
            {"VertexX", [](FigureState& s) { s.VertexX[8] = 1.0F; }},
            {"VertexY", [](FigureState& s) { s.VertexY[3] += 0.25F; }},
            {"ForwardAngle", [](FigureState& s) { s.ForwardAngle[8] = 1e-9; }},
            {"BackwardAngle", [](FigureState& s) { s.BackwardAngle[0] = 90.0; }},
            {"AngleFigure Apex", [](FigureState& s) { s.AngleFigure[7].Apex.y = 2.0F; }},
            {"AngleFigure SideEnd", [](FigureState& s) { s.AngleFigure[0].SideEnd.x = -1.0F; }},
            {"AngleFigure RayEnd", [](FigureState& s) { s.AngleFigure[4].RayEnd.y = 3.0F; }},
            {"MemoMode", [](FigureState& s) { s.MemoMode = 1; }},
            {"PenDown", [](FigureState& s) { s.PenDown = 1; }},
            {"LineMode", [](FigureState& s) { s.LineMode = 1; }},
            {"LineDragging", [](FigureState& s) { s.LineDragging = 1; }},
            {"LineSlot", [](FigureState& s) { s.LineSlot = 8; }},
            {"GrabbedVertex", [](FigureState& s) { s.GrabbedVertex = 2; }},
            {"PenColor", [](FigureState& s) { s.PenColor = 12; }},
            {"LineColor", [](FigureState& s) { s.LineColor = 9; }},
            {"GridShown", [](FigureState& s) { s.GridShown = 1; }},
            {"ExteriorMode", [](FigureState& s) { s.ExteriorMode = 1; }},
            {"AngleReadoutShown", [](FigureState& s) { s.AngleReadoutShown = 1; }},
            {"TotalReadoutShown", [](FigureState& s) { s.TotalReadoutShown = 1; }},
            {"LastX", [](FigureState& s) { s.LastX = 0.5F; }},
            {"LastY", [](FigureState& s) { s.LastY = -0.5F; }},
        };
        const FigureState copy = base;
        QVERIFY(copy == base && !(copy != base));
        for (const auto& [name, change] : changes) {
            // A fresh copy each time, since changes that piled up would let the first difference
            // hide a field that equality ignores.
            FigureState changed = base;
            change(changed);
            QVERIFY2(changed != base && !(changed == base), name);
        }
        // Numbers compare as numbers: a zero of either sign is the same position.
        FigureState negativeZero = base;
        // The two zeros differ in their sign bit, so a comparison of raw bytes would fail here.
        negativeZero.LastX = -0.0F;
        QCOMPARE(negativeZero, base);
    }

    // Indexes wrap round 16 entries in both directions. A plain % 16 would not do for negative
    // ones, as -1 % 16 is -1 in C++, not 15. The colours are 0xRRGGBB with the top byte clear.
    void paletteFoldsOutOfRangeIndexes() {
        QCOMPARE(geometry::paletteColor(geometry::kRed), 0xFF0000U);
        QCOMPARE(geometry::paletteColor(geometry::kWhite), 0xFFFFFFU);
        QCOMPARE(geometry::paletteColor(16), geometry::paletteColor(0));
        QCOMPARE(geometry::paletteColor(-1), geometry::paletteColor(15));
    }
};

// No application object is created, so tests added here cannot rely on one. The moc include has to
// follow because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(FigureStateTest)
#include "tst_figure_state.moc"
