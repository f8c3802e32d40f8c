#pragma once
// The main window: every control, the state record and every event handler.
//
// Handlers are named by control and event (Command7_Click, gamen_MouseDown) and control arrays pass
// the index of the member that fired. Check boxes and option buttons run their Click exactly once
// whenever their value changes, by a click or from code (Qt's toggled signal); an option button that
// loses its selection to another one in the group runs nothing.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "geometry/InteriorAngles.h"
#include "lesson/LessonHistory.h"
#include "lesson/LessonState.h"
#include "render/WedgeRepaint.h"
#include "ui/access/Accessibility.h"
#include "ui/access/ReadingOrder.h"
#include "ui/canvas/DrawingArea.h"
#include "ui/canvas/OverlayObjects.h"
#include "ui/services/PlatformServices.h"

#include <QColor>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QPainter;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace testing {
class Form1Access;
}

namespace ui {

class Announcer;

class Form1 : public QWidget, public ReadingOrder, private PointerHandler, private LessonHost {
    Q_OBJECT
public:
    // `services` answers the input box, prints and ends the program; the desktop's when null.
    explicit Form1(std::unique_ptr<PlatformServices> services = nullptr, QWidget* parent = nullptr);
    ~Form1() override;

    static constexpr int kInnerWidth = 1024;
    static constexpr int kInnerHeight = 687;
    // The entry of the polygon list (Combo1) for `vertexCount` vertices: the list holds the polygons
    // from geometry::kMinVertexCount to geometry::kMaxVertexCount vertices, in this order.
    static constexpr int polygonIndex(int vertexCount) { return vertexCount - geometry::kMinVertexCount; }

    // The window's controls and labels in the order the eye reads them: the title, the top row
    // from left to right (of two stacked rows the upper first), the right column from top to
    // bottom (each readout row as name, value, degree sign), then the drawing area. Assistive
    // technology reads the window in this order; Tab follows it over the controls that take focus.
    QList<QWidget*> readingOrder() const override;
    // What assistive technology finds of the window, in the reading order: a readout row is its name
    // label alone, named with the row's whole sentence, and only while the row is shown; the
    // suffixes, values and degree signs, which the sentence already says, are left out.
    QList<QWidget*> accessibleChildren() const override;

    // The outcome of the last print request.
    PrintOutcome lastPrintOutcome() const { return lastPrintOutcome_; }

    // --- lesson tools (Form1_Lesson.cpp, Form1_LessonMenu.cpp) --------------------------------------
    // The whole lesson as it stands, and back: a restored lesson captures as the same value. False,
    // and nothing changed, when its pictures do not have the size of its device scale.
    LessonState captureLesson() const;
    bool restoreLesson(const LessonState& lesson);
    // 元に戻す and やり直す: one step of the lesson back or forward.
    void undo();
    void redo();
    // The drawing area as shown (picture, lines, letters, grid) and the whole window, as images.
    QImage drawingPicture() const;
    QImage windowPicture();
    // Opens a lesson file; false, with one message shown and nothing changed, when it cannot.
    bool openLessonFile(const QString& path);
    // The context menu of the lesson tools, opened at `where` (global).
    void showLessonMenu(const QPoint& where);
    QMenu* lessonMenu() const { return lessonMenu_.get(); }
    // The lesson tools and their keys, for the drawing area's accessible description.
    static QString lessonToolsDescription();

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The tests and the benchmarks reach the controls, the state and the handlers through it.
    friend class ::testing::Form1Access;

    // --- start-up ----------------------------------------------------------------------------------
    void buildControls();
    void connectHandlers();
    // A click of `button` runs `handler` as one step of the lesson.
    void connectStep(QPushButton* button, void (Form1::*handler)());
    void Form_Load();
    void createGridLine(std::vector<OverlayLine*>& array, int index);
    void nameControls();  // the names and the reading order: Form1_Naming.cpp
    // --- the interface's language (Form1_Language.cpp) -----------------------------------------------
    // Every caption, accessible name and description and menu item in the interface's language; the
    // figure, the picture and the state stay.
    void applyCaptions();
    void applyNames();
    void applyLanguage();
    void namePolygonList();
    void changeEvent(QEvent* event) override;
    void switchLanguage();
    static const std::array<const char*, 5> kLineColorNames;  // by index, source texts
    static const std::array<const char*, 12> kPenNames;
    void orderTabs();

