// The memo pen and the erasers: what a stroke leaves in the image, the pen table, the eraser circle
// and the one exclusive group of all seventeen option buttons.
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>

namespace {

using testing::click;
using testing::hover;
using testing::moveHeld;
using testing::press;
using testing::release;

void stroke(testing::Form1Access form, const QList<QPointF>& points) {
    press(form, points.front());
    for (qsizetype i = 1; i < points.size(); ++i) {
        moveHeld(form, points[i]);
    }
    release(form, points.back());
}

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// Fixture: paints a black rectangle into the image in one-pixel lines, leaving the draw width as
// it was (the pen state is not the test's to change).
void paintBlack(testing::Form1Access form, QRect area) {
    render::DrawingSurface& surface = form.surface();
    const int width = surface.drawWidth();
    surface.setDrawWidth(1);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        surface.line(area.left(), y, area.right(), y, 0x000000);
    }
    surface.setDrawWidth(width);
}

// Pixels of column x, rows top..bottom, holding colour rgb.
int countInColumn(testing::Form1Access form, int x, int top, int bottom, unsigned rgb) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        count += testing::PixelRgb(form, x, y) == rgb ? 1 : 0;
    }
    return count;
}

QStringList checkedOptions(const testing::Form1Access& form) {
    QStringList names;
    for (QRadioButton* option : form.Option1) {
        if (option->isChecked()) {
            names << option->objectName();
        }
    }
    for (QRadioButton* option : form.Option2) {
        if (option->isChecked()) {
            names << option->objectName();
        }
    }
    return names;
}

void verifyThinRedPen(testing::Form1Access form) {
    QCOMPARE(form.state().MemoMode, geometry::Flag(1));
    QCOMPARE(form.state().PenColor, geometry::PaletteIndex(12));
    QCOMPARE(form.surface().drawWidth(), 3);
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option1_0")});
    QVERIFY(!form.Shape1->isVisible());
}

}  // namespace

class MemoPenTest : public QObject {
    Q_OBJECT
private slots:
    void pressAndReleaseDrawNothing();
    void strokeLeavesPenColourAlongItsSegmentsOnly();
    void penTable_data();
    void penTable();
    void farEndpointStrokeLandsOnItsLine_data();
    void farEndpointStrokeLandsOnItsLine();
    void eraserLeavesWhiteBandThroughWedge();
    void switchingOnGivesThinRedPen_data();
    void switchingOnGivesThinRedPen();
    void eraserCircleFollowsThePointer();
    void yellowLineColourStaysUsableFromTheLineTool();
    void seventeenOptionsFormOneGroup();
};

void MemoPenTest::pressAndReleaseDrawNothing() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command3);
    const QImage before = form.surface().image();
    press(form, QPointF(500, 580));
    release(form, QPointF(500, 580));
    QCOMPARE(form.surface().image(), before);
    // A release away from the press draws no final segment either.
    press(form, QPointF(500, 580));
    release(form, QPointF(700, 600));
    QCOMPARE(form.surface().image(), before);
    QCOMPARE(form.state().PenDown, geometry::Flag(0));
}

void MemoPenTest::strokeLeavesPenColourAlongItsSegmentsOnly() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command3);
    const QImage before = form.surface().image();
    const QPointF a(450, 560), b(600, 600), c(800, 560);
    stroke(form, {a, b, c});
    const QImage after = form.surface().image();

    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y)) {
                continue;
            }
            ++changed;
            const QPointF p(x, y);
            const double d = std::min(distanceToSegment(p, a, b), distanceToSegment(p, b, c));
            QVERIFY2(d <= 3 / 2.0 + 1.0,
                     qPrintable(QStringLiteral("(%1, %2) is %3 off the stroke").arg(x).arg(y).arg(d)));
            QCOMPARE(after.pixel(x, y) & 0xFFFFFFU, 0xFF0000U);
        }
    }
    // Both segments are drawn their whole length: a chain of straight lines through the pointer positions.
    for (double t = 0; t <= 1.0; t += 0.05) {
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}}) {
            const QPointF p = from + t * (to - from);
            QCOMPARE(testing::PixelRgb(form, qRound(p.x()), qRound(p.y())), 0xFF0000U);
        }
    }
    QVERIFY(changed > 3 * 300);
}

void MemoPenTest::penTable_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("penColor");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("eraser");
    QTest::newRow("0 thin 赤") << 0 << 12 << 3 << false;  // already selected: values from switching on
    QTest::newRow("1 thin 黄") << 1 << 14 << 3 << false;
    QTest::newRow("2 thin 青") << 2 << 9 << 3 << false;
    QTest::newRow("3 thin 消しゴム") << 3 << 15 << 15 << true;
    QTest::newRow("4 thick 赤") << 4 << 12 << 6 << false;
    QTest::newRow("5 thick 黄") << 5 << 14 << 6 << false;
    QTest::newRow("6 thick 青") << 6 << 9 << 6 << false;
    QTest::newRow("7 thick 消しゴム") << 7 << 15 << 25 << true;
    QTest::newRow("8 thin 緑") << 8 << 10 << 3 << false;
    QTest::newRow("9 thin 紫") << 9 << 13 << 3 << false;
    QTest::newRow("10 thick 緑") << 10 << 10 << 6 << false;
    QTest::newRow("11 thick 紫") << 11 << 13 << 6 << false;
}

