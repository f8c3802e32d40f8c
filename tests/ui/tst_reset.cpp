// "初期画面" and the polygon list: the reset brings back the initial screen of the current polygon;
// a choice in the list loads the default figure and lets the readout rows follow the two boxes.
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

void ShowWindow(testing::TestWindow& window) {
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
}

// Chooses an entry of the list as a user does: from the keyboard when it differs from the one shown,
// through the open list otherwise (Return on the highlighted entry).
void Choose(testing::Form1Access form, int entry) {
    QComboBox* list = form.Combo1;
    if (entry == list->currentIndex()) {
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        list->view()->setCurrentIndex(list->model()->index(entry, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->view()->isVisible());
    } else if (entry == 0) {
        QTest::keyClick(list, Qt::Key_Home);
    } else if (entry == list->count() - 1) {
        QTest::keyClick(list, Qt::Key_End);
    } else {
        while (list->currentIndex() != entry) {
            QTest::keyClick(list, entry > list->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    QCOMPARE(list->currentIndex(), entry);
}

void SetVertex(geometry::FigureState& state, int i, float x, float y) {
    state.VertexX[i] = x;
    state.VertexY[i] = y;
    if (i == 0) {
        state.VertexX[state.VertexCount] = x;
        state.VertexY[state.VertexCount] = y;
    }
}

enum Polygon { Triangle = 0, Quadrilateral, Pentagon, Hexagon, Heptagon, Octagon };

}  // namespace

class ResetTest : public QObject {
    Q_OBJECT
private slots:
    void resetEndsEveryTool();
    void lettersOfThePentagon();
    void letterRule_data();
    void letterRule();
    void triangleAfterOctagon();
    void readoutRowsFollowTheBoxes_data();
    void readoutRowsFollowTheBoxes();
    void choosingTheShownEntryAgainReloads();
    void resetAfterADragKeepsThePolygon();
};

void ResetTest::resetEndsEveryTool() {
    testing::TestWindow window;
    ShowWindow(window);
    geometry::FigureState& state = window->state();

    // Memo pen on with the thick red pen, one stroke across the lower left.
    QTest::mouseClick(window->Command3, Qt::LeftButton);
    window->Option1[4]->setChecked(true);
    testing::press(*window.form, QPoint(60, 600));
    testing::moveHeld(*window.form, QPoint(160, 600));
    testing::release(*window.form, QPoint(160, 600));
    QCOMPARE(testing::PixelRgb(*window.form, 110, 600), 0xFF0000U);
    // Exterior-angle mode on top of it (rays laid, their boxes ticked), the grid, a readout row set.
    QTest::mouseClick(window->Command7, Qt::LeftButton);
    QTest::mouseClick(window->Command4, Qt::LeftButton);
    window->Check2[0]->setChecked(true);
    window->Label7->setCaption(QStringLiteral("名前：テスト"));
    state.LineSlot = 3;
    state.GrabbedVertex = 2;
    QVERIFY(window->Check1[4]->isChecked());
    QCOMPARE(state.ExteriorMode, std::int16_t{1});
    QCOMPARE(state.MemoMode, std::int16_t{1});
    QVERIFY(ui::isBold(window->Command4));
    const double rayY1 = window->Line4[2]->y1();
    const double rayY2 = window->Line4[2]->y2();

    QTest::mouseClick(window->Command1, Qt::LeftButton);

    for (const auto field :
         {state.MemoMode, state.LineMode, state.LineSlot, state.GrabbedVertex, state.ExteriorMode, state.GridShown}) {
        QCOMPARE(field, std::int16_t{0});
    }
    QCOMPARE(state.PenColor, std::int16_t{12});
    QCOMPARE(window->surface().drawWidth(), 3);
    QVERIFY(!window->Shape1->isVisible());
    for (QRadioButton* option : window.form->findChildren<QRadioButton*>()) {
        QVERIFY2(!option->isEnabled(), qPrintable(option->objectName()));
    }
    QVERIFY(window->Option1[4]->isChecked());  // the selection stays
    for (int i = 0; i < 8; ++i) {
        QVERIFY(!window->Check1[i]->isChecked());
        QCOMPARE(window->Line4[i]->x1(), 1000.0);
        QCOMPARE(window->Line4[i]->x2(), 1000.0);
    }
    // Parking moves only the x coordinates; the ray keeps its height and colour.
    QCOMPARE(window->Line4[2]->y1(), rayY1);
    QCOMPARE(window->Line4[2]->y2(), rayY2);
    QCOMPARE(window->Line4[2]->color(), QColor(Qt::red));
    for (QPushButton* button : {window->Command3, window->Command5, window->Command7, window->Command4}) {
        QVERIFY2(!ui::isBold(button), qPrintable(button->objectName()));
    }
    for (const ui::OverlayLine* line : window->Line2) {
        QVERIFY(!line->isVisible());
    }
    for (const ui::OverlayLine* line : window->Line3) {
        QVERIFY(!line->isVisible());
    }
    // The stroke is gone, the wedges are back.
    QCOMPARE(testing::PixelRgb(*window.form, 110, 600), 0xFFFFFFU);
    QCOMPARE(testing::PixelRgb(*window.form, 390, 102), 0xFFFF00U);
    QCOMPARE(testing::PixelRgb(*window.form, 647, 241), 0x00FF00U);
    // Untouched: the readout rows and their boxes, the list, the name label.
    QVERIFY(window->Check2[0]->isChecked());
    QCOMPARE(state.AngleReadoutShown, std::int16_t{1});
    QVERIFY(testing::RowShown(*window.form, 0));
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("五角形"));
    QCOMPARE(window->Label7->caption(), QStringLiteral("名前：テスト"));
    // The sides lie on the pentagon again, each from vertex i to vertex i + 1.
    for (int i = 0; i < 5; ++i) {
        const ui::OverlayLine* side = window->Line1[i];
        QCOMPARE(QLineF(side->x1(), side->y1(), side->x2(), side->y2()),
                 QLineF(state.VertexX[i], state.VertexY[i], state.VertexX[i + 1], state.VertexY[i + 1]));
    }
    // The grid comes back with the next press of "方眼".
    QTest::mouseClick(window->Command4, Qt::LeftButton);
    QVERIFY(window->Line3[35]->isVisible());
    QVERIFY(ui::isBold(window->Command4));
}

void ResetTest::lettersOfThePentagon() {
    testing::TestWindow window;
    const QPointF places[] = {{410, 70}, {160, 340}, {235, 510}, {570, 510}, {670, 220}};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(QPointF(window->Label2[i]->left(), window->Label2[i]->top()), places[i]);
        QCOMPARE(window->Label2[i]->widget()->pos(), places[i].toPoint());
    }
}

void ResetTest::letterRule_data() {
    QTest::addColumn<QPointF>("vertex");
    QTest::addColumn<QPointF>("letter");
    // Borders of the x bands (left of, at and right of 400..450), y held at 100 (top 70).
    QTest::newRow("x 399") << QPointF(399, 100) << QPointF(359, 70);
    QTest::newRow("x 400") << QPointF(400, 100) << QPointF(410, 70);
    QTest::newRow("x 450") << QPointF(450, 100) << QPointF(460, 70);
    QTest::newRow("x 451") << QPointF(451, 100) << QPointF(471, 70);
    // Borders of the y bands (above, within and below 300..350), x held at 400 (left 410).
    QTest::newRow("y 299") << QPointF(400, 299) << QPointF(410, 269);
    QTest::newRow("y 300") << QPointF(400, 300) << QPointF(410, 290);
    QTest::newRow("y 350") << QPointF(400, 350) << QPointF(410, 340);
    QTest::newRow("y 351") << QPointF(400, 351) << QPointF(410, 361);
    // Fractions are compared and carried: 399.75 is below 400, 350.5 above 350.
    QTest::newRow("fractions") << QPointF(399.75, 350.5) << QPointF(359.75, 360.5);
    QTest::newRow("just past 450") << QPointF(450.25, 299.5) << QPointF(470.25, 269.5);
}

void ResetTest::letterRule() {
    QFETCH(QPointF, vertex);
    QFETCH(QPointF, letter);
    testing::TestWindow window;
    SetVertex(window->state(), 0, static_cast<float>(vertex.x()), static_cast<float>(vertex.y()));
    window->ResetScreen();
    QCOMPARE(QPointF(window->Label2[0]->left(), window->Label2[0]->top()), letter);
    // The widget stands at the nearest whole pixel.
    QCOMPARE(window->Label2[0]->widget()->pos(), QPoint(qRound(letter.x()), qRound(letter.y())));
}

void ResetTest::triangleAfterOctagon() {
    testing::TestWindow window;
    ShowWindow(window);
    const geometry::FigureState& state = window->state();
    Choose(*window.form, Octagon);
    QCOMPARE(state.VertexCount, std::int16_t{8});
    for (int i = 0; i < 8; ++i) {
        QVERIFY(window->Line1[i]->isVisible());
        QVERIFY(window->Label2[i]->isVisible());
    }
    const ui::OverlayLine* last = window->Line1[7];
    QCOMPARE(QLineF(last->x1(), last->y1(), last->x2(), last->y2()), QLineF(550, 125, 400, 100));

    Choose(*window.form, Triangle);
    QCOMPARE(state.VertexCount, std::int16_t{3});
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(window->Line1[i]->isVisible(), i < 3);
        QCOMPARE(window->Label2[i]->isVisible(), i < 3);
    }
    const ui::OverlayLine* closing = window->Line1[2];
    QCOMPARE(QLineF(closing->x1(), closing->y1(), closing->x2(), closing->y2()), QLineF(550, 500, 400, 100));
    QCOMPARE(window->Label5[0]->text(), QStringLiteral(" 142"));
    QCOMPARE(window->Label5[2]->text(), QStringLiteral("111"));
    // Rows above the closing row keep the octagon's points.
    QCOMPARE(QPointF(state.VertexX[4], state.VertexY[4]), QPointF(550, 500));
    QCOMPARE(QPointF(state.VertexX[8], state.VertexY[8]), QPointF(400, 100));
    // The octagon's wedge at vertex C (200, 350) has been cleared away.
    QCOMPARE(testing::PixelRgb(*window.form, 199, 360), 0xFFFFFFU);
}