    // --- lesson history ----------------------------------------------------------------------------
    // Records the lesson's step when the outermost scope of a user action ends, unless a gesture is
    // still in progress (it is recorded when it ends). Steps with the same merge key other than 0
    // that follow each other are one.
    class StepScope {
    public:
        explicit StepScope(Form1& form, int mergeKey = 0);
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

    private:
        Form1& form_;
        int mergeKey_;
    };
    static constexpr int kArrowKeyStep = 1000;  // + the vertex: arrow-key moves of one vertex merge
    bool gestureInProgress() const;
    // 元に戻す and やり直す are enabled while there is a step to take, or a gesture that would be one.
    void enableHistoryActions();
    // Ends the gesture in progress as its release would, where the pointer (or the keyboard's
    // figure) last was: a line is drawn, a vertex or a figure put down, a stroke ended.
    void releaseGesture();
    // 元に戻す or やり直す: `take` is LessonHistory::undo or LessonHistory::redo.
    void takeHistoryStep(void (LessonHistory::*take)());
    struct RecordField;
    static const std::vector<RecordField>& recordFields();
    LessonRecord captureRecord() const override;
    void restoreRecord(const LessonRecord& record) override;
    render::DrawingSurface& lessonSurface() override { return gamen->surface(); }
    void pictureRestored() override;
    void buildLessonTools();
    // `text` is a source text of the catalogue, translated now and at every change of language.
    QAction* addLessonAction(const char* text, const QList<QKeySequence>& keys, void (Form1::*run)());
    void applyLessonMenuTexts();
    // A notice, shown and announced once, that the history's bound has begun to drop the oldest steps.
    void tellOfHistoryBound();
    bool toldOfHistoryBound_ = false;
    void copyDrawingPicture();
    void copyWindowPicture();
    void copyPicture(const QImage& picture, const QString& title, const QString& copied);
    void savePicture();
    void saveLesson();
    struct SaveTexts {
        QString title;   // of the dialog and the notices
        QString failed;  // followed by the reason
        QString saved;   // announced
    };
    // Offers the encoded file for saving, or, when `encoded` is false, tells why it cannot be.
    void saveEncoded(bool encoded, const QByteArray& bytes, QString error, const SaveTexts& texts,
                     const QString& suggested, const QString& filter);
    void openLesson();
    // `afterDialog`: the file came from the open dialog, and the sentence waits for it to be gone.
    bool openLessonContents(const QString& name, const QByteArray& contents, bool afterDialog);
    void showLessonMenuAtFocus();

    // --- the lesson's views over the figure (Form1_LessonViews.cpp) --------------------------------
    // Each off by default; with every one off the window is as it is without them. Switching one is
    // a step of the lesson, heard.
    enum class LessonView { Interior, Triangles, RegularNote };  // 内角も表示, 三角形に分ける, 一つの外角を表示
    static constexpr std::size_t kLessonViewCount = 3;
    void buildLessonViews();
    void toggleLessonView(LessonView view);
    void toggleInteriorAngles() { toggleLessonView(LessonView::Interior); }
    void toggleTriangles() { toggleLessonView(LessonView::Triangles); }
    void toggleRegularNote() { toggleLessonView(LessonView::RegularNote); }
    void setLessonViewShown(LessonView view, bool shown);
    bool lessonViewShown(LessonView view) const { return viewsShown_[static_cast<std::size_t>(view)]; }
    QString lessonViewSentence(LessonView view) const;
    geometry::InteriorReadouts interiorReadouts() const;
    // The cut into triangles from the vertex chosen from the keyboard, or Ａ; from the next vertex
    // round whose diagonals all lie inside when that one's do not.
    geometry::FanTriangulation triangulation() const;
    // 正多角形にする: the polygon made regular in place as one step, where vertices can be dragged (no
    // mode on); heard with one exterior angle, 360 ÷ n.
    void makeRegular();
    // The views follow the figure: after every computation of the readouts and every restore.
    void refreshLessonViews();
    void paintLessonViews(QPainter& painter) const;
    // Whether any view or moving explanation is drawn over the figure, and the drawing area's view
    // painter set or cleared to match, after a change from `anyBefore`.
    bool anyViewShown() const;
    void followViewPainter(bool anyBefore);

