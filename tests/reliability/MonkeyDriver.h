#pragma once
// A seeded random-gesture driver for the main window, and the checks run after every event it
// sends.
//
// The driver sends real Qt events to a real ui::Form1: mouse presses, moves, double clicks, wheel
// turns and releases on the drawing area with any mix of the three buttons held, at places inside,
// on the border, outside and far outside it; mouse clicks and key presses on every button, check box
// and enabled option; choices in the polygon list through its keyboard and its popup; and print
// requests answered with hostile names. After every single Qt event the window is checked against
// the rules its handlers promise (see CheckWindow).
//
// A run is a list of actions drawn from the seed alone. What an action resolves to (which vertex it
// aims at, which enabled option it clicks) may depend on the window's state, but only through that
// state, so replaying the same actions on a fresh window repeats the run exactly. On a failure the
// failing prefix is replayed and shrunk by removing chunks of actions while the same check still
// fails; the report gives the seed and the reduced, readable event list.

#include "tests/support/TestSupport.h"

#include "geometry/ExteriorAngles.h"
#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"
#include "ui/WindowPrinting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace monkey {

// SplitMix64: the same numbers on every compiler and library, unlike the std distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

enum class Kind : std::uint8_t {
    Press,        // a mouse button goes down on the drawing area (or up, if it is held already)
    Move,         // the pointer moves with whatever buttons are held
    Drag,         // a burst of small moves
    Release,      // a held button goes up
    DoubleClick,  // press, release, double click, release
    Wheel,
    Button,       // one of the seven push buttons, by mouse or by the space key
    Box,          // one of the eleven check boxes
    Option,       // one of the enabled option buttons
    ListEntry,    // a choice in the polygon list
    Print,        // "印刷" answered with a hostile name
    Paint,        // the event loop runs: pending paints, now and then a full grab of the window
};

struct Action {
    Kind kind;
    std::array<std::uint32_t, 4> r;  // the action's own random numbers
};

// A text fit for one line of the report: control characters and line breaks escaped, cut short.
inline QString Printable(const QString& text, int length = 24) {
    QString shown;
    for (const QChar c : text.left(length)) {
        shown += c.unicode() < 0x20 || c.unicode() == 0x7F ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    }
    return text.size() > length ? shown + QStringLiteral("…") : shown;
}

// Names a classroom may type into the name box.
inline const QStringList& HostileNames() {
    static const QStringList names = [] {
        QStringList list;
        list << QString()                                            // cancelled, or confirmed empty
             << QStringLiteral(" ") << QStringLiteral("   ")         // only blanks: not empty
             << QString(100000, QChar(0x3042))                       // 100,000 characters
             << QString(100000, QLatin1Char('W'))
             << QStringLiteral("<b>太郎</b><img src=\"/etc/passwd\"><a href=x>link</a>")  // markup
             << QStringLiteral("<table>").repeated(60) + QStringLiteral("x") + QStringLiteral("</table>").repeated(60)
             << QStringLiteral("&amp; & && &lt;")
             << QStringLiteral("مرحبا بالعالم") << QStringLiteral("\u202Eevil\u202C שלום")  // right-to-left
             << QStringLiteral("👩‍👩‍👧‍👦🎉🇯🇵") << QString(QChar(0xD800))          // emoji, a lone surrogate
             << QStringLiteral("a\u0001b\u0007c\u001B[31md\u007F") << QString(QChar(0))   // control characters
             << QStringLiteral("一行目\n二行目\r\n三行目\r四行目") << QStringLiteral("\n").repeated(500)  // line breaks
             << QStringLiteral("%1 %n %s %x \\ \" '") << QStringLiteral("山田　花子");
        return list;
    }();
    return names;
}

// Everything of the window that one event may legitimately change or must leave alone.
struct Snapshot {
    geometry::FigureState state;
    geometry::ReadoutCaptions captions;
    QString nameCaption;
    int printRequests = 0;
    int exitRequests = 0;
    bool checkNonClear = false;
    bool hasBackground = false;
};

inline Snapshot Take(const testing::TestWindow& window) {
    Snapshot s;
    s.state = window->state();
    s.captions = window->readoutCaptions();
    s.nameCaption = window->Label7->caption();
    s.printRequests = window.services->printRequests;
    s.exitRequests = window.services->exitRequests;
    s.checkNonClear = window->Check3->isChecked();
    s.hasBackground = const_cast<ui::Form1&>(*window.form).surface().hasBackground();
    return s;
}

// What one Qt event was, as far as the checks need to know.
struct SentEvent {
    enum class Target { Area, Control, List, PrintButton, Other } target = Target::Other;
    QEvent::Type type = QEvent::None;
    Qt::MouseButton button = Qt::NoButton;
    float x = 0;
    float y = 0;
    QString answer;          // the name given to the box, for a print request
    bool resets = false;     // the event runs the reset (初期画面, 外角 while on, a polygon chosen)
    QString text;            // readable, for the report
};

struct PrintResult {
    bool answered = false;   // the seam was asked to print
    ui::PrintOutcome outcome = ui::PrintOutcome::NotPrinted;
};

inline bool SameVertices(const geometry::FigureState& a, const geometry::FigureState& b) {
    return a.VertexCount == b.VertexCount && a.VertexX == b.VertexX && a.VertexY == b.VertexY;
}

