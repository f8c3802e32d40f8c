// The lesson as one value, captured from the window and restored into it, and the steps of the
// undo history.

#include "ui/Form1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace ui {

namespace {

// The values go in by position, and restoreLine puts the same ones back. The colour is kept as its
// rgb() value, which carries no transparency, so a line comes back opaque.
LineState lineState(const OverlayLine& line) {
    return {line.x1(), line.y1(), line.x2(), line.y2(), line.color().rgb(), line.width(), line.isVisible()};
}

void restoreLine(OverlayLine& line, const LineState& state) {
    line.setPoints(state.x1, state.y1, state.x2, state.y2);
    line.setColor(QColor::fromRgb(state.color));
    line.setWidth(state.width);
    line.setVisible(state.visible);
}

LabelState labelState(const OverlayLabel& label) {
    return {label.left(), label.top(), label.isVisible(), label.caption()};
}

void restoreLabel(OverlayLabel& label, const LabelState& state) {
    if (label.caption() != state.caption) {
        label.setCaption(state.caption);
    }
    label.setPlace(state.left, state.top);
    label.setVisible(state.visible);
}

// Sets a row of option buttons to the recorded ticks and enabled states without their handlers
// running. It takes two passes: going from button 0 ticked to button 2 ticked, the first pass
// unticks 0 and leaves none on, the second ticks 2.
template <std::size_t N>
void restoreOptions(const std::array<QRadioButton*, N>& options, const std::array<bool, N>& checked,
                    const std::array<bool, N>& enabled) {
    for (std::size_t i = 0; i < N; ++i) {
        const QSignalBlocker quiet(options[i]);
        options[i]->setEnabled(enabled[i]);
        // Unticking one of an exclusive group takes leaving the group for a moment.
        if (!checked[i] && options[i]->isChecked()) {
            options[i]->setAutoExclusive(false);
            options[i]->setChecked(false);
            options[i]->setAutoExclusive(true);
        }
    }
    // By now no button that should be off is still on. Ticking one therefore never makes the group
    // untick a sibling, whose signals are not blocked here and would reach its handler.
    for (std::size_t i = 0; i < N; ++i) {
        if (checked[i]) {
            const QSignalBlocker quiet(options[i]);
            options[i]->setChecked(true);
        }
    }
}

}  // namespace

// Compares copies in which the last pointer position and the ring's place are made equal first, so
// these four values never count as a difference. Two records that differ only in LastX, 10 against
// 40, are the same lesson.
bool LessonRecord::sameLesson(const LessonRecord& other) const {
    LessonRecord a = *this;
    a.figure.LastX = other.figure.LastX;
    a.figure.LastY = other.figure.LastY;
    a.ringLeft = other.ringLeft;
    a.ringTop = other.ringTop;
    return a == other;
}

// Reads the window without changing it. What is added here must also be put back in restoreRecord,
// with the same indices. The picture's pixels are not part of the record; captureLesson adds them.
LessonRecord Form1::captureRecord() const {
    LessonRecord record;
    record.figure = state_;
    record.captions = captions_;
    for (std::size_t i = 0; i < 8; ++i) {
        record.sides[i] = lineState(*Line1[i]);
        record.slotLines[i] = lineState(*Line4[i]);
        record.letters[i] = labelState(*Label2[i]);
        record.slotBoxes[i] = Check1[i]->isChecked();
    }
    for (const OverlayLine* line : Line2) {
        record.gridAcross.push_back(line->isVisible());
    }
    for (const OverlayLine* line : Line3) {
        record.gridDown.push_back(line->isVisible());
    }
    record.ringLeft = Shape1->left();
    record.ringTop = Shape1->top();
    record.ringWidth = Shape1->width();
    record.ringVisible = Shape1->isVisible();
    record.name = labelState(*Label7);
    record.readoutBoxes = {Check2[0]->isChecked(), Check2[1]->isChecked()};
    record.nonClear = Check3->isChecked();
    for (std::size_t i = 0; i < Option1.size(); ++i) {
        record.penChecked[i] = Option1[i]->isChecked();
        // Enabled relative to the window: a window that is itself disabled for the moment does not
        // make its options count as disabled.
        record.penEnabled[i] = Option1[i]->isEnabledTo(this);
    }
    for (std::size_t i = 0; i < Option2.size(); ++i) {
        record.lineColorChecked[i] = Option2[i]->isChecked();
        record.lineColorEnabled[i] = Option2[i]->isEnabledTo(this);
    }
    // The order 3, 4, 5, 7 is a fixed agreement with the indices 0 to 3 in restoreRecord.
    record.bold = {isBold(Command3), isBold(Command4), isBold(Command5), isBold(Command7)};
    record.polygonIndex = Combo1->currentIndex();
    for (std::size_t row = 0; row < 9; ++row) {
        // isHidden tells what was set on the label itself, whereas isVisible would also be false
        // whenever the window is not shown. The order within a row is Label3, Label8, Label5,
        // Label6, as restoreRecord reads it.
        record.readoutShown[row] = {!Label3[row]->isHidden(), !Label8[row]->isHidden(), !Label5[row]->isHidden(),
                                    !Label6[row]->isHidden()};
    }
    const render::DrawingSurface& surface = gamen->surface();
    record.drawWidth = surface.drawWidth();
    record.fillStyle = static_cast<int>(surface.fillStyle());
    record.fillColor = surface.fillColor();
    record.interiorShown = lessonViewShown(LessonView::Interior);
    record.trianglesShown = lessonViewShown(LessonView::Triangles);
    record.regularNoteShown = lessonViewShown(LessonView::RegularNote);
    return record;
}