void MemoPenTest::penTable() {
    QFETCH(int, index);
    QFETCH(int, penColor);
    QFETCH(int, width);
    QFETCH(bool, eraser);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command3);
    click(form.Option1[index]);
    QCOMPARE(form.state().PenColor, geometry::PaletteIndex(penColor));
    QCOMPARE(form.surface().drawWidth(), width);
    QCOMPARE(form.Shape1->isVisible(), eraser);
    if (eraser) {
        QCOMPARE(form.Shape1->width(), double(width));
        QCOMPARE(form.Shape1->height(), 33.0);
    }

    // A horizontal stroke across a black patch: its band is as many rows high as the pen is wide.
    paintBlack(form, QRect(420, 540, 400, 80));
    stroke(form, {QPointF(480, 580), QPointF(720, 580)});
    const unsigned rgb = geometry::paletteColor(penColor);
    QCOMPARE(countInColumn(form, 600, 540, 619, rgb), width);
    QCOMPARE(countInColumn(form, 780, 540, 619, 0x000000U), 80);  // beyond the stroke's end
}

void MemoPenTest::farEndpointStrokeLandsOnItsLine_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("width");
    QTest::newRow("thin pen") << 0 << 3;
    QTest::newRow("thick pen") << 4 << 6;
    QTest::newRow("thick eraser") << 7 << 25;
}