inline bool SameRecord(const geometry::FigureState& a, const geometry::FigureState& b) {
    return SameVertices(a, b) && a.ForwardAngle == b.ForwardAngle && a.BackwardAngle == b.BackwardAngle &&
           std::memcmp(&a.AngleFigure, &b.AngleFigure, sizeof a.AngleFigure) == 0 && a.MemoMode == b.MemoMode &&
           a.PenDown == b.PenDown && a.LineMode == b.LineMode && a.LineDragging == b.LineDragging &&
           a.LineSlot == b.LineSlot && a.GrabbedVertex == b.GrabbedVertex && a.PenColor == b.PenColor &&
           a.LineColor == b.LineColor && a.GridShown == b.GridShown && a.ExteriorMode == b.ExteriorMode &&
           a.AngleReadoutShown == b.AngleReadoutShown && a.TotalReadoutShown == b.TotalReadoutShown &&
           a.LastX == b.LastX && a.LastY == b.LastY;
}

// The image a fresh drawing area holds after a clear and the painting of the current wedges: one
// that was given the same background picture by a print, when the window has one.
inline QImage FreshWedgeImage(const ui::Form1& form) {
    render::DrawingSurface reference;
    const render::DrawingSurface& shown = const_cast<ui::Form1&>(form).surface();
    if (shown.hasBackground()) {
        // The surface has no way in for a picture but its own image, which a print snapshots.
        const_cast<QImage&>(reference.image()) = shown.background().copy();
        reference.setBackgroundFromImage();
    }
    render::PaintExteriorWedges(reference, form.state(), form.readoutCaptions());
    return reference.image();
}

