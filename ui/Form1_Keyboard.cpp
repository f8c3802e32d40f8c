// The window for the keyboard and for assistive technology: accessible names and descriptions,
// the reading and Tab order, and the keyboard's vertex moves on the drawing area.

#include "ui/Form1.h"

#include "ui/Accessibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

namespace {

// The option buttons of one row from left to right, by index.
constexpr std::array<int, 5> kLineColorOrder = {0, 4, 2, 1, 3};
constexpr std::array<int, 6> kThickPenOrder = {4, 5, 6, 10, 11, 7};
constexpr std::array<int, 6> kThinPenOrder = {0, 1, 2, 8, 9, 3};

}  // namespace

void Form1::nameControls() {
    // What the screen shows stays; a name says what the control is where its caption alone does not.
    for (QRadioButton* option : Option2) {
        option->setAccessibleName(QStringLiteral("直線の色 ") + option->text());
    }
    for (const int index : kThickPenOrder) {
        QRadioButton* option = Option1[index];
        option->setAccessibleName(QStringLiteral("太字 ") + option->text());
    }
    for (const int index : kThinPenOrder) {
        QRadioButton* option = Option1[index];
        option->setAccessibleName(QStringLiteral("細字 ") + option->text());
    }
    for (int i = 0; i < 8; ++i) {
        QCheckBox* box = Check1[i];
        box->setAccessibleName(QStringLiteral("直線 %1").arg(i + 1));
        box->setAccessibleDescription(
            QStringLiteral("直線 %1 が引かれているとき印が付く。外すと直線 %1 が消える").arg(i + 1));
    }
    Command5->setAccessibleDescription(QStringLiteral("直線を引く。もう一度押すとやめる"));
    Command3->setAccessibleDescription(QStringLiteral("メモ書きのペンと消しゴム。もう一度押すとやめる"));
    Command1->setAccessibleDescription(QStringLiteral("初期画面に戻す"));
    Command7->setAccessibleDescription(
        QStringLiteral("外角を一つずつ動かして一点に集める。もう一度押すと初期画面に戻る"));
    Command4->setAccessibleDescription(QStringLiteral("25 ピクセルの方眼を表示する、消す"));
    Command6->setAccessibleDescription(QStringLiteral("名前を入れて画面を印刷する"));
    Command2->setAccessibleDescription(QStringLiteral("終了する"));
    Combo1->setAccessibleDescription(QStringLiteral("多角形の種類"));
    Check2[0]->setAccessibleDescription(QStringLiteral("各頂点の外角を表示する"));
    Check2[1]->setAccessibleDescription(QStringLiteral("外角の合計を表示する"));
    Check3->setAccessibleDescription(QStringLiteral("頂点を動かした跡を残す"));
    for (std::size_t row = 0; row < 9; ++row) {
        Label3[row]->setAccessibleName(readoutSentence(static_cast<int>(row), Label5[row]->text()));
        Label6[row]->setAccessibleName(QStringLiteral("度"));
    }
    gamen->setAccessibleName(QStringLiteral("多角形の図"));
    describeDrawingArea();
}

void Form1::describeDrawingArea() { gamen->setAccessibleDescription(drawingAreaDescription(state_.VertexCount)); }

QList<QWidget*> Form1::readingOrder() const {
    QList<QWidget*> order;
    order << Label1 << Command5;
    for (const int index : kLineColorOrder) {
        order << Option2[index];
    }
    for (QCheckBox* box : Check1) {
        order << box;
    }
    order << Command3 << Label4[0];
    for (const int index : kThickPenOrder) {
        order << Option1[index];
    }
    order << Label4[1];
    for (const int index : kThinPenOrder) {
        order << Option1[index];
    }
    order << Command1 << Command7 << Command4 << Combo1;
    for (std::size_t row = 0; row < 8; ++row) {
        order << Label3[row] << Label8[row] << Label5[row] << Label6[row];
    }
    // The total row shows "外角の" above "合計".
    order << Label8[8] << Label3[8] << Label5[8] << Label6[8];
    order << Check2[0] << Check2[1] << Check3 << Command6 << Command2 << gamen;
    return order;
}

void Form1::orderTabs() {
    QWidget* previous = nullptr;
    for (QWidget* widget : readingOrder()) {
        if (widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous != nullptr) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

bool Form1::gamen_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift) {
    const StepScope recorded(*this, kArrowKeyStep + keyboardVertex_);  // arrow-key moves of one vertex merge
    if (KeyCode >= Qt::Key_1 && KeyCode <= Qt::Key_8) {
        const int vertex = KeyCode - Qt::Key_0;
        if (vertex > state_.VertexCount) {
            return false;
        }
        keyboardVertex_ = vertex;
        return true;
    }
    if (KeyCode == Qt::Key_Escape) {
        const bool chosen = keyboardVertex_ != 0;
        keyboardVertex_ = 0;
        return chosen;
    }
    float dx = 0;
    float dy = 0;
    const float step = (Shift & Qt::ShiftModifier) ? 25.0F : 1.0F;
    switch (KeyCode) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        return false;
    }
    // Only where a press of the left button on a vertex starts a vertex drag.
    if (keyboardVertex_ == 0 || keyboardVertex_ > state_.VertexCount || state_.MemoMode != 0 || state_.LineMode != 0 ||
        state_.ExteriorMode != 0 || state_.GrabbedVertex != 0) {
        return false;
    }
    // One whole drag per key, press and release included, so that no gesture stays open between
    // keys: the press at the vertex, one move by the step, the release there.
    const int row = keyboardVertex_ - 1;
    const float x = state_.VertexX[row];
    const float y = state_.VertexY[row];
    gamen_MouseDown(1, x, y);
    // The press grabs the highest-numbered vertex within its reach; the keyboard named this one.
    state_.GrabbedVertex = static_cast<std::int16_t>(keyboardVertex_);
    gamen_MouseMove(1, x + dx, y + dy);
    gamen_MouseUp(1, x + dx, y + dy);
    return true;
}

}  // namespace ui
