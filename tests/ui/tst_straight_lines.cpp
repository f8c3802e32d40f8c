// The straight-line tool: its three states, the slot search over the boxes, the line colours and
// how it shares the slots with the rays of exterior-angle mode.
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

constexpr double kParked = 1000.0;

using testing::click;
using testing::moveHeld;
using testing::press;
using testing::release;

// Press at `from`, stretch half way, release at `to`.
void drawLine(testing::Form1Access form, QPoint from, QPoint to) {
    press(form, from);
    moveHeld(form, (from + to) / 2);
    release(form, to);
}

// The i-th of a set of short lines in the lower left of the drawing area.
QPoint lineStart(int i) { return QPoint(40 + 30 * i, 560); }
QPoint lineEnd(int i) { return QPoint(60 + 30 * i, 610); }

bool isParked(const ui::OverlayLine* line) { return line->x1() == kParked && line->x2() == kParked; }

void verifyLineRuns(const ui::OverlayLine* line, QPoint from, QPoint to) {
    QCOMPARE(line->x1(), double(from.x()));
    QCOMPARE(line->y1(), double(from.y()));
    QCOMPARE(line->x2(), double(to.x()));
    QCOMPARE(line->y2(), double(to.y()));
}

unsigned rgbOf(const ui::OverlayLine* line) { return line->color().rgb() & 0xFFFFFFU; }

// Bit i set: box "i + 1" ticked.
int tickedBoxes(const testing::Form1Access& form) {
    int mask = 0;
    for (int i = 0; i < 8; ++i) {
        mask |= form.Check1[i]->isChecked() ? 1 << i : 0;
    }
    return mask;
}

int enabledColourButtons(const testing::Form1Access& form) {
    int mask = 0;
    for (int i = 0; i < 5; ++i) {
        mask |= form.Option2[i]->isEnabled() ? 1 << i : 0;
    }
    return mask;
}

void verifyOff(const testing::Form1Access& form) {
    QCOMPARE(form.state().LineMode, geometry::Flag(0));
    QVERIFY(!ui::isBold(form.Command5));
}

void choosePolygon(testing::Form1Access form, int vertexCount) {
    form.Combo1->setFocus();
    while (form.state().VertexCount != vertexCount) {
        QTest::keyClick(form.Combo1, form.state().VertexCount < vertexCount ? Qt::Key_Down : Qt::Key_Up);
    }
}

}  // namespace

class StraightLinesTest : public QObject {
    Q_OBJECT
private slots:
    void offReadyStretchingReady();
    void waysOutOfReady_data();
    void waysOutOfReady();
    void slotSearch_data();
    void slotSearch();
    void eightLinesSwitchTheToolOff();
    void zeroLengthLineTakesItsSlot();
    void clearingABoxParksItsLine();
    void rightPressLeavesTheLines();
    void colourTable_data();
    void colourTable();
    void everySwitchOnStartsBlack();
    void raysHoldTheFirstSlots_data();
    void raysHoldTheFirstSlots();
    void clearingARayFreesItsSlot();
};

void StraightLinesTest::offReadyStretchingReady() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    verifyOff(form);
    QCOMPARE(enabledColourButtons(form), 0);

    click(form.Command5);  // off -> ready
    const geometry::FigureState& s = form.state();
    QCOMPARE(s.LineMode, geometry::Flag(1));
    QCOMPARE(s.LineDragging, geometry::Flag(0));
    QCOMPARE(s.LineSlot, std::int16_t(1));
    QCOMPARE(s.LineColor, geometry::PaletteIndex(0));
    QVERIFY(ui::isBold(form.Command5));
    QCOMPARE(enabledColourButtons(form), 0b11111);
    QVERIFY(form.Option2[3]->isChecked());
    for (QRadioButton* option : form.Option1) {
        QVERIFY(!option->isEnabled());
    }

    press(form, QPoint(100, 560));  // ready -> stretching: the line starts as a point
    QCOMPARE(s.LineDragging, geometry::Flag(1));
    verifyLineRuns(form.Line4[0], QPoint(100, 560), QPoint(100, 560));
    QCOMPARE(rgbOf(form.Line4[0]), 0x000000U);
    QVERIFY(!form.Check1[0]->isChecked());
    moveHeld(form, QPoint(150, 600));
    verifyLineRuns(form.Line4[0], QPoint(100, 560), QPoint(150, 600));
    QCOMPARE(form.state().VertexX[0], 400.0F);  // the polygon is not touched

    release(form, QPoint(160, 610));  // stretching -> ready, the release point ends the line
    verifyLineRuns(form.Line4[0], QPoint(100, 560), QPoint(160, 610));
    QVERIFY(form.Check1[0]->isChecked());
    QCOMPARE(s.LineDragging, geometry::Flag(0));
    QCOMPARE(s.LineSlot, std::int16_t(2));
    QCOMPARE(s.LineMode, geometry::Flag(1));
}