// The checks. Each failure is "name: detail"; the name alone identifies the rule when shrinking.
// `before` is the window just before `event`; `print` tells what the print seam was asked.
inline QStringList CheckWindow(const testing::TestWindow& window, const Snapshot& before, const SentEvent& event,
                               const PrintResult& print, bool checkPicture, bool* comparedPicture = nullptr) {
    QStringList failures;
    const ui::Form1& f = *window.form;
    const geometry::FigureState& s = f.state();
    auto fail = [&failures](const char* name, const QString& detail) {
        failures << QString::fromUtf8(name) + QStringLiteral(": ") + detail;
    };

    // The record: flags, counts and numbers counted from 1.
    const std::pair<const char*, int> flags[] = {
        {"MemoMode", s.MemoMode},           {"PenDown", s.PenDown},
        {"LineMode", s.LineMode},           {"LineDragging", s.LineDragging},
        {"GridShown", s.GridShown},         {"ExteriorMode", s.ExteriorMode},
        {"AngleReadoutShown", s.AngleReadoutShown}, {"TotalReadoutShown", s.TotalReadoutShown}};
    for (const auto& [name, value] : flags) {
        if (value != 0 && value != 1) {
            fail("flag", QStringLiteral("%1 = %2").arg(QLatin1String(name)).arg(value));
        }
    }
    const int n = s.VertexCount;
    if (n < 3 || n > 8) {
        fail("VertexCount", QString::number(n));
        return failures;  // everything below indexes by n
    }
    const auto N = static_cast<std::size_t>(n);
    if (s.VertexX[N] != s.VertexX[0] || s.VertexY[N] != s.VertexY[0]) {
        fail("closing row", QStringLiteral("row %1 (%2, %3) != row 0 (%4, %5)")
                                .arg(n).arg(double(s.VertexX[N])).arg(double(s.VertexY[N]))
                                .arg(double(s.VertexX[0])).arg(double(s.VertexY[0])));
    }
    if (s.GrabbedVertex < 0 || s.GrabbedVertex > n) {
        fail("GrabbedVertex", QString::number(s.GrabbedVertex));
    }
    if (s.LineSlot < 0 || s.LineSlot > 8) {
        fail("LineSlot", QString::number(s.LineSlot));
    }
    if (s.LineMode == 1 && (s.LineSlot < 1 || s.LineSlot > 8)) {
        fail("LineSlot", QStringLiteral("tool on with slot %1").arg(s.LineSlot));
    }
    if (s.MemoMode == 1 && s.LineMode == 1) {
        fail("tools", QStringLiteral("memo pen and straight-line tool both on"));
    }
    static const QList<int> pens = {12, 14, 9, 15, 10, 13};
    static const QList<int> lineColors = {12, 10, 9, 0, 14};
    if (!pens.contains(s.PenColor)) {
        fail("PenColor", QString::number(s.PenColor));
    }
    if (!lineColors.contains(s.LineColor)) {
        fail("LineColor", QString::number(s.LineColor));
    }
    const int drawWidth = const_cast<ui::Form1&>(f).surface().drawWidth();
    if (drawWidth != 3 && drawWidth != 6 && drawWidth != 15 && drawWidth != 25) {
        fail("draw width", QString::number(drawWidth));
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (!std::isfinite(s.VertexX[i]) || !std::isfinite(s.VertexY[i])) {
            fail("vertex", QStringLiteral("vertex %1 not finite").arg(i));
        }
    }

    // The readouts: the total row reads 360 and the vertex readouts add up to it.
    if (f.Label5[8]->text() != QStringLiteral("360")) {
        fail("total", f.Label5[8]->text().left(40));
    }
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const QString text = f.Label5[i]->text();
        if (text.toStdString() != std::string(f.readoutCaptions().rows[i].view())) {
            fail("readout shown", QStringLiteral("row %1 shows '%2'").arg(i).arg(text));
        }
        static const QRegularExpression own(QStringLiteral("^( [0-9]+|-[0-9]+)$"));
        static const QRegularExpression closing(QStringLiteral("^-?[0-9]+$"));
        const bool last = i + 1 == N;
        if (!(last ? closing : own).match(text).hasMatch()) {
            fail("readout format", QStringLiteral("row %1 '%2'").arg(i).arg(text));
        }
        const int value = geometry::parseCaption(text.toStdString());
        if (!last && (value < -180 || value > 180)) {
            fail("readout range", QStringLiteral("row %1 = %2").arg(i).arg(value));
        }
        sum += value;
    }
    if (sum != 360) {
        fail("readout sum", QString::number(sum));
    }

    // Enabled options and bold faces, the only mode indicators.
    for (std::size_t i = 0; i < 12; ++i) {
        if (f.Option1[i]->isEnabled() != (s.MemoMode == 1)) {
            fail("pen options", QStringLiteral("Option1(%1) enabled %2 with MemoMode %3")
                                    .arg(i).arg(f.Option1[i]->isEnabled()).arg(s.MemoMode));
        }
    }
    if (s.LineMode == 1) {
        for (std::size_t i = 0; i < 5; ++i) {
            if (!f.Option2[i]->isEnabled()) {
                fail("line colours", QStringLiteral("Option2(%1) disabled with the tool on").arg(i));
            }
        }
    }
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
    if (ui::IsBold(f.Command5) != (s.LineMode == 1)) {
        fail("直線 bold", QStringLiteral("bold %1, LineMode %2").arg(ui::IsBold(f.Command5)).arg(s.LineMode));
    }
    if (ui::IsBold(f.Command4) != (s.GridShown == 1)) {
        fail("方眼 bold", QStringLiteral("bold %1, GridShown %2").arg(ui::IsBold(f.Command4)).arg(s.GridShown));
    }
    if (ui::IsBold(f.Command3) && s.MemoMode != 1) {
        fail("メモ bold", QStringLiteral("bold with MemoMode 0"));
    }
    if (ui::IsBold(f.Command7) && s.ExteriorMode != 1) {
        fail("外角 bold", QStringLiteral("bold with ExteriorMode 0"));
    }
    if (s.ExteriorMode == 1 && s.MemoMode == 0 && s.LineMode == 0 && !ui::IsBold(f.Command7)) {
        fail("外角 bold", QStringLiteral("mode on with no tool, not bold"));
    }
    if (s.ExteriorMode == 1 && s.LineMode == 1 && ui::IsBold(f.Command7)) {
        fail("外角 bold", QStringLiteral("bold while the straight-line tool is on"));
    }
    for (const QPushButton* plain : {f.Command1, f.Command2, f.Command6}) {
        if (ui::IsBold(plain)) {
            fail("plain buttons", plain->text() + QStringLiteral(" bold"));
        }
    }
    // The grid's lines follow its flag (the reset hides them with the flag).
    for (const auto* lines : {&f.Line2, &f.Line3}) {
        for (const ui::OverlayLine* line : *lines) {
            if (line->isVisible() != (s.GridShown == 1)) {
                fail("grid", QStringLiteral("a grid line's visibility differs from GridShown %1").arg(s.GridShown));
                break;
            }
        }
    }

    // Readout rows follow their boxes, and the boxes their flags.
    if (f.Check2[0]->isChecked() != (s.AngleReadoutShown == 1) || f.Check2[1]->isChecked() != (s.TotalReadoutShown == 1)) {
        fail("readout boxes", QStringLiteral("box and flag disagree"));
    }
    for (std::size_t i = 0; i < 8; ++i) {
        const bool shown = s.AngleReadoutShown == 1 && i < N;
        for (const QLabel* label : {f.Label3[i], f.Label8[i], f.Label5[i], f.Label6[i]}) {
            if (label->isHidden() == shown) {
                fail("readout rows", QStringLiteral("row %1 label %2 hidden %3").arg(i).arg(label->objectName()).arg(label->isHidden()));
            }
        }
    }
    for (const QLabel* label : {f.Label3[8], f.Label8[8], f.Label5[8], f.Label6[8]}) {
        if (label->isHidden() == (s.TotalReadoutShown == 1)) {
            fail("total row", label->objectName() + QStringLiteral(" hidden ") + QString::number(label->isHidden()));
        }
    }

    // Sides and letters: one per vertex, lying on the polygon, or on the angle figures in the mode.
    for (std::size_t i = 0; i < 8; ++i) {
        if (f.Line1[i]->isVisible() != (i < N) || f.Label2[i]->isVisible() != (i < N)) {
            fail("sides", QStringLiteral("side or letter %1 visibility with n = %2").arg(i).arg(n));
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        const ui::OverlayLine* side = f.Line1[i];
        geometry::Point from = s.vertex(static_cast<int>(i));
        geometry::Point to = s.vertex(static_cast<int>(i) + 1);
        if (s.ExteriorMode == 1) {
            from = s.AngleFigure[i].Apex;
            to = s.AngleFigure[i].SideEnd;
        }
        if (side->X1() != double(from.x) || side->Y1() != double(from.y) || side->X2() != double(to.x) || side->Y2() != double(to.y)) {
            fail("sides", QStringLiteral("Line1(%1) (%2,%3)-(%4,%5) is not on its side").arg(i)
                              .arg(side->X1()).arg(side->Y1()).arg(side->X2()).arg(side->Y2()));
        }
    }

    // The eraser circle is shown only for an eraser of the memo pen, with the eraser's width.
    if (f.Shape1->Height() != 33) {
        fail("eraser circle", QStringLiteral("height %1").arg(f.Shape1->Height()));
    }
    if (f.Shape1->isVisible() && (s.MemoMode != 1 || s.PenColor != 15 || f.Shape1->Width() != drawWidth)) {
        fail("eraser circle", QStringLiteral("shown with MemoMode %1, pen %2, width %3, draw width %4")
                                  .arg(s.MemoMode).arg(s.PenColor).arg(f.Shape1->Width()).arg(drawWidth));
    }

    // The name label never reads markup.
    if (f.Label7->widget()->textFormat() != Qt::PlainText) {
        fail("Label7", QStringLiteral("not plain text"));
    }

    // The figure changes only by a polygon choice or a vertex drag move.
    const geometry::FigureState& b = before.state;
    const bool vertexDrag = event.target == SentEvent::Target::Area && event.type == QEvent::MouseMove &&
                            b.GrabbedVertex != 0 && b.ExteriorMode == 0 && b.LineMode == 0 && b.MemoMode == 0;
    if (vertexDrag) {
        geometry::FigureState expected = b;
        const auto k = static_cast<std::size_t>(b.GrabbedVertex - 1);
        const float dx = event.x - b.LastX;
        const float dy = event.y - b.LastY;
        expected.VertexX[k] = b.VertexX[k] + dx;
        expected.VertexY[k] = b.VertexY[k] + dy;
        expected.VertexX[N] = expected.VertexX[0];
        expected.VertexY[N] = expected.VertexY[0];
        if (!SameVertices(expected, s)) {
            fail("vertex drag", QStringLiteral("vertex %1 did not move by the pointer's movement").arg(k));
        }
    } else if (!(event.target == SentEvent::Target::List && event.resets) && !SameVertices(b, s)) {
        fail("figure kept", QStringLiteral("the vertex table changed on '%1'").arg(event.text));
    }
    if (b.ExteriorMode == 1 && s.ExteriorMode == 1 &&
        (!SameVertices(b, s) || !(before.captions.rows == f.readoutCaptions().rows))) {
        fail("exterior mode", QStringLiteral("figure or readouts changed while the mode was on"));
    }
    if (event.target == SentEvent::Target::Area && (event.type == QEvent::MouseMove || event.type == QEvent::MouseButtonPress ||
                                                    event.type == QEvent::MouseButtonDblClick)) {
        if (s.LastX != event.x || s.LastY != event.y) {
            fail("last position", QStringLiteral("(%1, %2) after a pointer event at (%3, %4)")
                                      .arg(double(s.LastX)).arg(double(s.LastY)).arg(double(event.x)).arg(double(event.y)));
        }
    }

    // Printing: asked exactly when a name was given, the name shown as typed, nothing else touched,
    // and the outcome the seam reported is the one the window keeps.
    if (event.target == SentEvent::Target::PrintButton) {
        const bool asked = window.services->printRequests == before.printRequests + 1;
        if (asked != !event.answer.isEmpty() || print.answered != asked) {
            fail("print", QStringLiteral("asked %1 for an answer of %2 characters").arg(asked).arg(event.answer.size()));
        }
        const QString expectedCaption = event.answer.isEmpty() ? before.nameCaption : QStringLiteral("名前：") + event.answer;
        if (f.Label7->caption() != expectedCaption) {
            fail("print", QStringLiteral("name label reads '%1'").arg(f.Label7->caption().left(40)));
        }
        if (asked && f.lastPrintOutcome() != print.outcome) {
            fail("print", QStringLiteral("the window keeps a different outcome than the printer gave"));
        }
        if (!SameRecord(b, s)) {
            fail("print", QStringLiteral("printing changed the state record"));
        }
    } else if (window.services->printRequests != before.printRequests || f.Label7->caption() != before.nameCaption) {
        fail("print", QStringLiteral("printed or renamed outside a print request"));
    }
    if (window.services->exitRequests != before.exitRequests && !SameRecord(b, s)) {
        fail("exit", QStringLiteral("終了 changed the state record"));
    }

    // The picture: after a clear and a repaint the image is exactly that of a fresh drawing area
    // holding the same figure (and the same background picture).
    if (checkPicture) {
        const bool rightPress = event.target == SentEvent::Target::Area && event.button == Qt::RightButton &&
                                (event.type == QEvent::MouseButtonPress || event.type == QEvent::MouseButtonDblClick);
        const bool clearedDrag = vertexDrag && !before.checkNonClear;
        const bool reset = event.resets && s.ExteriorMode == 0;
        if (rightPress || clearedDrag || reset) {
            if (comparedPicture != nullptr) {
                *comparedPicture = true;
            }
            if (const_cast<ui::Form1&>(f).surface().image() != FreshWedgeImage(f)) {
                fail("picture", QStringLiteral("the image differs from a fresh one of the same figure"));
            }
        }
    }
    return failures;
}