    // --- the two moving explanations (Form1_ProofAnimations.cpp) -----------------------------------
    // 歩いて一回り and 縮めて一点に, one at a time, drawn over the figure as the views are. Each frame is
    // made from a counter that only the timer (while playing) and the step key advance, so a frame
    // is the same whenever it is shown. They follow the figure but never change the lesson: no step
    // of its history, nothing in the lesson file.
    enum class Proof { None, Walk, Shrink };
    void buildProofAnimations();
    void toggleProof(Proof proof);
    void toggleWalk() { toggleProof(Proof::Walk); }
    void toggleShrink() { toggleProof(Proof::Shrink); }
    void playOrPauseProof();
    void stepProof();
    void changeProofSpeed();
    // The timer's tick: one frame on.
    void advanceProof();
    // Shows `frame`, saying the sentence of the last step it completes (and the end's at the last).
    void setProofFrame(int frame);
    // Marks for repaint what changes from frame `from` to `to`.
    void markProofFrames(int from, int to);
    int proofFrameCount() const;
    QString proofStepSentence(int step) const;
    void paintProof(QPainter& painter) const;
    static constexpr int kProofFramesPerStep = 12;
    static constexpr std::array<int, 3> kProofTickIntervals = {80, 40, 20};  // milliseconds: slow, normal, fast
    Proof proof_ = Proof::None;
    int proofFrame_ = 0;
    int proofSpeed_ = 1;
    QTimer* proofTimer_ = nullptr;
    std::array<QAction*, 2> proofActions_{};   // walk, shrink
    std::array<QAction*, 3> proofControls_{};  // play or pause, one step, speed

    // --- state -------------------------------------------------------------------------------------
    geometry::FigureState& state() { return state_; }
    const geometry::FigureState& state() const { return state_; }
    // The readout captions as written by ComputeExteriorAngles; the labels Label5 show them.
    const geometry::ReadoutCaptions& readoutCaptions() const { return captions_; }
    render::DrawingSurface& surface() { return gamen->surface(); }
    const render::DrawingSurface& surface() const { return gamen->surface(); }

    // --- controls (names and indexes as the window's design has them) ----------------------------
    // Label1 the title. Command1 初期画面 (reset), Command2 終了, Command3 メモ (the memo pen),
    // Command4 方眼 (the grid), Command5 直線 (lines), Command6 印刷, Command7 外角 (exterior-angle
    // mode). Option1 the pens and erasers, Option2 the line colours, Label4 their row captions.
    // Check1 the line slots' boxes 1..8, Check2 the readout toggles (each angle, the total), Check3
    // "nonClear". Combo1 the polygon list. A readout row (0..7 a vertex, 8 the total) is Label3 its
    // name, Label8 the suffix, Label5 the value and Label6 the degree sign. gamen the drawing area,
    // which holds the overlay objects: Line1 the sides, Line2 and Line3 the grid, Line4 the slots'
    // lines (the extension rays in exterior-angle mode), Label2 the vertex letters, Label7 the
    // pupil's name and Shape1 the eraser's ring.
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    std::array<QRadioButton*, 12> Option1{};
    std::array<QRadioButton*, 5> Option2{};
    std::array<QCheckBox*, geometry::kMaxVertexCount> Check1{};
    std::array<QCheckBox*, 2> Check2{};
    QCheckBox* Check3 = nullptr;
    QComboBox* Combo1 = nullptr;
    std::array<QLabel*, 2> Label4{};
    std::array<QLabel*, geometry::kRowCount> Label3{};
    std::array<QLabel*, geometry::kRowCount> Label5{};
    std::array<QLabel*, geometry::kRowCount> Label6{};
    std::array<QLabel*, geometry::kRowCount> Label8{};
    DrawingArea* gamen = nullptr;
    std::array<OverlayLine*, geometry::kMaxVertexCount> Line1{};
    std::array<OverlayLine*, geometry::kMaxVertexCount> Line4{};
    std::vector<OverlayLine*> Line2;  // kGridLinesAcross, members 1.. created at start-up
    std::vector<OverlayLine*> Line3;  // kGridLinesDown
    std::array<std::unique_ptr<OverlayLabel>, geometry::kMaxVertexCount> Label2{};
    std::unique_ptr<OverlayLabel> Label7;
    OverlayShape* Shape1 = nullptr;