void ResetTest::readoutRowsFollowTheBoxes_data() {
    QTest::addColumn<bool>("angle");
    QTest::addColumn<bool>("total");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("n");
    QTest::newRow("both, octagon then triangle") << true << true << int(Octagon) << int(Triangle) << 3;
    QTest::newRow("both, triangle then octagon") << true << true << int(Triangle) << int(Octagon) << 8;
    QTest::newRow("angle only, to hexagon") << true << false << int(Octagon) << int(Hexagon) << 6;
    QTest::newRow("total only, to triangle") << false << true << int(Octagon) << int(Triangle) << 3;
    QTest::newRow("neither, to quadrilateral") << false << false << int(Octagon) << int(Quadrilateral) << 4;
}

void ResetTest::readoutRowsFollowTheBoxes() {
    QFETCH(bool, angle);
    QFETCH(bool, total);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, n);
    testing::TestWindow window;
    ShowWindow(window);
    window->Check2[0]->setChecked(angle);
    window->Check2[1]->setChecked(total);
    Choose(*window.form, first);
    Choose(*window.form, second);
    QCOMPARE(int(window->state().VertexCount), n);
    for (int row = 0; row < 8; ++row) {
        if (angle && row < n) {
            QVERIFY2(testing::RowShown(*window.form, row), qPrintable(QString::number(row)));
        } else {
            QVERIFY2(testing::RowHidden(*window.form, row), qPrintable(QString::number(row)));
        }
    }
    QCOMPARE(total, testing::RowShown(*window.form, 8));
    QCOMPARE(!total, testing::RowHidden(*window.form, 8));
    // The shown rows carry the values of the chosen figure, and they add up to the total.
    int sum = 0;
    for (int row = 0; row < n; ++row) {
        sum += window->Label5[row]->text().trimmed().toInt();
    }
    QCOMPARE(sum, 360);
    QCOMPARE(window->Label5[8]->text(), QStringLiteral("360"));
    // The list does not write the flags; they still agree with the boxes.
    QCOMPARE(window->state().AngleReadoutShown, static_cast<std::int16_t>(angle ? 1 : 0));
    QCOMPARE(window->state().TotalReadoutShown, static_cast<std::int16_t>(total ? 1 : 0));
}

