// The interface's language: every caption, name, menu item and sentence in Japanese (the design's
// texts, the source texts of the catalogue) or in English, switched while the program runs.

#include "ui/window/Form1.h"

#include "text/Language.h"
#include "text/Sentences.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

// The colours of the option buttons, by index, as the accessible names say them.
const std::array<const char*, 5> Form1::kLineColorNames = {
    QT_TRANSLATE_NOOP("ui::Form1", "赤"), QT_TRANSLATE_NOOP("ui::Form1", "緑"), QT_TRANSLATE_NOOP("ui::Form1", "青"),
    QT_TRANSLATE_NOOP("ui::Form1", "黒"), QT_TRANSLATE_NOOP("ui::Form1", "黄")};
const std::array<const char*, 12> Form1::kPenNames = {
    QT_TRANSLATE_NOOP("ui::Form1", "赤"), QT_TRANSLATE_NOOP("ui::Form1", "黄"),
    QT_TRANSLATE_NOOP("ui::Form1", "青"), QT_TRANSLATE_NOOP("ui::Form1", "消しゴム"),
    QT_TRANSLATE_NOOP("ui::Form1", "赤"), QT_TRANSLATE_NOOP("ui::Form1", "黄"),
    QT_TRANSLATE_NOOP("ui::Form1", "青"), QT_TRANSLATE_NOOP("ui::Form1", "消しゴム"),
    QT_TRANSLATE_NOOP("ui::Form1", "緑"), QT_TRANSLATE_NOOP("ui::Form1", "紫"),
    QT_TRANSLATE_NOOP("ui::Form1", "緑"), QT_TRANSLATE_NOOP("ui::Form1", "紫")};

namespace {

// The captions of the option buttons have the room of one Japanese character: in English a
// colour's caption is its letter ("short caption").
struct Caption {
    const char* source;
    const char* comment;
};
const std::array<Caption, 5> kLineColorCaptions = {
    {QT_TRANSLATE_NOOP3("ui::Form1", "赤", "short caption"), QT_TRANSLATE_NOOP3("ui::Form1", "緑", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "青", "short caption"), QT_TRANSLATE_NOOP3("ui::Form1", "黒", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "黄", "short caption")}};
const std::array<Caption, 12> kPenCaptions = {
    {QT_TRANSLATE_NOOP3("ui::Form1", "赤", "short caption"), QT_TRANSLATE_NOOP3("ui::Form1", "黄", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "青", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "消しゴム", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "赤", "short caption"), QT_TRANSLATE_NOOP3("ui::Form1", "黄", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "青", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "消しゴム", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "緑", "short caption"), QT_TRANSLATE_NOOP3("ui::Form1", "紫", "short caption"),
     QT_TRANSLATE_NOOP3("ui::Form1", "緑", "short caption"), QT_TRANSLATE_NOOP3("ui::Form1", "紫", "short caption")}};

QString caption(const Caption& text) { return QCoreApplication::translate("ui::Form1", text.source, text.comment); }

}  // namespace

void Form1::applyCaptions() {
    Label1->setText(tr("多角形の外角"));
    Label1->adjustSize();
    Command5->setText(tr("直線"));
    Command3->setText(tr("メモ"));
    Command1->setText(tr("初期画面"));
    Command7->setText(tr("外角"));
    Command4->setText(tr("方眼"));
    Command6->setText(tr("印刷"));
    Command2->setText(tr("終了"));
    for (std::size_t i = 0; i < Option2.size(); ++i) {
        Option2[i]->setText(caption(kLineColorCaptions[i]));
    }
    for (std::size_t i = 0; i < Option1.size(); ++i) {
        Option1[i]->setText(caption(kPenCaptions[i]));
    }
    // The design's places are drawn round the Japanese words, and the wider English ones keep clear
    // of their neighbours elsewhere: "Thick" and "Thin" a little further left, off their option
    // buttons, and "Sum" in the place and size of the readout rows' captions, off the "360" beside it.
    const bool designWords = currentLanguage() == Language::Japanese;
    Label4[0]->setText(tr("太字"));
    Label4[0]->adjustSize();
    Label4[1]->setText(tr("細字"));
    Label4[1]->adjustSize();
    const int penCaptionLeft = designWords ? 608 : 604;
    Label4[0]->move(penCaptionLeft, Label4[0]->y());
    Label4[1]->move(penCaptionLeft, Label4[1]->y());
    for (int vertices = geometry::kMinVertexCount; vertices <= geometry::kMaxVertexCount; ++vertices) {
        Combo1->setItemText(polygonIndex(vertices), polygonListEntry(vertices));
    }
    for (std::size_t row = 0; row < Label8.size(); ++row) {
        Label8[row]->setText(row == geometry::kTotalRow ? tr("外角の") : tr("の外角"));
        Label8[row]->adjustSize();
    }
    QFont totalFont = Label3[geometry::kTotalRow]->font();
    totalFont.setPointSizeF(designWords ? 20.25 : Label3[0]->font().pointSizeF());
    Label3[geometry::kTotalRow]->setFont(totalFont);
    Label3[geometry::kTotalRow]->setText(tr("合計"));
    Label3[geometry::kTotalRow]->adjustSize();
    Label3[geometry::kTotalRow]->move(designWords ? 872 : Label3[0]->x(), Label3[geometry::kTotalRow]->y());
}

void Form1::applyLanguage() {
    applyCaptions();
    setWindowTitle(tr("多角形と角 (by t.Wabri)"));
    applyNames();
    // The printed name ("名前：" and the pupil's name) is part of the picture and stays as printed.
    if (lessonMenu_) {
        applyLessonMenuTexts();
    }
    // The views' texts are drawn over the drawing area, which nothing else repaints now.
    refreshLessonViews();
}

void Form1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        applyLanguage();
    }
    QWidget::changeEvent(event);
}

void Form1::switchLanguage() {
    setInterfaceLanguage(currentLanguage() == Language::English ? Language::Japanese : Language::English);
}

}  // namespace ui