    // --- routines ----------------------------------------------------------------------------------
    void ComputeExteriorAngles();
    void PaintExteriorWedges();
    void PaintMovedWedge(int k);
    void ResetScreen();
    void LayExteriorRays();
    // Ends the press-and-drag gesture in progress, if any, without the pointer's help: a vertex
    // drag stops where the vertex stands, a figure drag drops its figure as a release would, a pen
    // stroke stops, and a line still stretching is removed (dropLine), its slot left free. Runs whenever the
    // release could reach the wrong tool or never arrive: a tool switched on or off, the reset, a
    // modal box, the window deactivated, the pointer lost by the drawing area.
    void endGesture();

    // Shows or hides the four labels of a readout row (0..7 a vertex, 8 the total): name, suffix,
    // value and degree sign, in this order.
    void SetReadoutRowVisible(int row, bool visible);
    // Enables or disables the first `count` option buttons of a row (all of them by default).
    template <std::size_t N>
    static void SetOptionsEnabled(const std::array<QRadioButton*, N>& options, bool enabled, std::size_t count = N);
    // The bold faces of the tool buttons: Command3 (memo pen), Command5 (lines), Command7 (exterior
    // angles).
    void setToolFaces(bool memo, bool line, bool exterior);
    void showReadoutCaptions();
    void placeValueLabel(int row);
    void placeLetter(int i);
    void describeDrawingArea();

    // --- the tools ---------------------------------------------------------------------------------
    void vertexDrag(float X, float Y);
    void figureDrag(float X, float Y);
    void figureDrop();
    void penStroke(float X, float Y);
    // The number of the first unticked slot box among boxes 1..`boxes`, or 0 when all are ticked.
    std::int16_t FirstFreeSlot(int boxes) const;
    void park(int slot);
    void lineStart(float X, float Y);
    void lineStretch(float X, float Y);
    void lineEnd(float X, float Y);
    // A line still stretching is removed: never finished, so never ticked, its slot free for the next
    // line and its object as it was before the press (parked), so that the lesson is as before.
    void dropLine();
    struct LineBeforePress {
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        QColor color;
    } lineBeforePress_;

    // --- handlers ----------------------------------------------------------------------------------
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    // The rest of 印刷 once the name box has answered ("" when cancelled or left empty).
    void printWithName(const QString& answer);
    void Command7_Click();
    void Combo1_Click();
    void Option1_Click(int Index);
    void Option2_Click(int Index);
    void Check1_Click(int Index);
    void Check2_Click(int Index);
    void gamen_MouseDown(int Button, float X, float Y) override;
    void gamen_MouseMove(int Button, float X, float Y) override;
    void gamen_MouseUp(int Button, float X, float Y) override;
    // Digits 1..n choose a vertex, the arrow keys move it (by 1 pixel, with Shift by 25) as a
    // mouse drag of the same distance from the vertex would, Escape ends the choice.
    bool gamen_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift) override;
    void gamen_KeyUp(int KeyCode, Qt::KeyboardModifiers Shift) override;
    void pointerLost() override;
    void keyboardFocusLost() override;
    // The vertex chosen from the keyboard, 1..n, or 0 for none.
    int keyboardVertex() const { return keyboardVertex_; }