struct Statistics {
    qint64 actions = 0;
    qint64 events = 0;
    qint64 checks = 0;         // events after which the whole rule set was evaluated
    qint64 pictureChecks = 0;
    qint64 vertexMoves = 0;
    qint64 figureMoves = 0;
    qint64 linesDrawn = 0;
    qint64 prints = 0;
    qint64 pdfPages = 0;
    qint64 failedPrinters = 0;
    qint64 polygonChoices = 0;
    qint64 popupChoices = 0;     // of those, made in the list's popup
    qint64 slowestEventMs = 0;
    QString slowestEvent;
};

struct Failure {
    qint64 action = -1;   // index of the action whose event failed
    QString message;      // first failing check
    QString event;        // the event it failed after
    QString name() const { return message.section(QLatin1Char(':'), 0, 0); }
};

// An extra rule a test may add, to prove that a planted fault is found and shrunk.
using ExtraCheck = std::function<QString(const ui::Form1&)>;

// Plays actions on one window, checking after every event.
class Player {
public:
    Player(testing::TestWindow& window, Statistics& stats, QTemporaryDir& pages, ExtraCheck extra = {})
        : window_(window), stats_(stats), pages_(pages), extra_(std::move(extra)) {
        window_.services->onPrint = [this](QWidget* printed) { return answerPrint(printed); };
        QObject::connect(window_->Combo1, qOverload<int>(&QComboBox::activated), window_->Combo1, [this](int) { ++choices_; });
    }

