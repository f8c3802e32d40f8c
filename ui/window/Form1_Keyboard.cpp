// The window for the keyboard and for assistive technology: the keyboard's vertex and figure moves
// on the drawing area, and what the screen reader is told of them.

#include "ui/window/Form1.h"

#include "text/Sentences.h"

#include "lesson/LessonHistory.h"
#include "text/LessonViewSentences.h"
#include "ui/access/Announcer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace ui {

// Turns keys into the press, move and release calls of a pointer gesture, and words what is then
// announced. A digit puts a vertex in keyboardVertex_ (counted from 1, 0 for none). Arrows move
// that vertex in one complete gesture per key, or in exterior mode carry its figure in a gesture
// that keyboardCarry_ marks as open until the drop. Sentences about a repeating key wait on a
// timer, which connectAnnouncements creates and which has to exist before a move is announced.
bool Form1::figuresCanBeTaken() const {
    return state_.ExteriorMode == 1 && state_.MemoMode == 0 && state_.LineMode == 0;
}

// Returns whether the key was used. A digit above the vertex count is refused before anything
// changes, so the earlier choice and a figure in hand stay as they were.
bool Form1::gamen_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift) {
    // The merge key is made from the vertex chosen before this key, even when the key chooses
    // another. The scope closes on every return, but records nothing while a carried figure keeps
    // its gesture open.
    const StepScope recorded(*this, kArrowKeyStep + keyboardVertex_);  // arrow-key moves of one vertex merge
    // The choice can outlast the polygon it was made in: with vertex 7 chosen and 5 vertices left,
    // nothing counts as chosen.
    const bool chosen = keyboardVertex_ != 0 && keyboardVertex_ <= state_.VertexCount;
    if (KeyCode >= Qt::Key_1 && KeyCode <= Qt::Key_8) {
        // Qt's digit codes are consecutive, so Key_3 gives vertex 3, which is row 2.
        const int vertex = KeyCode - Qt::Key_0;
        if (vertex > state_.VertexCount) {
            return false;
        }
        if (keyboardCarry_) {
            dropKeyboardFigure();  // the figure in hand is put down before another is chosen
        }
        keyboardVertex_ = vertex;
        showKeyboardMark();
        const int row = vertex - 1;
        if (figuresCanBeTaken()) {
            announce(tr("頂点%1の外角の図。矢印キーで運び、Enter で置く").arg(vertexLetter(row)) + figureWay(row));
        } else {
            announce(vertexSentence(row, rowCaption(row)));
        }
        return true;
    }
    switch (KeyCode) {
    case Qt::Key_Escape:
        // Escape puts a carried figure down where it is; it does not take it back to where it came
        // from.
        if (keyboardCarry_) {
            dropKeyboardFigure();
        } else if (chosen) {
            announce(tr("頂点%1を放した").arg(vertexLetter(keyboardVertex_ - 1)));
        }
        keyboardVertex_ = 0;
        // Has to follow the drop, which sets the mark again.
        gamen->clearKeyboardMark();
        return chosen;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!keyboardCarry_) {
            // With nothing in hand these keys are reported as unused.
            return false;
        }
        dropKeyboardFigure();
        return true;
    case Qt::Key_T:
        announce(readoutSentence(geometry::kTotalRow, rowCaption(geometry::kTotalRow)));
        return true;
    case Qt::Key_G:
        if (chosen && figuresCanBeTaken()) {
            const auto& apex = state_.AngleFigure[static_cast<std::size_t>(keyboardVertex_ - 1)].Apex;
            geometry::Point target{};
            if (!gatheringPoint(keyboardVertex_ - 1, &target)) {
                announce(tr("まだ置いた外角の図がない"));
                return true;
            }
            // The offset from this apex to the target: from (120, 80) to (200, 60) it is 80 and
            // -20. The figure stays in hand afterwards, so it still has to be put down.
            return carryFigure(target.x - apex.x, target.y - apex.y);
        }
        return false;
    default:
        break;
    }
    float dx = 0;
    float dy = 0;
    // One unit per key, or 25 with Shift. y grows downwards, so the Up key subtracts the step.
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
    // Tested after the switch, so that other keys have already gone back as unused and only an
    // arrow key gets this far.
    if (!chosen) {
        return false;
    }
    if (state_.MemoMode != 0 || state_.LineMode != 0) {
        // The pen and the straight line go where the pointer goes.
        announce(state_.MemoMode != 0 ? tr("メモはマウスで書く。メモを押してやめると、矢印キーで頂点が動く")
                                      : tr("直線はマウスで引く。直線を押してやめると、矢印キーで頂点が動く"));
        // Reported as used, since the sentence was the answer to the key.
        return true;
    }
    if (state_.ExteriorMode != 0) {
        return carryFigure(dx, dy);
    }
    // Only where a press of the left button on a vertex starts a vertex drag.
    if (state_.GrabbedVertex != 0) {
        // A grab is still open, and this key would start a second press inside it.
        return false;
    }
    // One whole drag per key, press and release included, so that no gesture stays open between
    // keys: the press at the vertex, one move by the step, the release there.
    const int row = keyboardVertex_ - 1;
    // Read once before the press: the move and the release are both reckoned from this starting
    // place, whatever the handlers do to state_ in between.
    const float x = state_.VertexX[row];
    const float y = state_.VertexY[row];
    keyMoving_ = true;
    gamen_MouseDown(1, x, y);
    // The press grabs the highest-numbered vertex within its reach (and took the readouts as they
    // stood); the keyboard named this one, whose place the release compares with.
    state_.GrabbedVertex = static_cast<std::int16_t>(keyboardVertex_);
    pressX_ = x;
    pressY_ = y;
    gamen_MouseMove(1, x + dx, y + dy);
    gamen_MouseUp(1, x + dx, y + dy);
    keyMoving_ = false;
    showKeyboardMark();
    return true;
}

