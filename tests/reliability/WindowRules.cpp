// The rules CheckWindow holds the window to after every event, grouped by what they look at. Each
// failure is "name: detail"; the name alone identifies the rule when shrinking, so a rule keeps its
// name wherever it moves.

#include "tests/reliability/MonkeyDriver.h"

#include "geometry/ExteriorAngles.h"
#include "ui/window/Fonts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>
#include <string>
#include <utility>

namespace monkey {

namespace {

// Compares the whole tables with no tolerance, entries past the vertex count included. A rule that
// expects a moved figure must therefore work out the exact numbers, not close ones.
bool SameVertices(const geometry::FigureState& a, const geometry::FigureState& b) {
    return a.VertexCount == b.VertexCount && a.VertexX == b.VertexX && a.VertexY == b.VertexY;
}

// One check of the window: what it looks at, and the failures found so far.
struct Rules {
    // Everything here is a reference, so a Rules object lives only as long as the window, the
    // snapshot, the event and the list passed in. `s` is the window's live record while `b` is the
    // saved one, and the rules compare the two to tell what the event changed.
    Rules(const testing::TestWindow& checked, const Snapshot& previous, const SentEvent& sent, QStringList& found)
        : window(checked),
          f(*checked.form),
          s(f.state()),
          before(previous),
          b(previous.state),
          event(sent),
          failures(found) {}

    // Appends and carries on, so one event can report several failures, even several under one
    // name. The text up to the first colon is the rule's name: "VertexCount: 9" belongs to the
    // rule VertexCount. A new name must therefore hold no colon.
    void fail(const char* name, const QString& detail) {
        failures << QString::fromUtf8(name) + QStringLiteral(": ") + detail;
    }

    // The record on its own. False when the vertex count is out of range: the other rules index by it.
    bool record();
    void readouts();
    void modeIndicators();
    void readoutRows();
    void sidesAndLetters();
    void eraserAndName();
    void gestures();
    // Sets vertexDrag.
    void figureChanges();
    void printing(const PrintResult& print);
    // Compares the picture only after events that clear and repaint it; tells whether it did.
    bool picture();