    std::vector<QString> log;        // readable events, when logging
    bool logging = false;
    bool checkPicture = true;
    qint64 eventLimitMs = 10000;     // one event taking longer counts as a hang

    // Plays one action; the first failure stops it.
    std::optional<Failure> play(const Action& action, qint64 index) {
        index_ = index;
        failure_.reset();
        ++stats_.actions;
        switch (action.kind) {
        case Kind::Press: press(action); break;
        case Kind::Move: move(action.r[0], action.r[1], action.r[2], false); break;
        case Kind::Drag: drag(action); break;
        case Kind::Release: release(action); break;
        case Kind::DoubleClick: doubleClick(action); break;
        case Kind::Wheel: wheel(action); break;
        case Kind::Button: button(action); break;
        case Kind::Box: box(action); break;
        case Kind::Option: option(action); break;
        case Kind::ListEntry: listEntry(action); break;
        case Kind::Print: printRequest(action); break;
        case Kind::Paint: paint(action); break;
        }
        return failure_;
    }

private:
    ui::Form1& form() { return *window_.form; }
    QWidget* area() { return form().gamen; }

    // One Qt event, then the checks.
    void send(QObject* receiver, QEvent* event, SentEvent sent) {
        if (failure_) {
            return;
        }
        const Snapshot before = Take(window_);
        print_ = PrintResult{};
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(receiver, event);
        finish(before, sent, timer.elapsed());
    }

    // An interaction Qt Test carries out (a click, a key press), checked as one event.
    void perform(const std::function<void()>& interaction, SentEvent sent) {
        if (failure_) {
            return;
        }
        const Snapshot before = Take(window_);
        print_ = PrintResult{};
        choicesBefore_ = choices_;
        QElapsedTimer timer;
        timer.start();
        interaction();
        finish(before, sent, timer.elapsed());
    }

    void finish(const Snapshot& before, SentEvent sent, qint64 elapsedMs) {
        ++stats_.events;
        if (sent.target == SentEvent::Target::List) {
            // A key at the end of the list chooses nothing; only a choice runs the list's Click.
            sent.resets = choices_ != choicesBefore_;
            stats_.polygonChoices += sent.resets ? 1 : 0;
            stats_.popupChoices += sent.resets && sent.text.contains(QLatin1String("popup")) ? 1 : 0;
            if (!sent.resets) {
                sent.text += QStringLiteral(" (no choice)");
            }
        }
        if (logging) {
            log.push_back(sent.text);
        }
        const geometry::FigureState& b = before.state;
        if (sent.target == SentEvent::Target::Area && sent.type == QEvent::MouseMove && b.GrabbedVertex != 0) {
            ++(b.ExteriorMode == 1 ? stats_.figureMoves : stats_.vertexMoves);
        }
        if (b.LineDragging == 1 && form().state().LineDragging == 0) {
            ++stats_.linesDrawn;
        }
        if (elapsedMs > stats_.slowestEventMs) {
            stats_.slowestEventMs = elapsedMs;
            stats_.slowestEvent = sent.text;
        }
        bool compared = false;
        QStringList failures = CheckWindow(window_, before, sent, print_, checkPicture, &compared);
        ++stats_.checks;
        stats_.pictureChecks += compared ? 1 : 0;
        if (elapsedMs > eventLimitMs) {
            failures << QStringLiteral("hang: the event took %1 ms").arg(elapsedMs);
        }
        if (extra_) {
            const QString extra = extra_(form());
            if (!extra.isEmpty()) {
                failures << extra;
            }
        }
        if (!failures.isEmpty()) {
            failure_ = Failure{index_, failures.front(), sent.text};
        }
    }