// The figure's state comes first, because the steps at the end read its VertexCount. The ticks and
// the list selection are set with signals blocked, so that their handlers do not act on a
// half-restored lesson. The picture is left alone: the caller sets it and calls pictureRestored.
void Form1::restoreRecord(const LessonRecord& record) {
    state_ = record.figure;
    captions_ = record.captions;
    showReadoutCaptions();
    for (std::size_t i = 0; i < 8; ++i) {
        restoreLine(*Line1[i], record.sides[i]);
        restoreLine(*Line4[i], record.slotLines[i]);
        restoreLabel(*Label2[i], record.letters[i]);
        const QSignalBlocker quiet(Check1[i]);
        Check1[i]->setChecked(record.slotBoxes[i]);
    }
    // The grid lists have lengths of their own, so both are checked. Lines beyond a shorter record
    // keep their present visibility.
    for (std::size_t i = 0; i < Line2.size() && i < record.gridAcross.size(); ++i) {
        Line2[i]->setVisible(record.gridAcross[i]);
    }
    for (std::size_t i = 0; i < Line3.size() && i < record.gridDown.size(); ++i) {
        Line3[i]->setVisible(record.gridDown[i]);
    }
    Shape1->setLeft(record.ringLeft);
    Shape1->setTop(record.ringTop);
    Shape1->setWidth(record.ringWidth);
    Shape1->setVisible(record.ringVisible);
    restoreLabel(*Label7, record.name);
    for (std::size_t i = 0; i < 2; ++i) {
        const QSignalBlocker quiet(Check2[i]);
        Check2[i]->setChecked(record.readoutBoxes[i]);
    }
    {
        const QSignalBlocker quiet(Check3);
        Check3->setChecked(record.nonClear);
    }
    restoreOptions(Option1, record.penChecked, record.penEnabled);
    restoreOptions(Option2, record.lineColorChecked, record.lineColorEnabled);
    setBold(Command3, record.bold[0]);
    setBold(Command4, record.bold[1]);
    setBold(Command5, record.bold[2]);
    setBold(Command7, record.bold[3]);
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->setCurrentIndex(record.polygonIndex);
    }
    namePolygonList();  // its label, which the blocked signal does not reach
    for (std::size_t row = 0; row < 9; ++row) {
        Label3[row]->setVisible(record.readoutShown[row][0]);
        Label8[row]->setVisible(record.readoutShown[row][1]);
        Label5[row]->setVisible(record.readoutShown[row][2]);
        Label6[row]->setVisible(record.readoutShown[row][3]);
    }
    render::DrawingSurface& surface = gamen->surface();
    surface.setDrawWidth(record.drawWidth);
    surface.setFillStyle(static_cast<render::FillStyle>(record.fillStyle));
    surface.setFillColor(record.fillColor);
    setLessonViewShown(LessonView::Interior, record.interiorShown);
    setLessonViewShown(LessonView::Triangles, record.trianglesShown);
    setLessonViewShown(LessonView::RegularNote, record.regularNoteShown);
    // The vertex chosen by keyboard is not in the record. With vertex 7 chosen and a pentagon
    // restored, 7 > 5, so the choice is dropped.
    if (keyboardVertex_ > state_.VertexCount) {
        keyboardVertex_ = 0;
    }
    describeDrawingArea();
}

