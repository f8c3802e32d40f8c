// The lesson's views over the figure, switched from the lesson menu and by their keys: each one a
// step of the lesson, kept in the lesson file, drawn above the figure without touching its picture.

#include "ui/window/Form1.h"

#include "geometry/RegularPolygon.h"
#include "render/InteriorAnglePainting.h"
#include "render/RegularNotePainting.h"
#include "render/TrianglePainting.h"
#include "text/LessonViewSentences.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace ui {

// Their keys are none a browser keeps for itself (Ctrl+T, Ctrl+N, Ctrl+W), so that they reach the
// page as well.
void Form1::buildLessonViews() {
    const auto add = [this](LessonView view, const char* text, const char* name, QKeySequence key,
                            void (Form1::*run)()) {
        QAction* action = addLessonAction(text, {key}, run);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        viewActions_[static_cast<std::size_t>(view)] = action;
    };
    add(LessonView::Interior, QT_TR_NOOP("内角も表示"), "interiorAction", QKeySequence(Qt::CTRL | Qt::Key_I),
        &Form1::toggleInteriorAngles);
    add(LessonView::Triangles, QT_TR_NOOP("三角形に分ける"), "trianglesAction", QKeySequence(Qt::CTRL | Qt::Key_D),
        &Form1::toggleTriangles);
    addLessonAction(QT_TR_NOOP("正多角形にする"), {QKeySequence(Qt::CTRL | Qt::Key_E)}, &Form1::makeRegular)
        ->setObjectName(QStringLiteral("regularAction"));
    add(LessonView::RegularNote, QT_TR_NOOP("一つの外角を表示"), "regularNoteAction",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), &Form1::toggleRegularNote);
    lessonMenu_->addSeparator();
    buildProofAnimations();
}

void Form1::makeRegular() {
    endGesture();
    if (state_.MemoMode != 0 || state_.LineMode != 0 || state_.ExteriorMode != 0) {
        announce(regularRefusedSentence());
        return;
    }
    {
        const StepScope step(*this);
        const geometry::FigureState before = state_;
        geometry::MakeRegular(state_);
        // Every vertex moved as a drag would move it: its letter by the same distance, its two sides.
        const int n = state_.VertexCount;
        for (int i = 0; i < n; ++i) {
            const auto row = static_cast<std::size_t>(i);
            OverlayLabel& letter = *Label2[row];
            letter.setPlace(letter.left() + static_cast<double>(state_.VertexX[row] - before.VertexX[row]),
                            letter.top() + static_cast<double>(state_.VertexY[row] - before.VertexY[row]));
            Line1[row]->setStart(state_.VertexX[row], state_.VertexY[row]);
            Line1[static_cast<std::size_t>((i + n - 1) % n)]->setEnd(state_.VertexX[row], state_.VertexY[row]);
        }
        if (!Check3->isChecked()) {
            gamen->surface().clear();
        }
        ComputeExteriorAngles();
        PaintExteriorWedges();
        gamen->showImageChanges();
    }
    announce(regularSentence(state_.VertexCount));
}

geometry::InteriorReadouts Form1::interiorReadouts() const {
    return geometry::ComputeInteriorReadouts(state_, captions_);
}

geometry::FanTriangulation Form1::triangulation() const {
    const int apex = geometry::ApexForTriangles(state_, keyboardVertex_ > 0 ? keyboardVertex_ - 1 : 0);
    return geometry::TriangulateFrom(state_, apex >= 0 ? apex : 0);
}

void Form1::toggleLessonView(LessonView view) {
    endGesture();
    {
        const StepScope step(*this);
        setLessonViewShown(view, !lessonViewShown(view));
    }
    announce(lessonViewSentence(view));
}

QString Form1::lessonViewSentence(LessonView view) const {
    const bool shown = lessonViewShown(view);
    switch (view) {
    case LessonView::Interior:
        return shown ? interiorShownSentence(interiorReadouts()) : interiorHiddenSentence();
    case LessonView::Triangles:
        return shown ? trianglesShownSentence(triangulation()) : trianglesHiddenSentence();
    case LessonView::RegularNote:
        return shown ? regularNoteLine(state_.VertexCount) : regularNoteHiddenSentence();
    }
    return QString();
}

void Form1::setLessonViewShown(LessonView view, bool shown) {
    const auto index = static_cast<std::size_t>(view);
    if (viewActions_[index] != nullptr) {
        // The action toggles its own check before it runs; a restore sets it here.
        viewActions_[index]->setChecked(shown);
    }
    if (shown == viewsShown_[index]) {
        return;
    }
    const bool anyBefore = anyViewShown();
    viewsShown_[index] = shown;
    followViewPainter(anyBefore);
}

bool Form1::anyViewShown() const { return viewsShown_ != decltype(viewsShown_){} || proof_ != Proof::None; }

void Form1::followViewPainter(bool anyBefore) {
    const bool anyNow = anyViewShown();
    if (anyNow && !anyBefore) {
        gamen->setViewPainter([this](QPainter& painter) { paintLessonViews(painter); });
    } else if (!anyNow) {
        // With no view the drawing area paints exactly as it does without this file.
        gamen->setViewPainter(nullptr);
    } else {
        gamen->update();
    }
}

void Form1::refreshLessonViews() {
    if (anyViewShown()) {
        gamen->update();
    }
}

void Form1::paintLessonViews(QPainter& painter) const {
    QFont font = Label8[0]->font();
    // Unhinted, so that the page, whose font engine hints differently, draws the same shapes.
    font.setHintingPreference(QFont::PreferNoHinting);
    // The tints lie lowest, so that the arcs and readouts stay black over them.
    if (lessonViewShown(LessonView::Triangles)) {
        render::PaintTriangles(
            painter, state_, triangulation(),
            {trianglesSumLine(state_.VertexCount), trianglesImpossibleNotice(), trianglesTableHeader()}, font);
    }
    if (lessonViewShown(LessonView::Interior)) {
        render::PaintInteriorAngles(painter, state_, interiorReadouts(),
                                    {interiorSumLine(state_.VertexCount), interiorCrossedNotice()}, font);
    }
    if (lessonViewShown(LessonView::RegularNote)) {
        render::PaintRegularNote(painter, regularNoteLine(state_.VertexCount), font);
    }
    paintProof(painter);
}

}  // namespace ui