void Form1::gamen_KeyUp(int /*KeyCode*/, Qt::KeyboardModifiers /*Shift*/) {
    // A release that the next repeat follows at once is the repeat's own, unmarked by some X
    // servers: the sentence waits that long.
    if (!heldMove_.isEmpty()) {
        // Restarts the timer with kLetGo in place of kMoveQuiet. If another repeat does follow,
        // announceMove replaces the held sentence and starts the longer or shorter wait of its own
        // again.
        moveQuiet_->start(kLetGo);
    }
}

// Moves the chosen figure by an offset. The first call takes it up, later ones only move it, and
// it stays in hand until dropKeyboardFigure. The caller must have checked that keyboardVertex_
// names a vertex of the polygon, because it becomes a row here without a test.
bool Form1::carryFigure(float dx, float dy) {
    if (!figuresCanBeTaken()) {
        return false;
    }
    const int k = keyboardVertex_ - 1;
    if (!keyboardCarry_) {
        if (state_.GrabbedVertex != 0) {
            return false;  // the pointer holds a figure
        }
        // The press that takes figure k, at its vertex of the polygon, as a mouse user takes it.
        gamen_MouseDown(1, state_.VertexX[k], state_.VertexY[k]);
        // figureDrag and figureDrop find their row through GrabbedVertex, so setting it makes the
        // chosen figure the one that moves, whichever the press settled on.
        state_.GrabbedVertex = static_cast<std::int16_t>(keyboardVertex_);
        keyboardCarry_ = true;
    }
    // Reckoned from the last gesture point and not from the apex, because figureDrag subtracts
    // that point again: with LastX at 140 and a step of 25, X is 165 and the shift 25.
    gamen_MouseMove(1, state_.LastX + dx, state_.LastY + dy);
    showKeyboardMark();
    // Looked up after the move, so that the sentence gives the new place.
    const geometry::Point& apex = state_.AngleFigure[static_cast<std::size_t>(k)].Apex;
    announceMove(tr("x %1、y %2").arg(std::lround(apex.x)).arg(std::lround(apex.y)));
    return true;
}

