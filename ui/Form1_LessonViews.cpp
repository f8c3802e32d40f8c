// The lesson's views over the figure, switched from the lesson menu and by their keys: each one a
// step of the lesson, kept in the lesson file, drawn above the figure without touching its picture.

#include "ui/Form1.h"

#include "render/InteriorAnglePainting.h"
#include "ui/LessonViewSentences.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace ui {

void Form1::buildLessonViews() {
    interiorAction_ =
        addLessonAction(QT_TR_NOOP("内角も表示"), {QKeySequence(Qt::CTRL | Qt::Key_I)}, &Form1::toggleInteriorAngles);
    interiorAction_->setObjectName(QStringLiteral("interiorAction"));
    interiorAction_->setCheckable(true);
    lessonMenu_->addSeparator();
}

geometry::InteriorReadouts Form1::interiorReadouts() const {
    return geometry::ComputeInteriorReadouts(state_, captions_);
}

void Form1::toggleInteriorAngles() {
    endGesture();
    {
        const StepScope step(*this);
        setInteriorShown(!interiorShown_);
    }
    announce(interiorShown_ ? interiorShownSentence(interiorReadouts()) : interiorHiddenSentence());
}

void Form1::setInteriorShown(bool shown) {
    if (interiorAction_ != nullptr) {
        // The action toggles its own check before it runs; a restore sets it here.
        interiorAction_->setChecked(shown);
    }
    if (shown == interiorShown_) {
        return;
    }
    interiorShown_ = shown;
    if (shown) {
        gamen->setViewPainter([this](QPainter& painter) { paintLessonViews(painter); });
    } else {
        gamen->setViewPainter(nullptr);
    }
}

void Form1::refreshLessonViews() {
    if (interiorShown_) {
        gamen->update();
    }
}

void Form1::paintLessonViews(QPainter& painter) const {
    if (interiorShown_) {
        const geometry::InteriorReadouts readouts = interiorReadouts();
        render::PaintInteriorAngles(painter, state_, readouts,
                                    {interiorSumLine(state_.VertexCount), interiorCrossedNotice()}, Label8[0]->font());
    }
}

}  // namespace ui