    // --- the keyboard and the screen reader (Form1_Keyboard.cpp) -----------------------------------
    // In exterior-angle mode the keyboard carries the chosen vertex's angle figure as a mouse would:
    // pressed at the vertex by the first arrow key, moved by each, released by Return, Space or
    // Escape (or whenever the gesture must end, see endGesture).
    bool carryFigure(float dx, float dy);
    void dropKeyboardFigure();
    bool figuresCanBeTaken() const;
    void showKeyboardMark();
    void connectAnnouncements();
    void announce(const QString& sentence);
    // What a file dialog or the PDF file's did, said when the window has the keyboard back.
    void announceAfterDialog(const QString& sentence);
    QString rowCaption(int row) const;
    // The sentence of vertex `row` after a move that started from the readouts `before`.
    // The first time a row changes only by taking up the rounding, it says so.
    QString vertexMoveSentence(int row, const geometry::ReadoutCaptions& before);
    // Where figure `row` is, the coordinates explained the first time, and the way to the point
    // where another figure was put down, if any.
    QString figureWay(int row);
    // The apex of a figure other than `except` put down away from its vertex; false when none is.
    bool gatheringPoint(int except, geometry::Point* point) const;
    void announceDrop(int k);
    void announceReadouts(int Index);
    // The sentence of a move by a key: said at once, or, while the key repeats, held back and said
    // once for the last move, when the key is let go or the repeats pause (kMoveQuiet).
    void announceMove(const QString& sentence);
    void sayHeldMove();
    static constexpr int kMoveQuiet = 400;  // milliseconds
    static constexpr int kLetGo = 150;      // milliseconds from the key's release
    // Where a vertex moved by the keyboard is, in the drawing area's words.
    QString vertexPlace(int row) const;
    // Says what an undo or redo took back or did again, and what it left.
    void connectHistoryAnnouncements();
    void announceStep(const LessonRecord& before, const LessonRecord& after, bool undone);

    std::unique_ptr<PlatformServices> services_;
    geometry::FigureState state_;
    geometry::ReadoutCaptions captions_;
    // The wedges' repaint at every move of a vertex, over what the move changed.
    render::WedgeRepaint wedgeRepaint_;
    geometry::ReadoutCaptions shownCaptions_;  // what the value labels display now
    QHash<QString, int> valueLabelWidths_;     // a value label's text -> its width
    PrintOutcome lastPrintOutcome_ = PrintOutcome::NotPrinted;
    int keyboardVertex_ = 0;
    bool keyboardCarry_ = false;  // a figure carried by the keyboard is held
    std::unique_ptr<LessonHistory> history_;
    int stepDepth_ = 0;
    // A window of its own, not a child: the window's children are its controls.
    std::unique_ptr<QMenu> lessonMenu_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* languageAction_ = nullptr;
    std::array<QAction*, kLessonViewCount> viewActions_{};
    std::array<bool, kLessonViewCount> viewsShown_{};
    std::vector<std::pair<QAction*, const char*>> lessonActionTexts_;  // each action and its source text
    QLabel* polygonListLabel_ = nullptr;
    Announcer* announcer_ = nullptr;
    QString heldMove_;                        // the sentence of the last move while a key repeats
    geometry::ReadoutCaptions heldCaptions_;  // the readouts when the key began to repeat
    QTimer* moveQuiet_ = nullptr;
    bool keyMoving_ = false;  // the vertex drag under way is one key's move
    bool coordinatesExplained_ = false;
    bool roundingExplained_ = false;
    // At the press of a vertex drag: the readouts and the vertex's place, for its announcement.
    geometry::ReadoutCaptions pressCaptions_;
    float pressX_ = 0;
    float pressY_ = 0;
};

}  // namespace ui