// Releases at the last gesture point, so the drop itself adds no movement. The flag is cleared
// before the release: a call that comes back here meanwhile finds nothing to drop.
void Form1::dropKeyboardFigure() {
    if (!keyboardCarry_) {
        return;
    }
    keyboardCarry_ = false;
    gamen_MouseUp(1, state_.LastX, state_.LastY);
    showKeyboardMark();
}

// Only a carried figure can be left open by the keyboard; an arrow move of a vertex has its
// release within the same key.
void Form1::keyboardFocusLost() {
    if (keyboardCarry_) {
        endGesture();
    }
}

// The mark stands on the figure's apex while figures can be taken and on the polygon's vertex
// otherwise, so it must be shown again after a change of mode as well as after a move. A choice
// beyond the vertex count hides the mark but is not forgotten here.
void Form1::showKeyboardMark() {
    if (keyboardVertex_ == 0 || keyboardVertex_ > state_.VertexCount) {
        gamen->clearKeyboardMark();
        return;
    }
    const auto k = static_cast<std::size_t>(keyboardVertex_ - 1);
    if (figuresCanBeTaken()) {
        const geometry::Point& apex = state_.AngleFigure[k].Apex;
        gamen->setKeyboardMark(QPointF(apex.x, apex.y));
    } else {
        gamen->setKeyboardMark(QPointF(state_.VertexX[k], state_.VertexY[k]));
    }
}

// --- what the screen reader is told ----------------------------------------------------------------

void Form1::announce(const QString& sentence) {
    // Without an announcer the sentence is dropped, so callers need no test of their own.
    if (announcer_ != nullptr) {
        announcer_->announce(sentence);
    }
}

// Where dialogs take the keyboard, the sentence is handed over to be told on return; elsewhere it
// is told at once.
void Form1::announceAfterDialog(const QString& sentence) {
    if (announcer_ != nullptr && services_->dialogsTakeTheKeyboard()) {
        announcer_->announceWhenBack(sentence);
    } else {
        announce(sentence);
    }
}

// While a key repeats, each sentence replaces the one before and restarts the wait, so a long run
// of steps ends in one sentence with the last place. A single press discards what was held, which
// is out of date by then, and speaks immediately.
void Form1::announceMove(const QString& sentence) {
    if (gamen->keyRepeating()) {
        heldMove_ = sentence;
        moveQuiet_->start(kMoveQuiet);
        return;
    }
    heldMove_.clear();
    moveQuiet_->stop();
    announce(sentence);
}

void Form1::sayHeldMove() {
    moveQuiet_->stop();
    if (!heldMove_.isEmpty()) {
        // Taken out before it is announced, so that one held sentence is told once.
        const QString sentence = heldMove_;
        heldMove_.clear();
        announce(sentence);
    }
}

// Copies the apex of the first figure, by row, that stands away from its vertex, leaving out row
// "except". With several put down in different places the lowest row decides. If there is none,
// the result is false and *point is left unwritten.
bool Form1::gatheringPoint(int except, geometry::Point* point) const {
    // A figure put down away from its own vertex; where it starts, its apex is the vertex.
    for (int i = 0; i < state_.VertexCount; ++i) {
        const auto row = static_cast<std::size_t>(i);
        const geometry::Point& apex = state_.AngleFigure[row].Apex;
        // A shift of 0.25 still counts as the starting place, while a single arrow step of 1 is
        // already enough.
        if (i != except && std::hypot(apex.x - state_.VertexX[row], apex.y - state_.VertexY[row]) > 0.5) {
            *point = apex;
            return true;
        }
    }
    return false;
}