    // Places: near a vertex (to take it), anywhere inside, on the border, outside, far outside.
    QPointF place(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto quarter = [](std::uint32_t v) { return static_cast<double>(v & 3U) * 0.25; };
        const geometry::FigureState& s = form().state();
        const std::uint32_t where = a % 100;
        double x;
        double y;
        if (where < 35) {
            const auto vertex = static_cast<std::size_t>(b % static_cast<std::uint32_t>(s.VertexCount));
            x = std::round(double(s.VertexX[vertex])) + static_cast<double>(c % 121) - 60.0 + quarter(c >> 8);
            y = std::round(double(s.VertexY[vertex])) + static_cast<double>((c >> 10) % 121) - 60.0 + quarter(c >> 20);
        } else if (where < 45) {
            x = last_.x() + static_cast<double>(b % 61) - 30.0 + quarter(c);
            y = last_.y() + static_cast<double>((b >> 8) % 61) - 30.0 + quarter(c >> 2);
        } else if (where < 70) {
            x = static_cast<double>(b % 846) + quarter(c);
            y = static_cast<double>((b >> 12) % 630) + quarter(c >> 2);
        } else if (where < 80) {
            static const double edgesX[] = {-1, -0.5, 0, 0.25, 845, 845.75, 846, 847};
            static const double edgesY[] = {-1, -0.5, 0, 0.25, 629, 629.75, 630, 631};
            const bool onVertical = (c & 1U) != 0;
            x = onVertical ? edgesX[b % 8] : static_cast<double>(b % 846);
            y = onVertical ? static_cast<double>((b >> 12) % 630) : edgesY[(b >> 3) % 8];
        } else if (where < 93) {
            x = static_cast<double>(b % 1500) - 300.0 + quarter(c);
            y = static_cast<double>((b >> 12) % 1200) - 300.0 + quarter(c >> 2);
        } else {
            static const double far[] = {-1e5, 1e5, -99999.75, 99999.5, -5e4, 5e4, 0, 423};
            x = far[b % 8];
            y = far[(b >> 3) % 8];
        }
        return {x, y};
    }

    Qt::KeyboardModifiers modifiers(std::uint32_t v) const {
        Qt::KeyboardModifiers m;
        if (v % 13 == 0) m |= Qt::ShiftModifier;
        if (v % 17 == 0) m |= Qt::ControlModifier;
        return m;
    }

    static QString buttonName(Qt::MouseButton button) {
        switch (button) {
        case Qt::LeftButton: return QStringLiteral("left");
        case Qt::RightButton: return QStringLiteral("right");
        case Qt::MiddleButton: return QStringLiteral("middle");
        default: return QStringLiteral("none");
        }
    }

