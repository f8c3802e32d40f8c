// The lesson as one value, captured from the window and restored into it, and the steps of the
// undo history.

#include "ui/window/Form1.h"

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

// Copies the lesson out of the window and back through one table, recordFields, whose entries pair
// the reading of a part with its writing; captureLesson and restoreLesson add the picture and its
// background. Steps of the history rest on StepScope: scopes nest by counting in stepDepth_, and
// the outermost records a step when it closes, unless a gesture is still open. Undo and redo end
// such a gesture first and then move through the history.
LineState lineState(const OverlayLine& line) {
    return {line.x1(), line.y1(), line.x2(), line.y2(), line.color().rgb(), line.width(), line.isVisible()};
}

void restoreLine(OverlayLine& line, const LineState& state) {
    line.setPoints(state.x1, state.y1, state.x2, state.y2);
    // rgb() and fromRgb() carry no transparency, so a restored line is opaque.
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

// Works in two passes: first the wrongly ticked buttons are cleared, then the recorded ones are
// ticked. Ticking first would make the group untick its old button, whose signals are not blocked
// at that moment. With red ticked and blue recorded, red goes off silently, then blue comes on. A
// record with none ticked leaves none ticked.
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
    for (std::size_t i = 0; i < N; ++i) {
        if (checked[i]) {
            const QSignalBlocker quiet(options[i]);
            options[i]->setChecked(true);
        }
    }
}

}  // namespace

// Each part of the lesson record beside the way it is read from the window and put back, in the order
// restoreRecord puts them back.
struct Form1::RecordField {
    // Plain function pointers: the lambdas in the table capture nothing and reach the window
    // through their argument. A new part of the record needs both halves, or it would be read and
    // not put back.
    void (*capture)(const Form1& form, LessonRecord& record);
    void (*restore)(Form1& form, const LessonRecord& record);
};