// Gives the apex's place and, once another figure has been put down, the way to it. Not const,
// because it notes that the coordinates have been explained, which is done a single time.
QString Form1::figureWay(int row) {
    const geometry::Point& apex = state_.AngleFigure[static_cast<std::size_t>(row)].Apex;
    QString text = tr("。x %1、y %2").arg(std::lround(apex.x)).arg(std::lround(apex.y));
    if (!coordinatesExplained_) {
        coordinatesExplained_ = true;
        text += tr("（x は左の端から右へ、y は上の端から下へ数える）");
    }
    geometry::Point target{};
    if (gatheringPoint(row, &target)) {
        // Signs become directions: from apex (100, 200) to target (140, 170) the offsets are 40
        // and -30, told as 40 to the right and 30 up. An offset that rounds to 0 is left out, and
        // if both do, so is the hint about G.
        const long dx = std::lround(target.x - apex.x);
        const long dy = std::lround(target.y - apex.y);
        QStringList way;
        if (dx != 0) {
            way << (dx > 0 ? tr("右へ %1") : tr("左へ %1")).arg(std::labs(dx));
        }
        if (dy != 0) {
            way << (dy > 0 ? tr("下へ %1") : tr("上へ %1")).arg(std::labs(dy));
        }
        if (!way.isEmpty()) {
            text += tr("。置いた図の点まで %1。G でそこへ運ぶ").arg(way.join(listSeparator()));
        }
    }
    return text;
}

QString Form1::vertexPlace(int row) const {
    const auto index = static_cast<std::size_t>(row);
    const long x = std::lround(state_.VertexX[index]);
    const long y = std::lround(state_.VertexY[index]);
    QString text = tr("。左から %1、上から %2").arg(x).arg(y);
    // The last pixel is one less than the size, so a vertex there is at the edge and not beyond
    // it. Places are rounded first: y -0.4 is at the top edge, y -3 is beyond it. In a corner both
    // edges are named, the upper or lower one first.
    const long right = render::DrawingSurface::kWidth - 1;
    const long bottom = render::DrawingSurface::kHeight - 1;
    QStringList edges;
    if (y <= 0) {
        edges << (y < 0 ? tr("上の端より外") : tr("上の端"));
    } else if (y >= bottom) {
        edges << (y > bottom ? tr("下の端より外") : tr("下の端"));
    }
    if (x <= 0) {
        edges << (x < 0 ? tr("左の端より外") : tr("左の端"));
    } else if (x >= right) {
        edges << (x > right ? tr("右の端より外") : tr("右の端"));
    }
    if (!edges.isEmpty()) {
        text += listSeparator() + edges.join(listSeparator());
    }
    return text;
}

QString Form1::rowCaption(int row) const {
    return QString::fromLatin1(captions_.rows[static_cast<std::size_t>(row)].c_str());
}

// "before" holds the captions from before the move. Comparing them with the present ones finds the
// other rows whose shown figures changed, however small the change in the angle itself.
QString Form1::vertexMoveSentence(int row, const geometry::ReadoutCaptions& before) {
    QList<QPair<int, QString>> others;
    const int last = state_.VertexCount - 1;
    bool rounded = false;  // the last row changed, though no neighbour of the moved vertex
    for (int i = 0; i < state_.VertexCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (i != row && captions_.rows[index] != before.rows[index]) {
            others.append({i, rowCaption(i)});
            // The last row's neighbours are row 0 and the row before it. With 5 vertices, moving
            // row 1 has no direct effect on row 4, so a change there comes from the rounding;
            // moving row 0 or 3 would change it anyway.
            rounded = rounded || (i == last && row != 0 && row != last - 1);
        }
    }
    QString sentence = vertexSentence(row, rowCaption(row), others);
    if (rounded && !roundingExplained_) {
        roundingExplained_ = true;
        sentence += tr("。∠%1 は、合計が 360度 になるように端数を受け持つ").arg(vertexLetter(last));
    }
    if (lessonViewShown(LessonView::Interior)) {
        sentence += interiorVertexSentence(interiorReadouts(), row);
    }
    return sentence;
}