void StraightLinesTest::waysOutOfReady_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("lineKept");
    QTest::addColumn<int>("colourButtons");  // bit i: Option2(i) enabled afterwards
    QTest::newRow("直線 again") << "command5" << true << 0;
    QTest::newRow("メモ") << "command3" << true << 0b10000;   // 黄 keeps its enabled state
    QTest::newRow("外角") << "command7" << false << 0b11111;  // the colour buttons stay enabled
    QTest::newRow("初期画面") << "command1" << false << 0;
}

void StraightLinesTest::waysOutOfReady() {
    QFETCH(QString, way);
    QFETCH(bool, lineKept);
    QFETCH(int, colourButtons);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    // Boxes "1"…"5" ticked by hand, so the line goes into slot 6, beyond the pentagon's rays.
    for (std::size_t i = 0; i < 5; ++i) {
        click(form.Check1[i]);
    }
    click(form.Command5);
    QCOMPARE(form.state().LineSlot, std::int16_t(6));
    drawLine(form, lineStart(0), lineEnd(0));
    const std::int16_t slotAfter = form.state().LineSlot;
    QCOMPARE(slotAfter, std::int16_t(7));

    QPushButton* button = way == "command5"   ? form.Command5
                          : way == "command3" ? form.Command3
                          : way == "command7" ? form.Command7
                                              : form.Command1;
    click(button);
    verifyOff(form);
    QCOMPARE(enabledColourButtons(form), colourButtons);
    if (lineKept) {
        verifyLineRuns(form.Line4[5], lineStart(0), lineEnd(0));
        QVERIFY(form.Check1[5]->isChecked());
        QCOMPARE(form.state().LineSlot, slotAfter);
    } else {
        QVERIFY(isParked(form.Line4[5]));
        QCOMPARE(form.Line4[5]->y1(), double(lineStart(0).y()));
        QVERIFY(!form.Check1[5]->isChecked());
    }
    // Off means off: a press and release on the drawing area makes no line.
    const double x1Before = form.Line4[6]->x1();
    drawLine(form, QPoint(300, 580), QPoint(340, 600));
    QCOMPARE(form.Line4[6]->x1(), x1Before);
    QVERIFY(!form.Check1[6]->isChecked());
}

void StraightLinesTest::slotSearch_data() {
    QTest::addColumn<int>("ticked");    // boxes ticked by hand, bit i for box "i + 1"
    QTest::addColumn<int>("slot");      // slot of the first line, 0 if the tool stays off
    QTest::addColumn<int>("nextSlot");  // slot after the first line, 0 if that switches the tool off
    QTest::newRow("all free") << 0 << 1 << 2;
    QTest::newRow("1 by hand is passed over") << 0b1 << 2 << 3;
    QTest::newRow("1, 3") << 0b101 << 2 << 4;
    QTest::newRow("1-5") << 0b11111 << 6 << 7;
    // The search after a line runs over all eight boxes, the one at switch-on over six.
    QTest::newRow("2-6, then 7") << 0b111110 << 1 << 7;
    QTest::newRow("1-6, 7 and 8 free: stays off") << 0b111111 << 0 << 0;
    QTest::newRow("1-5 and 7") << 0b1011111 << 6 << 8;
    QTest::newRow("1-5, 7, 8: last free slot") << 0b11011111 << 6 << 0;
    QTest::newRow("7, 8 only") << 0b11000000 << 1 << 2;
}

void StraightLinesTest::slotSearch() {
    QFETCH(int, ticked);
    QFETCH(int, slot);
    QFETCH(int, nextSlot);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    for (int i = 0; i < 8; ++i) {
        if ((ticked & (1 << i)) != 0) {
            click(form.Check1[i]);
        }
    }
    QCOMPARE(tickedBoxes(form), ticked);

    click(form.Command5);
    if (slot == 0) {
        verifyOff(form);
        QCOMPARE(form.state().LineSlot, std::int16_t(0));
        QCOMPARE(enabledColourButtons(form), 0);
        return;
    }
    QCOMPARE(form.state().LineSlot, std::int16_t(slot));
    drawLine(form, lineStart(0), lineEnd(0));
    verifyLineRuns(form.Line4[slot - 1], lineStart(0), lineEnd(0));
    QCOMPARE(tickedBoxes(form), ticked | 1 << (slot - 1));
    QCOMPARE(form.state().LineSlot, std::int16_t(nextSlot));
    QCOMPARE(form.state().LineMode, geometry::Flag(nextSlot == 0 ? 0 : 1));
    // Boxes ticked by hand hold no line: their objects stay parked.
    for (int i = 0; i < 8; ++i) {
        if ((ticked & (1 << i)) != 0) {
            QVERIFY(isParked(form.Line4[i]));
        }
    }
}