void ResetTest::choosingTheShownEntryAgainReloads() {
    testing::TestWindow window;
    ShowWindow(window);
    geometry::FigureState& state = window->state();
    window->Check2[0]->setChecked(true);
    // Drag vertex B away and leave the memo pen on.
    testing::press(*window.form, QPoint(200, 350));
    testing::moveHeld(*window.form, QPoint(120, 420));
    testing::release(*window.form, QPoint(120, 420));
    QCOMPARE(QPointF(state.VertexX[1], state.VertexY[1]), QPointF(120, 420));
    QTest::mouseClick(window->Command3, Qt::LeftButton);

    Choose(*window.form, Pentagon);

    QCOMPARE(QPointF(state.VertexX[1], state.VertexY[1]), QPointF(200, 350));
    QCOMPARE(state.MemoMode, std::int16_t{0});
    QCOMPARE(QPointF(window->Label2[1]->left(), window->Label2[1]->top()), QPointF(160, 340));
    const ui::OverlayLine* side = window->Line1[1];
    QCOMPARE(QLineF(side->x1(), side->y1(), side->x2(), side->y2()), QLineF(200, 350, 275, 500));
    QCOMPARE(window->Label5[1]->text(), QStringLiteral(" 65"));
    QCOMPARE(testing::PixelRgb(*window.form, 199, 360), 0xFF00FFU);  // B's magenta wedge at its old place
}