// A segment ending a million pixels away is drawn where the same line with a near end is drawn.
void MemoPenTest::farEndpointStrokeLandsOnItsLine() {
    QFETCH(int, option);
    QFETCH(int, width);
    const QPointF start(100, 620);
    const QPointF far(1e6, -1e6);
    const double t = (1000 - start.x()) / (far.x() - start.x());
    const QPointF near = start + t * (far - start);  // x = 1000, beyond the right edge

    auto drawTo = [&](QPointF end) {
        testing::TestWindow window;
        testing::Form1Access form = *window.form;
        click(form.Command3);
        click(form.Option1[option]);
        paintBlack(form, QRect(0, 0, 846, 630));
        press(form, start);
        moveHeld(form, end);
        release(form, end);
        return form.surface().image();
    };
    const QImage toFar = drawTo(far);
    const QImage toNear = drawTo(near);

    int drawn = 0;
    int differing = 0;
    const QPointF direction = (far - start) / std::hypot(far.x() - start.x(), far.y() - start.y());
    for (int y = 0; y < toFar.height(); ++y) {
        for (int x = 0; x < toFar.width(); ++x) {
            differing += toFar.pixel(x, y) != toNear.pixel(x, y) ? 1 : 0;
            if ((toFar.pixel(x, y) & 0xFFFFFFU) != 0) {
                ++drawn;
                const QPointF offset = QPointF(x, y) - start;
                const double across = std::abs(offset.x() * direction.y() - offset.y() * direction.x());
                QVERIFY2(across <= width / 2.0 + 1.0, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
    }
    // The line crosses the image for about 740 pixels.
    QVERIFY2(drawn > 700 * width, qPrintable(QString::number(drawn)));
    QVERIFY2(differing <= drawn / 100, qPrintable(QString::number(differing)));
}

void MemoPenTest::eraserLeavesWhiteBandThroughWedge() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    const unsigned yellow = 0xFFFF00U;  // the wedge of vertex A at (400, 100), opening to the left
    QCOMPARE(testing::PixelRgb(form, 385, 102), yellow);
    QCOMPARE(testing::PixelRgb(form, 374, 102), yellow);
    QVERIFY(countInColumn(form, 385, 110, 130, 0x000000U) > 0);  // side A→B crosses the column

    click(form.Command3);
    click(form.Option1[3]);
    stroke(form, {QPointF(385, 60), QPointF(385, 140)});
    QCOMPARE(countInColumn(form, 385, 60, 140, 0xFFFFFFU), 81);  // wedge and side line alike
    QCOMPARE(testing::PixelRgb(form, 374, 102), yellow);         // outside the 15-pixel band

    // The wedge comes back only when the wedges are painted again.
    press(form, QPointF(700, 600), Qt::RightButton);
    release(form, QPointF(700, 600), Qt::RightButton);
    QCOMPARE(testing::PixelRgb(form, 385, 102), yellow);
}

void MemoPenTest::switchingOnGivesThinRedPen_data() {
    QTest::addColumn<int>("chosenBefore");  // pen chosen in an earlier memo session, -1 for none
    QTest::addColumn<bool>("viaLineTool");  // memo mode comes on straight from the straight-line tool
    QTest::newRow("first time") << -1 << false;
    QTest::newRow("after thick blue") << 6 << false;
    QTest::newRow("after thick eraser") << 7 << false;
    QTest::newRow("after thin eraser, from the line tool") << 3 << true;
    QTest::newRow("after thick green, from the line tool") << 10 << true;
}

void MemoPenTest::switchingOnGivesThinRedPen() {
    QFETCH(int, chosenBefore);
    QFETCH(bool, viaLineTool);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    if (chosenBefore >= 0) {
        click(form.Command3);
        click(form.Option1[chosenBefore]);
        QVERIFY(form.surface().drawWidth() != 3);
        if (viaLineTool) {
            click(form.Command5);
            QCOMPARE(form.state().LineMode, geometry::Flag(1));
        } else {
            click(form.Command3);
        }
        QCOMPARE(form.state().MemoMode, geometry::Flag(0));
    }
    click(form.Command3);
    verifyThinRedPen(form);
    QVERIFY(ui::isBold(form.Command3));
    QVERIFY(!ui::isBold(form.Command5));
    QCOMPARE(form.state().LineMode, geometry::Flag(0));
    for (QRadioButton* option : form.Option1) {
        QVERIFY(option->isEnabled());
    }
}

void MemoPenTest::eraserCircleFollowsThePointer() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    ui::OverlayShape& circle = *form.Shape1;
    // While hidden the circle still follows the pointer.
    hover(form, QPointF(300.5, 200.25));
    QVERIFY(!circle.isVisible());
    QCOMPARE(circle.left(), 300.5 - circle.width() / 2);
    QCOMPARE(circle.top(), 200.25 - 33 / 2.0);

    click(form.Command3);
    for (const auto& [option, width] : {std::pair{3, 15}, std::pair{7, 25}}) {
        click(form.Option1[option]);
        QVERIFY(circle.isVisible());
        QCOMPARE(circle.width(), double(width));
        QCOMPARE(circle.height(), 33.0);
        for (const QPointF at : {QPointF(120, 90), QPointF(121.5, 92), QPointF(-10, 700)}) {
            hover(form, at);
            QCOMPARE(circle.circleRect().center(), at);
            QCOMPARE(circle.circleRect().width(), double(width));
        }
        // Moves of a stroke re-centre it as well.
        press(form, QPointF(600, 580));
        moveHeld(form, QPointF(640, 590));
        QCOMPARE(circle.circleRect().center(), QPointF(640, 590));
        release(form, QPointF(640, 590));
    }
    click(form.Option1[2]);
    QVERIFY(!circle.isVisible());
    click(form.Option1[7]);
    click(form.Command3);  // switching memo mode off hides it
    QVERIFY(!circle.isVisible());
    click(form.Command3);
    click(form.Option1[3]);
    click(form.Command5);  // so does starting the straight-line tool
    QVERIFY(!circle.isVisible());
}

void MemoPenTest::yellowLineColourStaysUsableFromTheLineTool() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    // From the off state 黄 stays disabled, like the other line colours.
    click(form.Command3);
    QVERIFY(!form.Option2[4]->isEnabled());
    click(form.Command3);

    click(form.Command5);
    click(form.Command3);
    for (std::size_t i = 0; i < 4; ++i) {
        QVERIFY(!form.Option2[i]->isEnabled());
    }
    QVERIFY(form.Option2[4]->isEnabled());

    click(form.Option1[7]);
    QVERIFY(form.Shape1->isVisible());
    click(form.Option2[4]);
    QCOMPARE(form.state().LineColor, geometry::PaletteIndex(14));
    QVERIFY(!form.Shape1->isVisible());
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option2_4")});
    // The chosen eraser goes on erasing with its width.
    QCOMPARE(form.state().MemoMode, geometry::Flag(1));
    paintBlack(form, QRect(420, 540, 400, 80));
    stroke(form, {QPointF(480, 580), QPointF(720, 580)});
    QCOMPARE(countInColumn(form, 600, 540, 619, 0xFFFFFFU), 25);
}

void MemoPenTest::seventeenOptionsFormOneGroup() {
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    click(form.Command3);
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option1_0")});
    click(form.Option1[10]);
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option1_10")});
    click(form.Option1[3]);
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option1_3")});

    click(form.Command5);  // selects 黒 among the line colours
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option2_3")});
    click(form.Option2[2]);
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option2_2")});
    click(form.Command3);  // back to the thin red pen
    QCOMPARE(checkedOptions(form), QStringList{QStringLiteral("Option1_0")});
}

EXTERIOR_ANGLES_TEST_MAIN(MemoPenTest)
#include "tst_memo_pen.moc"