    const testing::TestWindow& window;
    // Must stay declared ahead of `s`: members are initialised in the order of declaration, and
    // `s` is bound to what f.state() returns.
    const testing::Form1Access f;
    const geometry::FigureState& s;  // after the event
    const Snapshot& before;
    const geometry::FigureState& b;  // before it
    const SentEvent& event;
    QStringList& failures;
    // `n` and `N` hold the same vertex count, signed for messages and comparisons, unsigned for
    // indexing. Both are 0 until record() sets them, so record() has to run before the other
    // rules.
    int n = 0;
    std::size_t N = 0;
    // Set near the end of record() and read by eraserAndName().
    int drawWidth = 0;
    // Worked out by figureChanges() and read by picture(), which would miss every drag comparison
    // if it ran first.
    bool vertexDrag = false;  // the event moved a grabbed vertex of the polygon
};

// The record: flags, counts and numbers counted from 1.
bool Rules::record() {
    // The flags are whole numbers, so they can hold more than on and off. The later rules test
    // them with == 1 or == 0, and a value of 2 would slip through many of those tests, for
    // instance PenDown = 2 with the memo pen off in gestures().
    const std::pair<const char*, int> flags[] = {{"MemoMode", s.MemoMode},
                                                 {"PenDown", s.PenDown},
                                                 {"LineMode", s.LineMode},
                                                 {"LineDragging", s.LineDragging},
                                                 {"GridShown", s.GridShown},
                                                 {"ExteriorMode", s.ExteriorMode},
                                                 {"AngleReadoutShown", s.AngleReadoutShown},
                                                 {"TotalReadoutShown", s.TotalReadoutShown}};
    for (const auto& [name, value] : flags) {
        if (value != 0 && value != 1) {
            fail("flag", QStringLiteral("%1 = %2").arg(QLatin1String(name)).arg(value));
        }
    }
    n = s.VertexCount;
    // Row n is read as well as the rows below it, so a count of 8 already reaches row 8 of the
    // tables. A count of 9 ends the whole check here, with only the failures found so far.
    if (n < 3 || n > 8) {
        fail("VertexCount", QString::number(n));
        return false;  // everything else indexes by n
    }
    N = static_cast<std::size_t>(n);
    // The polygon is closed by repeating its first vertex after the last. For a pentagon row 5
    // equals row 0, so side i can run from row i to row i + 1 with no wrap-around. Code that moves
    // vertex 0 must update row n too.
    if (s.VertexX[N] != s.VertexX[0] || s.VertexY[N] != s.VertexY[0]) {
        fail("closing row", QStringLiteral("row %1 (%2, %3) != row 0 (%4, %5)")
                                .arg(n)
                                .arg(double(s.VertexX[N]))
                                .arg(double(s.VertexY[N]))
                                .arg(double(s.VertexX[0]))
                                .arg(double(s.VertexY[0])));
    }
    // Counted from 1, with 0 for no vertex held, so n itself is allowed: a pentagon accepts 0 to 5
    // and 6 fails.
    if (s.GrabbedVertex < 0 || s.GrabbedVertex > n) {
        fail("GrabbedVertex", QString::number(s.GrabbedVertex));
    }
    if (s.LineSlot < 0 || s.LineSlot > 8) {
        fail("LineSlot", QString::number(s.LineSlot));
    }
    // Slot 0 is allowed only while the tool is off; with the tool on the slot must be 1 to 8. A
    // slot of 9 with the tool on is reported twice, here and by the check above.
    if (s.LineMode == 1 && (s.LineSlot < 1 || s.LineSlot > 8)) {
        fail("LineSlot", QStringLiteral("tool on with slot %1").arg(s.LineSlot));
    }
    if (s.MemoMode == 1 && s.LineMode == 1) {
        fail("tools", QStringLiteral("memo pen and straight-line tool both on"));
    }
    // The two tools have different colour sets. 12, 14, 9 and 10 are in both, 15 and 13 belong to
    // the pen alone, and 0 to the line tool alone. A colour added to either tool has to be added
    // here as well.
    static const QList<int> pens = {12, 14, 9, 15, 10, 13};
    static const QList<int> lineColors = {12, 10, 9, 0, 14};
    if (!pens.contains(s.PenColor)) {
        fail("PenColor", QString::number(s.PenColor));
    }
    if (!lineColors.contains(s.LineColor)) {
        fail("LineColor", QString::number(s.LineColor));
    }
    drawWidth = f.surface().drawWidth();
    if (drawWidth != 3 && drawWidth != 6 && drawWidth != 15 && drawWidth != 25) {
        fail("draw width", QString::number(drawWidth));
    }
    // Row n is left out because the closing row check ties it to row 0. A NaN in vertex 0 fails
    // that check too, since NaN is unequal even to itself.
    for (std::size_t i = 0; i < N; ++i) {
        if (!std::isfinite(s.VertexX[i]) || !std::isfinite(s.VertexY[i])) {
            fail("vertex", QStringLiteral("vertex %1 not finite").arg(i));
        }
    }
    // True even when other rules of the record failed: only a bad vertex count makes the remaining
    // rules impossible to run.
    return true;
}

// The readouts: the total row reads 360 and the vertex readouts add up to it.
void Rules::readouts() {
    // The total sits in row 8 whatever the number of vertices, past the eight rows a polygon can
    // use.
    if (f.Label5[8]->text() != QStringLiteral("360")) {
        fail("total", f.Label5[8]->text().left(40));
    }
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const QString text = f.Label5[i]->text();
        // The label must show exactly the caption the window keeps, so a label that was not
        // refreshed is caught even if its number happens to look plausible.
        if (text.toStdString() != std::string(f.readoutCaptions().rows[i].view())) {
            fail("readout shown", QStringLiteral("row %1 shows '%2'").arg(i).arg(text));
        }
        // A row other than the last keeps a leading space in place of a plus sign: " 66" and "-12"
        // pass, "66" does not. The last row follows the looser pattern below, where "66" passes
        // and " 66" does not.
        static const QRegularExpression own(QStringLiteral("^( [0-9]+|-[0-9]+)$"));
        static const QRegularExpression closing(QStringLiteral("^-?[0-9]+$"));
        const bool last = i + 1 == N;
        if (!(last ? closing : own).match(text).hasMatch()) {
            fail("readout format", QStringLiteral("row %1 '%2'").arg(i).arg(text));
        }
        const int value = geometry::parseCaption(text.toStdString());
        // The last row is exempt because it has to take up whatever the others leave of 360. In a
        // pentagon with four rows at 180, the last must read -360 for the sum to hold.
        if (!last && (value < -180 || value > 180)) {
            fail("readout range", QStringLiteral("row %1 = %2").arg(i).arg(value));
        }
        sum += value;
    }
    if (sum != 360) {
        fail("readout sum", QString::number(sum));
    }
}

// Enabled options and bold faces, the only mode indicators.
void Rules::modeIndicators() {
    for (std::size_t i = 0; i < 12; ++i) {
        if (f.Option1[i]->isEnabled() != (s.MemoMode == 1)) {
            fail("pen options", QStringLiteral("Option1(%1) enabled %2 with MemoMode %3")
                                    .arg(i)
                                    .arg(f.Option1[i]->isEnabled())
                                    .arg(s.MemoMode));
        }
    }
    // Checked in one direction only: nothing is demanded of these options while the tool is off,
    // unlike the pen options above, which must follow MemoMode both ways.
    if (s.LineMode == 1) {
        for (std::size_t i = 0; i < 5; ++i) {
            if (!f.Option2[i]->isEnabled()) {
                fail("line colours", QStringLiteral("Option2(%1) disabled with the tool on").arg(i));
            }
        }
    }
    // Pen colours and line colours count as one group, so exactly one button may be selected
    // across both arrays. One selected in each would give 2 and fail.
    int selected = 0;
    for (const QRadioButton* option : f.Option1) {
        selected += option->isChecked() ? 1 : 0;
    }
    for (const QRadioButton* option : f.Option2) {
        selected += option->isChecked() ? 1 : 0;
    }
    if (selected != 1) {
        fail("option group", QStringLiteral("%1 selected").arg(selected));
    }
    if (ui::isBold(f.Command5) != (s.LineMode == 1)) {
        fail("直線 bold", QStringLiteral("bold %1, LineMode %2").arg(ui::isBold(f.Command5)).arg(s.LineMode));
    }
    if (ui::isBold(f.Command4) != (s.GridShown == 1)) {
        fail("方眼 bold", QStringLiteral("bold %1, GridShown %2").arg(ui::isBold(f.Command4)).arg(s.GridShown));
    }
    // One direction only: a bold face needs the memo pen, but the memo pen may be on without a
    // bold face.
    if (ui::isBold(f.Command3) && s.MemoMode != 1) {
        fail("メモ bold", QStringLiteral("bold with MemoMode 0"));
    }
    if (ui::isBold(f.Command7) && s.ExteriorMode != 1) {
        fail("外角 bold", QStringLiteral("bold with ExteriorMode 0"));
    }
    // With the mode on, bold is required when neither tool is on and forbidden with the line tool.
    // With the memo pen alone either face is accepted.
    if (s.ExteriorMode == 1 && s.MemoMode == 0 && s.LineMode == 0 && !ui::isBold(f.Command7)) {
        fail("外角 bold", QStringLiteral("mode on with no tool, not bold"));
    }
    if (s.ExteriorMode == 1 && s.LineMode == 1 && ui::isBold(f.Command7)) {
        fail("外角 bold", QStringLiteral("bold while the straight-line tool is on"));
    }
    for (const QPushButton* plain : {f.Command1, f.Command2, f.Command6}) {
        if (ui::isBold(plain)) {
            fail("plain buttons", plain->text() + QStringLiteral(" bold"));
        }
    }
    // The grid's lines follow its flag (the reset hides them with the flag).
    for (const auto* lines : {&f.Line2, &f.Line3}) {
        for (const ui::OverlayLine* line : *lines) {
            if (line->isVisible() != (s.GridShown == 1)) {
                fail("grid", QStringLiteral("a grid line's visibility differs from GridShown %1").arg(s.GridShown));
                // Leaves the inner loop only, so a wrong grid gives at most one failure for each
                // of the two line arrays instead of one per line.
                break;
            }
        }
    }
}

// Readout rows follow their boxes, and the boxes their flags.
void Rules::readoutRows() {
    if (f.Check2[0]->isChecked() != (s.AngleReadoutShown == 1) ||
        f.Check2[1]->isChecked() != (s.TotalReadoutShown == 1)) {
        fail("readout boxes", QStringLiteral("box and flag disagree"));
    }
    // Rows beyond the polygon stay hidden even with the readouts on: a pentagon shows rows 0 to 4
    // and hides 5 to 7.
    for (std::size_t i = 0; i < 8; ++i) {
        const bool shown = s.AngleReadoutShown == 1 && i < N;
        for (const QLabel* label : {f.Label3[i], f.Label8[i], f.Label5[i], f.Label6[i]}) {
            // Equality is the fault here, as one side says hidden and the other shown. isHidden()
            // looks at the label's own setting, whereas isVisible() would also be false for a
            // label whose window is not on screen.
            if (label->isHidden() == shown) {
                fail(
                    "readout rows",
                    QStringLiteral("row %1 label %2 hidden %3").arg(i).arg(label->objectName()).arg(label->isHidden()));
            }
        }
    }
    for (const QLabel* label : {f.Label3[8], f.Label8[8], f.Label5[8], f.Label6[8]}) {
        if (label->isHidden() == (s.TotalReadoutShown == 1)) {
            fail("total row", label->objectName() + QStringLiteral(" hidden ") + QString::number(label->isHidden()));
        }
    }
}

// Sides and letters: one per vertex, lying on the polygon, or on the angle figures in the mode.
void Rules::sidesAndLetters() {
    for (std::size_t i = 0; i < 8; ++i) {
        if (f.Line1[i]->isVisible() != (i < N) || f.Label2[i]->isVisible() != (i < N)) {
            fail("sides", QStringLiteral("side or letter %1 visibility with n = %2").arg(i).arg(n));
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        const ui::OverlayLine* side = f.Line1[i];
        geometry::Point from = s.vertex(static_cast<int>(i));
        // For the last side this reads the closing row: side 4 of a pentagon ends at row 5, which
        // is vertex 0 again.
        geometry::Point to = s.vertex(static_cast<int>(i) + 1);
        // In the exterior mode the sides leave the vertex table and run from each angle figure's
        // apex to its side end, so a dragged figure takes its side with it.
        if (s.ExteriorMode == 1) {
            from = s.AngleFigure[i].Apex;
            to = s.AngleFigure[i].SideEnd;
        }
        if (side->x1() != double(from.x) || side->y1() != double(from.y) || side->x2() != double(to.x) ||
            side->y2() != double(to.y)) {
            fail("sides", QStringLiteral("Line1(%1) (%2,%3)-(%4,%5) is not on its side")
                              .arg(i)
                              .arg(side->x1())
                              .arg(side->y1())
                              .arg(side->x2())
                              .arg(side->y2()));
        }
    }
}

// The eraser circle is shown only for an eraser of the memo pen, with the eraser's width.
void Rules::eraserAndName() {
    if (f.Shape1->height() != 33) {
        fail("eraser circle", QStringLiteral("height %1").arg(f.Shape1->height()));
    }
    // Tested only when the circle is visible; a hidden circle passes in any state. The width is
    // compared with the draw width that record() read for this same event.
    if (f.Shape1->isVisible() && (s.MemoMode != 1 || s.PenColor != 15 || f.Shape1->width() != drawWidth)) {
        fail("eraser circle", QStringLiteral("shown with MemoMode %1, pen %2, width %3, draw width %4")
                                  .arg(s.MemoMode)
                                  .arg(s.PenColor)
                                  .arg(f.Shape1->width())
                                  .arg(drawWidth));
    }

    // The name label never reads markup.
    if (f.Label7->widget()->textFormat() != Qt::PlainText) {
        fail("Label7", QStringLiteral("not plain text"));
    }
}

// No gesture outlives its tool, nor the button that made it.
void Rules::gestures() {
    // Each gesture is tied to its mode: a stroke needs the memo pen, a line drag needs the line
    // tool, and a held vertex needs both tools off. Code that switches tools must end the gesture
    // in progress.
    if ((s.PenDown == 1 && s.MemoMode != 1) || (s.LineDragging == 1 && s.LineMode != 1) ||
        (s.GrabbedVertex != 0 && (s.MemoMode != 0 || s.LineMode != 0))) {
        fail("gesture", QStringLiteral("PenDown %1, LineDragging %2, GrabbedVertex %3 with MemoMode %4, LineMode %5")
                            .arg(s.PenDown)
                            .arg(s.LineDragging)
                            .arg(s.GrabbedVertex)
                            .arg(s.MemoMode)
                            .arg(s.LineMode));
    }
    // A move with no button held means the release never reached the drawing area, so the window
    // has to drop the gesture on that move at the latest.
    if (event.target == SentEvent::Target::Area && event.type == QEvent::MouseMove && event.held == Qt::NoButton &&
        (s.PenDown != 0 || s.LineDragging != 0 || s.GrabbedVertex != 0)) {
        fail("lost release", QStringLiteral("a gesture goes on after a move with no button held"));
    }
}

// The figure changes only by a polygon choice or a vertex drag move.
void Rules::figureChanges() {
    // Judged by the state before the event, because that state decides what the move acts on. In
    // the exterior mode the vertex table must stay put, so a drag there does not count.
    vertexDrag = event.target == SentEvent::Target::Area && event.type == QEvent::MouseMove && b.GrabbedVertex != 0 &&
                 b.ExteriorMode == 0 && b.LineMode == 0 && b.MemoMode == 0;
    if (vertexDrag) {
        // Builds the expected table from the old one by adding the pointer's movement to the held
        // vertex. From a last position of (550, 500), a move to (551, 500) gives dx = 1 and dy =
        // 0, so a vertex at x = 550 must now be at 551 exactly.
        geometry::FigureState expected = b;
        const int k = b.GrabbedVertex - 1;
        const float dx = event.x - b.LastX;
        const float dy = event.y - b.LastY;
        expected.VertexX[k] = b.VertexX[k] + dx;
        expected.VertexY[k] = b.VertexY[k] + dy;
        // Needed when vertex 0 was dragged, since the closing row has to move with it; for other
        // vertices this changes nothing.
        expected.VertexX[N] = expected.VertexX[0];
        expected.VertexY[N] = expected.VertexY[0];
        if (!SameVertices(expected, s)) {
            fail("vertex drag", QStringLiteral("vertex %1 did not move by the pointer's movement").arg(k));
        }
    } else if (!(event.target == SentEvent::Target::List && event.resets) &&
               event.target != SentEvent::Target::History && !SameVertices(b, s)) {
        fail("figure kept", QStringLiteral("the vertex table changed on '%1'").arg(event.text));
    }
    // Adds the captions to what must stay fixed, and applies only when the mode was on both before
    // and after, so switching it on or off is not judged here. History steps may restore another
    // figure.
    if (b.ExteriorMode == 1 && s.ExteriorMode == 1 && event.target != SentEvent::Target::History &&
        (!SameVertices(b, s) || !(before.captions.rows == f.readoutCaptions().rows))) {
        fail("exterior mode", QStringLiteral("figure or readouts changed while the mode was on"));
    }
    // Releases are left out, so the last position is not checked after one.
    if (event.target == SentEvent::Target::Area &&
        (event.type == QEvent::MouseMove || event.type == QEvent::MouseButtonPress ||
         event.type == QEvent::MouseButtonDblClick)) {
        if (s.LastX != event.x || s.LastY != event.y) {
            fail("last position", QStringLiteral("(%1, %2) after a pointer event at (%3, %4)")
                                      .arg(double(s.LastX))
                                      .arg(double(s.LastY))
                                      .arg(double(event.x))
                                      .arg(double(event.y)));
        }
    }
}

// Printing: asked exactly when a name was given, the name shown as typed, nothing else touched,
// and the outcome the seam reported is the one the window keeps.
void Rules::printing(const PrintResult& print) {
    if (event.target == SentEvent::Target::PrintButton) {
        // True only for exactly one new request. Two requests for one press count as not asked and
        // fail against a given name.
        const bool asked = window.services->printRequests == before.printRequests + 1;
        if (asked != !event.answer.isEmpty() || print.answered != asked) {
            fail("print",
                 QStringLiteral("asked %1 for an answer of %2 characters").arg(asked).arg(event.answer.size()));
        }
        // An empty answer keeps the caption from before the press; otherwise the label must carry
        // the new name as oneLineName() returns it.
        const QString expectedCaption =
            event.answer.isEmpty() ? before.nameCaption : QStringLiteral("名前：") + ui::oneLineName(event.answer);
        if (f.Label7->caption() != expectedCaption) {
            fail("print", QStringLiteral("name label reads '%1'").arg(f.Label7->caption().left(40)));
        }
        // Compared only when a print was asked for, since without one there is no new outcome to
        // keep.
        if (asked && f.lastPrintOutcome() != print.outcome) {
            fail("print", QStringLiteral("the window keeps a different outcome than the printer gave"));
        }
        // The name box ends a press-and-drag in progress, as a release would; nothing else changes.
        geometry::FigureState ended = b;
        ended.GrabbedVertex = 0;
        ended.PenDown = 0;
        ended.LineDragging = 0;
        if (ended != s) {
            fail("print", QStringLiteral("printing changed the state record"));
        }
    } else if (window.services->printRequests != before.printRequests ||
               (f.Label7->caption() != before.nameCaption && event.target != SentEvent::Target::History)) {
        // A history step may bring back an earlier name, but it may not print: the request count
        // is held fixed for every event other than the print button.
        fail("print", QStringLiteral("printed or renamed outside a print request"));
    }
    if (window.services->exitRequests != before.exitRequests && b != s) {
        fail("exit", QStringLiteral("終了 changed the state record"));
    }
}

// The picture: after a clear and a repaint the image is exactly that of a fresh drawing area
// holding the same figure (and the same background picture).
bool Rules::picture() {
    const bool rightPress = event.target == SentEvent::Target::Area && event.button == Qt::RightButton &&
                            (event.type == QEvent::MouseButtonPress || event.type == QEvent::MouseButtonDblClick);
    // With the box ticked before the move the drawing is not cleared, and what earlier moves left
    // behind would differ from a fresh picture.
    const bool clearedDrag = vertexDrag && !before.checkNonClear;
    const bool reset = event.resets && s.ExteriorMode == 0;
    if (!(rightPress || clearedDrag || reset)) {
        return false;
    }
    if (f.surface().image() != FreshWedgeImage(f)) {
        fail("picture", QStringLiteral("the image differs from a fresh one of the same figure"));
    }
    // Reports that a comparison was made, not that it succeeded; a mismatch is already in the
    // failure list.
    return true;
}

}  // namespace

// Returns the failures of all rules together, so an empty list means the window passed. The order
// matters at two points: record() goes first because it sets the count and the draw width, and
// figureChanges() goes before picture() because it sets vertexDrag.
QStringList CheckWindow(const testing::TestWindow& window, const Snapshot& before, const SentEvent& event,
                        const PrintResult& print, bool checkPicture, bool* comparedPicture) {
    QStringList failures;
    Rules rules(window, before, event, failures);
    if (!rules.record()) {
        return failures;
    }
    rules.readouts();
    rules.modeIndicators();
    rules.readoutRows();
    rules.sidesAndLetters();
    rules.eraserAndName();
    rules.gestures();
    rules.figureChanges();
    rules.printing(print);
    if (checkPicture) {
        // The caller's flag is only ever raised, never cleared, so the caller must set it to false
        // beforehand. A null pointer is accepted.
        const bool compared = rules.picture();
        if (comparedPicture != nullptr && compared) {
            *comparedPicture = true;
        }
    }
    return failures;
}

}  // namespace monkey