void ResetTest::resetAfterADragKeepsThePolygon() {
    testing::TestWindow window;
    ShowWindow(window);
    const geometry::FigureState& state = window->state();
    // Vertex A from (400, 100) down to (380, 200); its letter goes along from (410, 70) to (390, 170).
    testing::press(*window.form, QPoint(400, 100));
    testing::moveHeld(*window.form, QPoint(380, 200));
    testing::release(*window.form, QPoint(380, 200));
    QCOMPARE(QPointF(window->Label2[0]->left(), window->Label2[0]->top()), QPointF(390, 170));

    QTest::mouseClick(window->Command1, Qt::LeftButton);

    QCOMPARE(QPointF(state.VertexX[0], state.VertexY[0]), QPointF(380, 200));
    QCOMPARE(QPointF(state.VertexX[5], state.VertexY[5]), QPointF(380, 200));
    // The rule places it afresh: to the left of a vertex with x < 400, above one with y < 300.
    QCOMPARE(QPointF(window->Label2[0]->left(), window->Label2[0]->top()), QPointF(340, 170));
    const ui::OverlayLine* first = window->Line1[0];
    const ui::OverlayLine* closing = window->Line1[4];
    QCOMPARE(QPointF(first->x1(), first->y1()), QPointF(380, 200));
    QCOMPARE(QPointF(closing->x2(), closing->y2()), QPointF(380, 200));
    // A's wedge is painted at the new place and not at the old one.
    QCOMPARE(testing::PixelRgb(*window.form, 390, 102), 0xFFFFFFU);
    int yellow = 0;
    for (int y = 160; y < 240; ++y) {
        for (int x = 340; x < 420; ++x) {
            yellow += testing::PixelRgb(*window.form, x, y) == 0xFFFF00U ? 1 : 0;
        }
    }
    QVERIFY2(yellow > 50, qPrintable(QString::number(yellow)));
}

EXTERIOR_ANGLES_TEST_MAIN(ResetTest)
#include "tst_reset.moc"