// Built on the first call and kept. The entries hold nothing of a particular window, so the one
// table can serve them all.
const std::vector<Form1::RecordField>& Form1::recordFields() {
    static const std::vector<RecordField> fields = {
        {[](const Form1& f, LessonRecord& r) {
             // The copy takes in the gesture fields as well, GrabbedVertex and PenDown among them.
             // StepScope records only while they are at rest, so that a step does not bring back a
             // half-made drag.
             r.figure = f.state_;
             r.captions = f.captions_;
         },
         [](Form1& f, const LessonRecord& r) {
             f.state_ = r.figure;
             f.captions_ = r.captions;
             // Comes after captions_ is back; any earlier it would work from the captions being
             // replaced.
             f.showReadoutCaptions();
         }},
        // The slots: sides, lines, letters and boxes.
        {[](const Form1& f, LessonRecord& r) {
             for (std::size_t i = 0; i < geometry::kMaxVertexCount; ++i) {
                 r.sides[i] = lineState(*f.Line1[i]);
                 r.slotLines[i] = lineState(*f.Line4[i]);
                 r.letters[i] = labelState(*f.Label2[i]);
                 r.slotBoxes[i] = f.Check1[i]->isChecked();
             }
         },
         [](Form1& f, const LessonRecord& r) {
             for (std::size_t i = 0; i < geometry::kMaxVertexCount; ++i) {
                 restoreLine(*f.Line1[i], r.sides[i]);
                 restoreLine(*f.Line4[i], r.slotLines[i]);
                 restoreLabel(*f.Label2[i], r.letters[i]);
                 // With signals on, setting the tick would run the handlers connected to the box
                 // in the middle of the restore.
                 const QSignalBlocker quiet(f.Check1[i]);
                 f.Check1[i]->setChecked(r.slotBoxes[i]);
             }
         }},
        {[](const Form1& f, LessonRecord& r) {
             for (const OverlayLine* line : f.Line2) {
                 // Appends, so the record has to start out empty, as captureRecord's does; a
                 // second capture into the same record would double the list.
                 r.gridAcross.push_back(line->isVisible());
             }
             for (const OverlayLine* line : f.Line3) {
                 r.gridDown.push_back(line->isVisible());
             }
         },
         [](Form1& f, const LessonRecord& r) {
             // Goes as far as the shorter of the two lists: a record of 3 entries for 5 lines sets
             // the first 3 and leaves the rest alone.
             for (std::size_t i = 0; i < f.Line2.size() && i < r.gridAcross.size(); ++i) {
                 f.Line2[i]->setVisible(r.gridAcross[i]);
             }
             for (std::size_t i = 0; i < f.Line3.size() && i < r.gridDown.size(); ++i) {
                 f.Line3[i]->setVisible(r.gridDown[i]);
             }
         }},
        {[](const Form1& f, LessonRecord& r) {
             r.ringLeft = f.Shape1->left();
             r.ringTop = f.Shape1->top();
             r.ringWidth = f.Shape1->width();
             r.ringVisible = f.Shape1->isVisible();
         },
         [](Form1& f, const LessonRecord& r) {
             f.Shape1->setLeft(r.ringLeft);
             f.Shape1->setTop(r.ringTop);
             f.Shape1->setWidth(r.ringWidth);
             f.Shape1->setVisible(r.ringVisible);
         }},
        {[](const Form1& f, LessonRecord& r) { r.name = labelState(*f.Label7); },
         [](Form1& f, const LessonRecord& r) { restoreLabel(*f.Label7, r.name); }},
        {[](const Form1& f, LessonRecord& r) {
             r.readoutBoxes = {f.Check2[0]->isChecked(), f.Check2[1]->isChecked()};
         },
         [](Form1& f, const LessonRecord& r) {
             for (std::size_t i = 0; i < 2; ++i) {
                 const QSignalBlocker quiet(f.Check2[i]);
                 f.Check2[i]->setChecked(r.readoutBoxes[i]);
             }
         }},
        {[](const Form1& f, LessonRecord& r) { r.nonClear = f.Check3->isChecked(); },
         [](Form1& f, const LessonRecord& r) {
             const QSignalBlocker quiet(f.Check3);
             f.Check3->setChecked(r.nonClear);
         }},
        {[](const Form1& f, LessonRecord& r) {
             for (std::size_t i = 0; i < f.Option1.size(); ++i) {
                 r.penChecked[i] = f.Option1[i]->isChecked();
                 // Asks for the state relative to the window, so that a button is not recorded as
                 // disabled merely because the whole window is.
                 r.penEnabled[i] = f.Option1[i]->isEnabledTo(&f);
             }
         },
         [](Form1& f, const LessonRecord& r) { restoreOptions(f.Option1, r.penChecked, r.penEnabled); }},
        {[](const Form1& f, LessonRecord& r) {
             for (std::size_t i = 0; i < f.Option2.size(); ++i) {
                 r.lineColorChecked[i] = f.Option2[i]->isChecked();
                 r.lineColorEnabled[i] = f.Option2[i]->isEnabledTo(&f);
             }
         },
         [](Form1& f, const LessonRecord& r) { restoreOptions(f.Option2, r.lineColorChecked, r.lineColorEnabled); }},
        {[](const Form1& f, LessonRecord& r) {
             // announceStep pairs these places with the button captions by index, so its list must
             // keep the same order.
             r.bold = {isBold(f.Command3), isBold(f.Command4), isBold(f.Command5), isBold(f.Command7)};
         },
         [](Form1& f, const LessonRecord& r) {
             setBold(f.Command3, r.bold[0]);
             setBold(f.Command4, r.bold[1]);
             setBold(f.Command5, r.bold[2]);
             setBold(f.Command7, r.bold[3]);
         }},
        {[](const Form1& f, LessonRecord& r) { r.polygonIndex = f.Combo1->currentIndex(); },
         [](Form1& f, const LessonRecord& r) {
             {
                 // The inner block ends the blocking before the list is named below.
                 const QSignalBlocker quiet(f.Combo1);
                 f.Combo1->setCurrentIndex(r.polygonIndex);
             }
             f.namePolygonList();  // its label, which the blocked signal does not reach
         }},
        {[](const Form1& f, LessonRecord& r) {
             for (std::size_t row = 0; row < geometry::kRowCount; ++row) {
                 // isHidden tells whether the label itself was hidden. isVisible would also be
                 // false for every label while the window is not shown, and the restore would then
                 // hide them all.
                 r.readoutShown[row] = {!f.Label3[row]->isHidden(), !f.Label8[row]->isHidden(),
                                        !f.Label5[row]->isHidden(), !f.Label6[row]->isHidden()};
             }
         },
         [](Form1& f, const LessonRecord& r) {
             for (std::size_t row = 0; row < geometry::kRowCount; ++row) {
                 f.Label3[row]->setVisible(r.readoutShown[row][0]);
                 f.Label8[row]->setVisible(r.readoutShown[row][1]);
                 f.Label5[row]->setVisible(r.readoutShown[row][2]);
                 f.Label6[row]->setVisible(r.readoutShown[row][3]);
             }
         }},
        {[](const Form1& f, LessonRecord& r) {
             const render::DrawingSurface& surface = f.gamen->surface();
             r.drawWidth = surface.drawWidth();
             r.fillStyle = static_cast<int>(surface.fillStyle());
             r.fillColor = surface.fillColor();
         },
         [](Form1& f, const LessonRecord& r) {
             // These settings outlast a single drawing call. If they were left alone, drawing
             // after an undo would go on with the width and fill of the step taken back.
             render::DrawingSurface& surface = f.gamen->surface();
             surface.setDrawWidth(r.drawWidth);
             surface.setFillStyle(static_cast<render::FillStyle>(r.fillStyle));
             surface.setFillColor(r.fillColor);
         }},
        {[](const Form1& f, LessonRecord& r) {
             r.interiorShown = f.lessonViewShown(LessonView::Interior);
             r.trianglesShown = f.lessonViewShown(LessonView::Triangles);
             r.regularNoteShown = f.lessonViewShown(LessonView::RegularNote);
         },
         [](Form1& f, const LessonRecord& r) {
             f.setLessonViewShown(LessonView::Interior, r.interiorShown);
             f.setLessonViewShown(LessonView::Triangles, r.trianglesShown);
             f.setLessonViewShown(LessonView::RegularNote, r.regularNoteShown);
         }},
    };
    return fields;
}

