// The window for assistive technology: accessible names and descriptions, and the reading and Tab
// order.

#include "ui/window/Form1.h"

#include "text/Sentences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace ui {

namespace {

// The option buttons of one row from left to right, by index.
constexpr std::array<int, 5> kLineColorOrder = {0, 4, 2, 1, 3};
constexpr std::array<int, 6> kThickPenOrder = {4, 5, 6, 10, 11, 7};
constexpr std::array<int, 6> kThinPenOrder = {0, 1, 2, 8, 9, 3};

}  // namespace

void Form1::nameControls() {
    // On Linux a list's accessible name is its current entry; its name proper comes from a label
    // for it. This one is never shown (the window's design has no label there) and says the entry
    // too, which a screen reader does not read from Qt's list by itself.
    polygonListLabel_ = new QLabel(this);
    polygonListLabel_->setObjectName(QStringLiteral("polygonListLabel"));
    polygonListLabel_->setBuddy(Combo1);
    polygonListLabel_->hide();
    connect(Combo1, &QComboBox::currentTextChanged, polygonListLabel_, [this] { namePolygonList(); });
    applyNames();
    // The interfaces of the title and the mode buttons depend on their names, which they did not
    // have yet when they were made; one made before (by an event while they were built) goes.
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, Command3, Command4, Command5, Command7}) {
        refreshAccessibleInterface(widget);
    }
}

void Form1::namePolygonList() { polygonListLabel_->setText(tr("多角形の種類、%1").arg(Combo1->currentText())); }

void Form1::applyNames() {
    // What the screen shows stays; a name says what the control is where its caption alone does not.
    for (std::size_t i = 0; i < Option2.size(); ++i) {
        Option2[i]->setAccessibleName(tr("直線の色 %1").arg(tr(kLineColorNames[i])));
    }
    for (const int index : kThickPenOrder) {
        Option1[index]->setAccessibleName(tr("太字 %1").arg(tr(kPenNames[index])));
    }
    for (const int index : kThinPenOrder) {
        Option1[index]->setAccessibleName(tr("細字 %1").arg(tr(kPenNames[index])));
    }
    for (int i = 0; i < 8; ++i) {
        QCheckBox* box = Check1[i];
        box->setAccessibleName(tr("直線 %1").arg(i + 1));
        box->setAccessibleDescription(tr("直線 %1 が引かれているとき印が付く。外すと直線 %1 が消える").arg(i + 1));
    }
    Command5->setAccessibleDescription(tr("直線を引く。もう一度押すとやめる"));
    Command3->setAccessibleDescription(tr("メモ書きのペンと消しゴム。もう一度押すとやめる"));
    Command1->setAccessibleDescription(tr("初期画面に戻す"));
    Command7->setAccessibleDescription(tr("外角を一つずつ動かして一点に集める。もう一度押すと初期画面に戻る"));
    Command4->setAccessibleDescription(tr("25 ピクセルの方眼を表示する、消す"));
    Command6->setAccessibleDescription(tr("名前を入れて画面を印刷する"));
    Command2->setAccessibleDescription(tr("終了する"));
    namePolygonList();
    Combo1->setAccessibleDescription(tr("三角形から八角形まで。選ぶとその多角形の初めの形になる"));
    // Names that are told apart by ear; the captions stay as they are.
    Check2[0]->setAccessibleName(tr("外角を表示 (angle)"));
    Check2[1]->setAccessibleName(tr("外角の合計を表示 (ANGLE)"));
    Check3->setAccessibleName(tr("動かした跡を残す (nonClear)"));
    Label1->setAccessibleName(Label1->text());
    for (std::size_t row = 0; row < 9; ++row) {
        Label3[row]->setAccessibleName(readoutSentence(static_cast<int>(row), Label5[row]->text()));
        Label6[row]->setAccessibleName(tr("度"));
        // The row's sentence says the value; the value label, left out of what assistive technology
        // reads, keeps a fixed name, so that a new value sends no second name change beside the
        // sentence's (a label with a name of its own sends none when its text changes).
        Label5[row]->setAccessibleName(row == 8 ? tr("外角の合計の値") : tr("外角の値"));
    }
    gamen->setAccessibleName(tr("多角形の図"));
    describeDrawingArea();
}

void Form1::describeDrawingArea() {
    QString description = drawingAreaDescription(state_.VertexCount);
    if (state_.MemoMode != 0 || state_.LineMode != 0) {
        // The keys do not draw: the description says what they do now.
        description = tr("%1、頂点 %2 個。%3を使っている間は、マウスで描く。矢印キーは頂点を動かさない")
                          .arg(polygonName(state_.VertexCount))
                          .arg(state_.VertexCount)
                          .arg(state_.MemoMode != 0 ? Command3->text() : Command5->text());
    }
    gamen->setAccessibleDescription(description + lessonToolsDescription());
}

QList<QWidget*> Form1::accessibleChildren() const {
    QList<QWidget*> children;
    for (QWidget* widget : readingOrder()) {
        const auto isIn = [widget](const std::array<QLabel*, 9>& labels) {
            return std::find(labels.begin(), labels.end(), widget) != labels.end();
        };
        if (isIn(Label8) || isIn(Label5) || isIn(Label6) || (isIn(Label3) && widget->isHidden())) {
            continue;
        }
        children << widget;
    }
    return children;
}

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

}  // namespace ui