void StraightLinesTest::eightLinesSwitchTheToolOff() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command5);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(form.state().LineMode, geometry::Flag(1));
        QCOMPARE(form.state().LineSlot, std::int16_t(i + 1));
        drawLine(form, lineStart(i), lineEnd(i));
    }
    verifyOff(form);
    QCOMPARE(enabledColourButtons(form), 0);
    QCOMPARE(form.state().LineSlot, std::int16_t(0));
    QCOMPARE(tickedBoxes(form), 0xFF);
    for (int i = 0; i < 8; ++i) {
        verifyLineRuns(form.Line4[i], lineStart(i), lineEnd(i));
    }
    click(form.Command5);  // every box taken: the tool does not come on again
    verifyOff(form);
}

void StraightLinesTest::zeroLengthLineTakesItsSlot() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command5);
    press(form, QPoint(500, 580));
    release(form, QPoint(500, 580));
    verifyLineRuns(form.Line4[0], QPoint(500, 580), QPoint(500, 580));
    QVERIFY(form.Check1[0]->isChecked());
    QCOMPARE(form.state().LineSlot, std::int16_t(2));
}

void StraightLinesTest::clearingABoxParksItsLine() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command5);
    drawLine(form, lineStart(0), lineEnd(0));
    drawLine(form, lineStart(1), lineEnd(1));
    QCOMPARE(form.state().LineSlot, std::int16_t(3));

    click(form.Check1[0]);
    QVERIFY(!form.Check1[0]->isChecked());
    QVERIFY(isParked(form.Line4[0]));
    QCOMPARE(form.Line4[0]->y1(), double(lineStart(0).y()));
    QCOMPARE(form.Line4[0]->y2(), double(lineEnd(0).y()));
    verifyLineRuns(form.Line4[1], lineStart(1), lineEnd(1));
    // The freed slot is used after the next line is finished, not for it.
    QCOMPARE(form.state().LineSlot, std::int16_t(3));
    drawLine(form, lineStart(2), lineEnd(2));
    verifyLineRuns(form.Line4[2], lineStart(2), lineEnd(2));
    QCOMPARE(form.state().LineSlot, std::int16_t(1));
    drawLine(form, lineStart(3), lineEnd(3));
    verifyLineRuns(form.Line4[0], lineStart(3), lineEnd(3));
    QCOMPARE(form.state().LineSlot, std::int16_t(4));
}

void StraightLinesTest::rightPressLeavesTheLines() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command5);
    drawLine(form, lineStart(0), lineEnd(0));
    click(form.Command3);  // a red stroke for the right press to clear
    press(form, QPoint(600, 560));
    moveHeld(form, QPoint(700, 560));
    release(form, QPoint(700, 560));
    QCOMPARE(testing::PixelRgb(form, 650, 560), 0xFF0000U);
    click(form.Command5);
    QCOMPARE(form.state().LineSlot, std::int16_t(2));

    press(form, QPoint(300, 300), Qt::RightButton);
    release(form, QPoint(300, 300), Qt::RightButton);
    QCOMPARE(testing::PixelRgb(form, 650, 560), 0xFFFFFFU);
    QCOMPARE(testing::PixelRgb(form, 390, 102), 0xFFFF00U);  // the wedges are painted again
    verifyLineRuns(form.Line4[0], lineStart(0), lineEnd(0));
    QCOMPARE(form.state().LineMode, geometry::Flag(1));
    QCOMPARE(form.state().LineDragging, geometry::Flag(0));
    QCOMPARE(tickedBoxes(form), 0b1);
    QCOMPARE(form.state().LineSlot, std::int16_t(2));
}

void StraightLinesTest::colourTable_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("lineColor");
    QTest::addColumn<unsigned>("rgb");
    QTest::newRow("0 赤") << 0 << 12 << 0xFF0000U;
    QTest::newRow("1 緑") << 1 << 10 << 0x00FF00U;
    QTest::newRow("2 青") << 2 << 9 << 0x0000FFU;
    QTest::newRow("3 黒") << 3 << 0 << 0x000000U;  // already selected: black from switching on
    QTest::newRow("4 黄") << 4 << 14 << 0xFFFF00U;
}