LessonRecord Form1::captureRecord() const {
    LessonRecord record;
    // The drawn picture is not among the fields; captureLesson adds it separately.
    for (const RecordField& field : recordFields()) {
        field.capture(*this, record);
    }
    return record;
}

void Form1::restoreRecord(const LessonRecord& record) {
    for (const RecordField& field : recordFields()) {
        field.restore(*this, record);
    }
    // The keyboard's choice is not part of the record, so it may name a vertex the restored
    // polygon lacks: a choice of 7 is given up when 5 vertices come back.
    if (keyboardVertex_ > state_.VertexCount) {
        keyboardVertex_ = 0;
    }
    describeDrawingArea();
}

// To be called once the surface holds the new image. A replaced picture can differ anywhere, so
// the whole area is repainted.
void Form1::pictureRestored() {
    gamen->surface().forgetWrittenArea();
    gamen->update();
}

LessonState Form1::captureLesson() const {
    LessonState lesson;
    lesson.record = captureRecord();
    const render::DrawingSurface& surface = gamen->surface();
    lesson.picture = surface.image();
    lesson.background = surface.background();
    // The scale goes with the picture because restoreLesson needs it to check the size and to
    // resample.
    lesson.deviceScale = surface.deviceScale();
    return lesson;
}

// Checks the sizes before it changes anything: on false the window is as it was. The picture must
// have exactly the size that belongs to the lesson's scale; the background may be missing, but if
// present must have it too.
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
        // The resampling happens on a surface of its own, so the window's keeps its picture until
        // both images are ready.
        resampled.setImage(picture);
        resampled.setBackground(background);
        resampled.setDeviceScale(surface.deviceScale());
        picture = resampled.image();
        background = resampled.background();
    }
    // An open gesture belongs to the lesson being replaced, so it ends before the new picture and
    // state go in.
    endGesture();
    surface.setBackground(background);
    surface.setImage(picture);
    restoreRecord(lesson.record);
    pictureRestored();
    return true;
}

// --- steps -----------------------------------------------------------------------------------------

Form1::StepScope::StepScope(Form1& form, int mergeKey) : form_(form), mergeKey_(mergeKey) { ++form_.stepDepth_; }

// Only the outermost scope acts. If a scope opens inside another, the depth goes 1, 2, 1, 0: the
// inner one closes at 1 without recording, and the outer one records both as one step under its
// own merge key.
Form1::StepScope::~StepScope() {
    if (--form_.stepDepth_ == 0) {
        // With a gesture still open, recording is left to the scope in which the gesture ends, so
        // a whole drag becomes one step.
        if (form_.history_ && !form_.gestureInProgress()) {
            form_.history_->record(mergeKey_);
        }
        form_.enableHistoryActions();
    }
}

// Holds for the pointer and the keyboard alike: carryFigure leaves GrabbedVertex set until the
// figure is dropped.
bool Form1::gestureInProgress() const {
    return state_.GrabbedVertex != 0 || state_.PenDown != 0 || state_.LineDragging != 0;
}

// A gesture in progress is a step about to be: its keys work even with nothing recorded yet (the
// first drag of a lesson), so that they can end it.
void Form1::enableHistoryActions() {
    // Scopes may close before the history or the actions exist. redoAction_ is taken to exist
    // whenever undoAction_ does.
    if (!history_ || undoAction_ == nullptr) {
        return;
    }
    const bool gesture = gestureInProgress();
    undoAction_->setEnabled(gesture || history_->canUndo());
    redoAction_->setEnabled(gesture || history_->canRedo());
}

void Form1::releaseGesture() {
    // A figure carried by keyboard is also a gesture in progress, so it is tested first: the plain
    // release below would leave keyboardCarry_ set.
    if (keyboardCarry_) {
        dropKeyboardFigure();
    } else if (gestureInProgress()) {
        // Released at the last gesture point, so ending the gesture moves nothing further.
        gamen_MouseUp(1, state_.LastX, state_.LastY);
        gamen->showImageChanges();  // a dropped figure's wedges, which no pointer event shows here
    }
}

void Form1::undo() { takeHistoryStep(&LessonHistory::undo); }

void Form1::redo() { takeHistoryStep(&LessonHistory::redo); }

// The gesture in progress is ended and recorded first, so that it is the step taken back.
void Form1::takeHistoryStep(void (LessonHistory::*take)()) {
    {
        // The block makes the scope close, and so record the ended gesture, before a step is taken
        // from the history.
        const StepScope step(*this);
        releaseGesture();
    }
    if (history_) {
        // Called again because the scope above records nothing when it lies inside another one;
        // the present state has to be in the history before it is left.
        history_->record();
        ((*history_).*take)();
    }
    // The position in the history has changed, and with it what can be undone or redone.
    enableHistoryActions();
}

}  // namespace ui