// Repaints the whole widget, since a replaced image can differ anywhere and not just in areas
// marked as changed.
void Form1::pictureRestored() {
    gamen->surface().forgetWrittenArea();
    gamen->update();
}

LessonState Form1::captureLesson() const {
    LessonState lesson;
    lesson.record = captureRecord();
    const render::DrawingSurface& surface = gamen->surface();
    // QImage shares its pixels until one side writes to them, so keeping the picture here is
    // cheap.
    lesson.picture = surface.image();
    lesson.background = surface.background();
    lesson.deviceScale = surface.deviceScale();
    return lesson;
}

// Returns false with the window untouched when an image does not have the size its device scale
// calls for. A null background is accepted, a null picture is not.
bool Form1::restoreLesson(const LessonState& lesson) {
    const QSize size = render::DrawingSurface::deviceSize(lesson.deviceScale);
    if (lesson.picture.size() != size || (!lesson.background.isNull() && lesson.background.size() != size)) {
        return false;
    }
    render::DrawingSurface& surface = gamen->surface();
    QImage picture = lesson.picture;
    QImage background = lesson.background;
    if (lesson.deviceScale != surface.deviceScale()) {
        // Drawn at another resolution: resampled as a move to a screen of this one would.
        render::DrawingSurface resampled(lesson.deviceScale);
        resampled.setImage(picture);
        resampled.setBackground(background);
        resampled.setDeviceScale(surface.deviceScale());
        picture = resampled.image();
        background = resampled.background();
    }
    // Comes after the checks, so that a refused lesson leaves a gesture in progress alone, and
    // before the images and state it could still alter are replaced.
    endGesture();
    surface.setBackground(background);
    surface.setImage(picture);
    restoreRecord(lesson.record);
    pictureRestored();
    return true;
}

// --- steps -----------------------------------------------------------------------------------------

Form1::StepScope::StepScope(Form1& form, int mergeKey) : form_(form), mergeKey_(mergeKey) { ++form_.stepDepth_; }

// Scopes nest, and only the outermost one records, with its own merge key. While a gesture is open
// nothing is recorded, so a drag does not break up into a step for each move.
Form1::StepScope::~StepScope() {
    if (--form_.stepDepth_ == 0) {
        if (form_.history_ && !form_.gestureInProgress()) {
            form_.history_->record(mergeKey_);
        }
        form_.enableHistoryActions();
    }
}

bool Form1::gestureInProgress() const {
    return state_.GrabbedVertex != 0 || state_.PenDown != 0 || state_.LineDragging != 0;
}

// A gesture in progress is a step about to be: its keys work even with nothing recorded yet (the
// first drag of a lesson), so that they can end it.
void Form1::enableHistoryActions() {
    if (!history_ || undoAction_ == nullptr) {
        return;
    }
    const bool gesture = gestureInProgress();
    undoAction_->setEnabled(gesture || history_->canUndo());
    redoAction_->setEnabled(gesture || history_->canRedo());
}

// Ends a gesture as a release of the left button (code 1) at the last position would. A figure
// carried by keyboard is tested first, as it is put down by its own method.
void Form1::releaseGesture() {
    if (keyboardCarry_) {
        dropKeyboardFigure();
    } else if (gestureInProgress()) {
        gamen_MouseUp(1, state_.LastX, state_.LastY);
        gamen->showImageChanges();  // a dropped figure's wedges, which no pointer event shows here
    }
}

void Form1::undo() {
    {
        // The inner block matters: the scope's destructor records the released gesture, and that
        // must happen before the history moves. Undo in the middle of a drag thus finishes the
        // drag and then steps back.
        const StepScope step(*this);
        releaseGesture();
    }
    if (history_) {
        history_->record();
        history_->undo();
    }
    // The scope updated the actions before the history moved, so they are updated again.
    enableHistoryActions();
}

// Like undo, it closes an open gesture and records before moving, so the history never moves with
// a drag half done.
void Form1::redo() {
    {
        const StepScope step(*this);
        releaseGesture();
    }
    if (history_) {
        history_->record();
        history_->redo();
    }
    enableHistoryActions();
}

}  // namespace ui