void Form1::announceDrop(int k) {
    const int n = state_.VertexCount;
    const geometry::Point& apex = state_.AngleFigure[static_cast<std::size_t>(k)].Apex;
    // Figures meet at one point when their apexes lie within a few pixels of each other: as close
    // as the eye tells them apart at the wedges' size.
    constexpr double kMeet = 3.0;
    int together = 0;
    for (int i = 0; i < n; ++i) {
        const geometry::Point& other = state_.AngleFigure[static_cast<std::size_t>(i)].Apex;
        // The dropped figure counts itself at distance 0, so 1 means it lies alone and n that all
        // have met. Offsets of (2, 2) give 2.83 and count; (3, 1) gives 3.16 and does not.
        if (std::hypot(static_cast<double>(other.x - apex.x), static_cast<double>(other.y - apex.y)) <= kMeet) {
            ++together;
        }
    }
    announce(figureDropSentence(k, apex.x, apex.y, together, n));
}

// Index 1 is the box of the total, the other that of the vertices' rows. Unticking a box is not
// announced here.
void Form1::announceReadouts(int Index) {
    if (!Check2[static_cast<std::size_t>(Index)]->isChecked()) {
        return;
    }
    if (Index == 1) {
        announce(readoutSentence(geometry::kTotalRow, rowCaption(geometry::kTotalRow)));
        return;
    }
    QStringList sentences;
    for (int i = 0; i < state_.VertexCount; ++i) {
        sentences << readoutSentence(i, rowCaption(i));
    }
    announce(sentences.join(listSeparator()));
}

void Form1::connectHistoryAnnouncements() {
    // The connection belongs to this history object, so history_ must exist by now, and another
    // object in its place would need connecting again.
    connect(history_.get(), &LessonHistory::stepped, this,
            [this](const LessonRecord& before, const LessonRecord& after, bool undone) {
                announceStep(before, after, undone);
            });
}