    QString held() const {
        QStringList names;
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (buttons_ & button) names << buttonName(button);
        }
        return names.isEmpty() ? QStringLiteral("no button") : names.join(QLatin1Char('+'));
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, std::uint32_t modifierBits) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            buttons_ |= button;
        } else if (type == QEvent::MouseButtonRelease) {
            buttons_ &= ~Qt::MouseButtons(button);
        }
        last_ = at;
        QMouseEvent event(type, at, area()->mapToGlobal(at), button, buttons_, modifiers(modifierBits));
        SentEvent sent;
        sent.target = SentEvent::Target::Area;
        sent.type = type;
        sent.button = button;
        sent.x = static_cast<float>(at.x());
        sent.y = static_cast<float>(at.y());
        const char* verb = type == QEvent::MouseButtonPress     ? "press"
                           : type == QEvent::MouseButtonRelease ? "release"
                           : type == QEvent::MouseButtonDblClick ? "double-click"
                                                                 : "move";
        sent.text = QStringLiteral("%1 %2 at (%3, %4), %5 held")
                        .arg(QLatin1String(verb), type == QEvent::MouseMove ? QString() : buttonName(button))
                        .arg(at.x(), 0, 'g', 10).arg(at.y(), 0, 'g', 10).arg(held());
        send(area(), &event, sent);
    }

    static Qt::MouseButton pick(std::uint32_t v) {
        const std::uint32_t b = v % 10;
        return b < 6 ? Qt::LeftButton : b < 9 ? Qt::RightButton : Qt::MiddleButton;
    }

    void press(const Action& a) {
        const Qt::MouseButton button = pick(a.r[3]);
        const QPointF at = place(a.r[0], a.r[1], a.r[2]);
        // A held button cannot go down again: it comes up instead.
        mouse(buttons_ & button ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, at, button, a.r[3] >> 8);
    }

    void move(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool small) {
        QPointF at = place(small ? 40 : a, b, c);
        mouse(QEvent::MouseMove, at, Qt::NoButton, a >> 8);
    }

    void drag(const Action& a) {
        Random random(a.r[0] | (std::uint64_t(a.r[1]) << 32));
        const int steps = 2 + static_cast<int>(a.r[2] % 12);
        for (int i = 0; i < steps && !failure_; ++i) {
            const auto v = static_cast<std::uint32_t>(random.next());
            move(v, static_cast<std::uint32_t>(random.next()), static_cast<std::uint32_t>(random.next() >> 7),
                 v % 4 != 0);
        }
    }

    void release(const Action& a) {
        if (buttons_ == Qt::NoButton) {
            move(a.r[0], a.r[1], a.r[2], false);
            return;
        }
        Qt::MouseButton button = pick(a.r[3]);
        if (!(buttons_ & button)) {
            for (Qt::MouseButton candidate : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                if (buttons_ & candidate) {
                    button = candidate;
                    break;
                }
            }
        }
        mouse(QEvent::MouseButtonRelease, (a.r[0] % 3 == 0) ? last_ : place(a.r[0], a.r[1], a.r[2]), button, a.r[3] >> 8);
    }

    void doubleClick(const Action& a) {
        const Qt::MouseButton button = a.r[3] % 4 == 0 ? Qt::RightButton : Qt::LeftButton;
        if (buttons_ & button) {
            mouse(QEvent::MouseButtonRelease, last_, button, 0);
        }
        const QPointF at = place(a.r[0], a.r[1], a.r[2]);
        mouse(QEvent::MouseButtonPress, at, button, 0);
        mouse(QEvent::MouseButtonRelease, at, button, 0);
        mouse(QEvent::MouseButtonDblClick, at, button, 0);
        mouse(QEvent::MouseButtonRelease, at, button, 0);
    }

    void wheel(const Action& a) {
        const QPointF at = place(a.r[0], a.r[1], a.r[2]);
        const int delta = (a.r[3] % 2 == 0 ? 120 : -120) * static_cast<int>(1 + a.r[3] % 3);
        QWheelEvent event(at, area()->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons_, modifiers(a.r[3] >> 4),
                          Qt::NoScrollPhase, false);
        SentEvent sent;
        sent.target = SentEvent::Target::Area;
        sent.type = QEvent::Wheel;
        sent.text = QStringLiteral("wheel %1 at (%2, %3)").arg(delta).arg(at.x()).arg(at.y());
        send(area(), &event, sent);
    }

    // A click on a control: the mouse most of the time, the space key now and then (a classroom
    // keyboard can work the focused control while a mouse button is still held on the drawing area).
    void activate(QAbstractButton* control, std::uint32_t how, SentEvent sent) {
        const bool byKey = how % 5 == 0;
        sent.text = QStringLiteral("%1 on %2 \"%3\"")
                        .arg(byKey ? QStringLiteral("space key") : QStringLiteral("click"), control->objectName(), control->text());
        if (!control->isEnabled()) {
            sent.text += QStringLiteral(" (disabled)");
        }
        perform([control, byKey] {
            if (byKey) {
                QTest::keyClick(control, Qt::Key_Space);
            } else {
                QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            }
        }, sent);
    }

    void button(const Action& a) {
        // "印刷" has an action of its own.
        QPushButton* const buttons[] = {form().Command1, form().Command2, form().Command3,
                                        form().Command4, form().Command5, form().Command7};
        QPushButton* target = buttons[a.r[0] % 6];
        SentEvent sent;
        sent.target = SentEvent::Target::Control;
        sent.resets = target == form().Command1 || (target == form().Command7 && form().state().ExteriorMode != 0);
        activate(target, a.r[1], sent);
    }

    void box(const Action& a) {
        std::vector<QCheckBox*> boxes(form().Check1.begin(), form().Check1.end());
        boxes.push_back(form().Check2[0]);
        boxes.push_back(form().Check2[1]);
        boxes.push_back(form().Check3);
        SentEvent sent;
        sent.target = SentEvent::Target::Control;
        activate(boxes[a.r[0] % boxes.size()], a.r[1], sent);
    }

    void option(const Action& a) {
        std::vector<QRadioButton*> enabled;
        std::vector<QRadioButton*> all;
        for (QRadioButton* o : form().Option1) all.push_back(o);
        for (QRadioButton* o : form().Option2) all.push_back(o);
        for (QRadioButton* o : all) {
            if (o->isEnabled()) enabled.push_back(o);
        }
        // Mostly an enabled one; sometimes a disabled one, which must do nothing.
        const std::vector<QRadioButton*>& from = enabled.empty() || a.r[2] % 10 == 0 ? all : enabled;
        SentEvent sent;
        sent.target = SentEvent::Target::Control;
        activate(from[a.r[0] % from.size()], a.r[1], sent);
    }

    void listEntry(const Action& a) {
        QComboBox* list = form().Combo1;
        SentEvent sent;
        sent.target = SentEvent::Target::List;
        const std::uint32_t how = a.r[0] % 10;
        if (how < 6) {
            static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp};
            const Qt::Key key = keys[a.r[1] % 6];
            sent.text = QStringLiteral("key %1 on the polygon list").arg(QKeySequence(key).toString());
            perform([list, key] { QTest::keyClick(list, key); }, sent);
            return;
        }
        // Through the popup, as the mouse chooses: the entry shown may be chosen again.
        const int entry = static_cast<int>(a.r[1] % 6);
        sent.text = QStringLiteral("choose \"%1\" in the list's popup").arg(list->itemText(entry));
        perform([list, entry] {
            list->showPopup();
            QAbstractItemView* view = list->view();
            const QRect item = view->visualRect(view->model()->index(entry, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
            if (view->isVisible()) {
                list->hidePopup();
            }
        }, sent);
    }

    void printRequest(const Action& a) {
        const QStringList& names = HostileNames();
        const QString answer = names[static_cast<int>(a.r[2] % static_cast<std::uint32_t>(names.size()))];
        printHow_ = a.r[3];
        window_.services->answers = QStringList{answer};
        SentEvent sent;
        sent.target = SentEvent::Target::PrintButton;
        sent.answer = answer;
        sent.text = QStringLiteral("click \"印刷\", name of %1 characters '%2'").arg(answer.size()).arg(Printable(answer));
        ++stats_.prints;
        QPushButton* printButton = form().Command6;
        perform([printButton] { QTest::mouseClick(printButton, Qt::LeftButton, {}, printButton->rect().center()); }, sent);
        window_.services->answers.clear();
    }

    // The print seam: a no-op page most of the time, a real PDF page now and then, a printer that
    // cannot start a page, and no printer at all.
    ui::PrintOutcome answerPrint(QWidget* printed) {
        print_.answered = true;
        // The first page of every run is a real one, so that even a short run renders a page.
        const std::uint32_t how = pagesAsked_++ == 0 ? 0 : printHow_ % 20;
        if (how == 0) {
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            const QString file = pages_.filePath(QStringLiteral("page-%1.pdf").arg(stats_.pdfPages));
            pdf.setOutputFileName(file);
            const bool rendered = ui::RenderWindowOnPage(printed, pdf);
            ++stats_.pdfPages;
            print_.outcome = rendered && QFileInfo(file).size() > 0 ? ui::PrintOutcome::Printed : ui::PrintOutcome::NotPrinted;
            if (print_.outcome != ui::PrintOutcome::Printed && !failure_) {
                failure_ = Failure{index_, QStringLiteral("print: a PDF page could not be rendered"), QString()};
            }
        } else if (how == 1) {
            QPrinter broken(QPrinter::HighResolution);
            broken.setOutputFormat(QPrinter::PdfFormat);
            broken.setOutputFileName(pages_.filePath(QStringLiteral("no-such-folder/page.pdf")));
            ++stats_.failedPrinters;
            print_.outcome = ui::RenderWindowOnPage(printed, broken) ? ui::PrintOutcome::Printed : ui::PrintOutcome::NotPrinted;
        } else if (how < 4) {
            print_.outcome = ui::PrintOutcome::NotPrinted;  // no printer
        } else {
            print_.outcome = ui::PrintOutcome::Printed;
        }
        return print_.outcome;
    }

    void paint(const Action& a) {
        SentEvent sent;
        sent.text = QStringLiteral("event loop runs");
        const bool grab = a.r[0] % 8 == 0;
        if (grab) sent.text += QStringLiteral(", the window is grabbed");
        QWidget* whole = window_.form.get();
        perform([whole, grab] {
            QCoreApplication::processEvents();
            if (grab) {
                (void)whole->grab();
            }
        }, sent);
    }

    testing::TestWindow& window_;
    Statistics& stats_;
    QTemporaryDir& pages_;
    ExtraCheck extra_;
    Qt::MouseButtons buttons_ = Qt::NoButton;
    QPointF last_{400, 300};
    qint64 index_ = 0;
    std::uint32_t printHow_ = 0;
    int choices_ = 0;
    int choicesBefore_ = 0;
    int pagesAsked_ = 0;
    PrintResult print_;
    std::optional<Failure> failure_;
};