void StraightLinesTest::colourTable() {
    QFETCH(int, index);
    QFETCH(int, lineColor);
    QFETCH(unsigned, rgb);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command5);
    click(form.Option2[index]);
    QCOMPARE(form.state().LineColor, geometry::PaletteIndex(lineColor));
    drawLine(form, lineStart(0), lineEnd(0));
    drawLine(form, lineStart(1), lineEnd(1));
    QCOMPARE(rgbOf(form.Line4[0]), rgb);
    QCOMPARE(rgbOf(form.Line4[1]), rgb);  // the colour holds until another is chosen
}

void StraightLinesTest::everySwitchOnStartsBlack() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command5);
    click(form.Option2[0]);
    drawLine(form, lineStart(0), lineEnd(0));
    QCOMPARE(rgbOf(form.Line4[0]), 0xFF0000U);
    click(form.Command5);
    click(form.Command5);
    QVERIFY(form.Option2[3]->isChecked());
    drawLine(form, lineStart(1), lineEnd(1));
    QCOMPARE(rgbOf(form.Line4[1]), 0x000000U);
    QCOMPARE(rgbOf(form.Line4[0]), 0xFF0000U);  // finished lines keep their colour

    // Entering exterior-angle mode leaves the colour buttons enabled with the tool off; a colour
    // chosen then is replaced by black when the tool next comes on.
    click(form.Command7);
    verifyOff(form);
    click(form.Option2[2]);
    QCOMPARE(form.state().LineColor, geometry::PaletteIndex(9));
    click(form.Command5);
    QCOMPARE(form.state().LineColor, geometry::PaletteIndex(0));
    QCOMPARE(form.state().LineSlot, std::int16_t(6));
    drawLine(form, lineStart(2), lineEnd(2));
    QCOMPARE(rgbOf(form.Line4[5]), 0x000000U);
}

void StraightLinesTest::raysHoldTheFirstSlots_data() {
    QTest::addColumn<int>("vertexCount");
    QTest::addColumn<int>("slot");  // slot of the first line, 0 if the tool cannot come on
    QTest::newRow("triangle") << 3 << 4;
    QTest::newRow("quadrilateral") << 4 << 5;
    QTest::newRow("pentagon") << 5 << 6;
    QTest::newRow("hexagon: six rays fill boxes 1-6") << 6 << 0;
    QTest::newRow("octagon") << 8 << 0;
}

void StraightLinesTest::raysHoldTheFirstSlots() {
    QFETCH(int, vertexCount);
    QFETCH(int, slot);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    choosePolygon(form, vertexCount);
    click(form.Command7);
    QCOMPARE(tickedBoxes(form), (1 << vertexCount) - 1);

    click(form.Command5);
    if (slot == 0) {
        verifyOff(form);
        QVERIFY(ui::isBold(form.Command7));
        return;
    }
    QCOMPARE(form.state().LineSlot, std::int16_t(slot));
    QVERIFY(!ui::isBold(form.Command7));
    drawLine(form, lineStart(0), lineEnd(0));
    verifyLineRuns(form.Line4[slot - 1], lineStart(0), lineEnd(0));
    // The rays are where they were.
    for (int i = 0; i < vertexCount; ++i) {
        const geometry::AngleFigureRow& figure = form.state().AngleFigure[i];
        QCOMPARE(form.Line4[i]->x2(), double(figure.RayEnd.x));
        QCOMPARE(rgbOf(form.Line4[i]), 0xFF0000U);
    }
}

void StraightLinesTest::clearingARayFreesItsSlot() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    choosePolygon(form, 6);
    click(form.Command7);
    click(form.Check1[2]);  // the ray of vertex C goes
    QVERIFY(isParked(form.Line4[2]));
    verifyLineRuns(form.Line4[3], QPoint(275, 500), QPoint(350, 650));  // the others stay

    click(form.Command5);
    QCOMPARE(form.state().LineSlot, std::int16_t(3));
    drawLine(form, lineStart(0), lineEnd(0));
    verifyLineRuns(form.Line4[2], lineStart(0), lineEnd(0));
    QCOMPARE(rgbOf(form.Line4[2]), 0x000000U);
    QCOMPARE(form.state().LineSlot, std::int16_t(7));
}

EXTERIOR_ANGLES_TEST_MAIN(StraightLinesTest)
#include "tst_straight_lines.moc"