// A step is told by what it changed, first match first: the polygon, a mode, the vertices, the angle
// figures, the straight lines in the slots, the readout boxes; anything else changed the drawing
// only. The state is the window's now.
void Form1::announceStep(const LessonRecord& before, const LessonRecord& after, bool undone) {
    // "what" is worded from the step as it was first made, "state" from the record now in force.
    // Undoing a step that switched a mode on names the switching on and then tells that the mode
    // is off.
    const LessonRecord& now = undone ? before : after;
    const geometry::FigureState& from = before.figure;
    const geometry::FigureState& to = after.figure;
    const QStringList modeCaptions = {Command3->text(), Command4->text(), Command5->text(), Command7->text()};
    QStringList what;
    QStringList state;
    // This case also covers the row loop below, which compares both records up to one vertex
    // count.
    if (before.polygonIndex != after.polygonIndex || from.VertexCount != to.VertexCount) {
        what << tr("多角形の変更");
        state << polygonName(now.figure.VertexCount);
    } else if (before.bold != after.bold) {
        for (std::size_t i = 0; i < before.bold.size(); ++i) {
            if (before.bold[i] != after.bold[i]) {
                what << modeSentence(modeCaptions[static_cast<int>(i)], after.bold[i]);
                state << modeSentence(modeCaptions[static_cast<int>(i)], now.bold[i]);
            }
        }
    } else {
        QStringList moved;
        QStringList carried;
        for (int i = 0; i < to.VertexCount; ++i) {
            const auto row = static_cast<std::size_t>(i);
            // A vertex that moved is told as such, and its figure is then not mentioned as well.
            if (from.VertexX[row] != to.VertexX[row] || from.VertexY[row] != to.VertexY[row]) {
                moved << vertexLetter(i);
                state << readoutSentence(i, QString::fromLatin1(now.captions.rows[row].c_str()));
            } else if (from.AngleFigure[row].Apex.x != to.AngleFigure[row].Apex.x ||
                       from.AngleFigure[row].Apex.y != to.AngleFigure[row].Apex.y) {
                carried << vertexLetter(i);
                const geometry::Point& apex = now.figure.AngleFigure[row].Apex;
                state << tr("∠%1の外角の図 x %2、y %3")
                             .arg(vertexLetter(i))
                             .arg(std::lround(apex.x))
                             .arg(std::lround(apex.y));
            }
        }
        if (!moved.isEmpty()) {
            what << tr("頂点%1の移動").arg(moved.join(listSeparator()));
        }
        if (!carried.isEmpty()) {
            what << tr("∠%1の外角の図の移動").arg(carried.join(listSeparator()));
        }
        // Carrying a figure moves its Line4 too, which the record keeps among the slots. Without
        // this test a carried figure would be told as a changed straight line besides.
        if (what.isEmpty()) {
            for (std::size_t i = 0; i < before.slotBoxes.size(); ++i) {
                if (before.slotBoxes[i] != after.slotBoxes[i] || before.slotLines[i] != after.slotLines[i]) {
                    what << tr("直線 %1").arg(i + 1);
                    state << (now.slotLines[i].visible ? tr("直線 %1 あり") : tr("直線 %1 なし")).arg(i + 1);
                }
            }
        }
        if (what.isEmpty()) {
            for (std::size_t i = 0; i < before.readoutBoxes.size(); ++i) {
                if (before.readoutBoxes[i] != after.readoutBoxes[i]) {
                    const QString name = Check2[i]->accessibleName();
                    what << modeSentence(name, after.readoutBoxes[i]);
                    state << modeSentence(name, now.readoutBoxes[i]);
                }
            }
            // Tested beside the readout boxes and not after them, so one step can name both.
            if (before.nonClear != after.nonClear) {
                what << modeSentence(Check3->accessibleName(), after.nonClear);
                state << modeSentence(Check3->accessibleName(), now.nonClear);
            }
        }
        if (what.isEmpty()) {
            what << tr("描いたもの");
        }
    }
    QString sentence = (undone ? tr("元に戻した：%1") : tr("やり直した：%1")).arg(what.join(listSeparator()));
    if (!state.isEmpty()) {
        sentence += tr("。%1").arg(state.join(listSeparator()));
    }
    announce(sentence);
    // The step may have moved the chosen vertex or its figure, or changed which of the two carries
    // the mark.
    showKeyboardMark();
}

void Form1::connectAnnouncements() {
    moveQuiet_ = new QTimer(this);
    moveQuiet_->setSingleShot(true);
    connect(moveQuiet_, &QTimer::timeout, this, [this] { sayHeldMove(); });
    // Connected after the handlers, so that each sentence tells what the handler left.
    for (QPushButton* button : {Command5, Command3, Command7, Command4}) {
        connect(button, &QPushButton::clicked, this, [this, button] {
            announce(modeSentence(button->text(), isBold(button)));
            showKeyboardMark();
            describeDrawingArea();
        });
    }
    for (int i = 0; i < 2; ++i) {
        // clicked comes from use of the box and not from setChecked, so boxes set by the program
        // are not announced.
        connect(Check2[static_cast<std::size_t>(i)], &QCheckBox::clicked, this, [this, i] { announceReadouts(i); });
    }
    // activated likewise reports a choice made by the user, even of the entry already shown, and
    // not a call of setCurrentIndex.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) {
        announce(tr("%1、頂点 %2 個").arg(polygonName(state_.VertexCount)).arg(state_.VertexCount));
        showKeyboardMark();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        showKeyboardMark();
        announce(tr("初期画面に戻した。%1、頂点 %2 個").arg(polygonName(state_.VertexCount)).arg(state_.VertexCount));
    });
}

}  // namespace ui