// The actions of a seed: the same list on every machine.
inline std::vector<Action> Generate(std::uint64_t seed, qint64 count) {
    struct Weight {
        Kind kind;
        int weight;
    };
    // Drags dominate, as in a classroom; prints are rare since each one is slow.
    static const Weight weights[] = {
        {Kind::Press, 28}, {Kind::Move, 28},   {Kind::Drag, 48}, {Kind::Release, 20}, {Kind::DoubleClick, 4},
        {Kind::Wheel, 2},  {Kind::Button, 18}, {Kind::Box, 14},  {Kind::Option, 10},  {Kind::ListEntry, 4},
        {Kind::Print, 1},  {Kind::Paint, 6},
    };
    int total = 0;
    for (const Weight& w : weights) total += w.weight;
    Random random(seed);
    std::vector<Action> actions;
    actions.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        int roll = static_cast<int>(random.next() % static_cast<std::uint64_t>(total));
        Kind kind = Kind::Paint;
        for (const Weight& w : weights) {
            if (roll < w.weight) {
                kind = w.kind;
                break;
            }
            roll -= w.weight;
        }
        Action action{kind, {}};
        for (std::uint32_t& r : action.r) {
            r = static_cast<std::uint32_t>(random.next() >> 16);
        }
        actions.push_back(action);
    }
    return actions;
}

struct RunResult {
    std::optional<Failure> failure;
    std::vector<QString> log;
};

// Plays `actions` on a fresh window, stopping at the first failure.
inline RunResult Replay(const std::vector<Action>& actions, Statistics& stats, QTemporaryDir& pages, bool logging,
                        const ExtraCheck& extra = {}, qint64 eventBudget = -1) {
    testing::TestWindow window;
    window->show();
    Player player(window, stats, pages, extra);
    player.logging = logging;
    RunResult result;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (eventBudget >= 0 && stats.events >= eventBudget) {
            break;
        }
        result.failure = player.play(actions[i], static_cast<qint64>(i));
        if (result.failure) {
            break;
        }
        if (i % 64 == 63) {
            QCoreApplication::processEvents();
        }
    }
    result.log = std::move(player.log);
    return result;
}

// Removes chunks of actions while the same rule still fails, within a time budget.
inline std::vector<Action> Shrink(std::vector<Action> actions, const QString& rule, QTemporaryDir& pages,
                                  const ExtraCheck& extra, qint64 budgetMs, int* replays) {
    QElapsedTimer timer;
    timer.start();
    auto stillFails = [&](std::vector<Action>& candidate) {
        Statistics scratch;
        ++*replays;
        const RunResult result = Replay(candidate, scratch, pages, false, extra);
        if (!result.failure || result.failure->name() != rule) {
            return false;
        }
        candidate.resize(static_cast<std::size_t>(result.failure->action) + 1);  // the failing prefix
        return true;
    };
    for (std::size_t chunk = std::max<std::size_t>(actions.size() / 2, 1); chunk >= 1 && timer.elapsed() < budgetMs;
         chunk /= 2) {
        for (std::size_t start = 0; start < actions.size() && timer.elapsed() < budgetMs;) {
            std::vector<Action> candidate(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(start));
            const std::size_t end = std::min(actions.size(), start + chunk);
            candidate.insert(candidate.end(), actions.begin() + static_cast<std::ptrdiff_t>(end), actions.end());
            if (!candidate.empty() && stillFails(candidate)) {
                actions = std::move(candidate);
            } else {
                start += chunk;
            }
        }
        if (chunk == 1) {
            break;
        }
    }
    return actions;
}

}  // namespace monkey
