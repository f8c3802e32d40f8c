#pragma once
// A seeded random-gesture driver for the main window, and the checks run after every event it
// sends.
//
// The driver sends real Qt events to a real ui::Form1: mouse presses, moves, double clicks, wheel
// turns and releases on the drawing area with any mix of the three buttons held, at places inside,
// on the border, outside and far outside it; mouse clicks and key presses on every button, check box
// and enabled option; choices in the polygon list through its keyboard and its popup; and print
// requests answered with hostile names. After every single Qt event the window is checked against
// the rules its handlers promise (CheckWindow, in WindowRules.cpp).
//
// A run is a list of actions drawn from the seed alone. What an action resolves to (which vertex it
// aims at, which enabled option it clicks) may depend on the window's state, but only through that
// state, so replaying the same actions on a fresh window repeats the run exactly. On a failure the
// failing prefix is replayed and shrunk by removing chunks of actions while the same check still
// fails; the report gives the seed and the reduced, readable event list.

#include "tests/support/TestSupport.h"

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "ui/print/WindowPrinting.h"

#include <QEvent>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;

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
    Button,     // one of the seven push buttons, by mouse or by the space key
    Box,        // one of the eleven check boxes
    Option,     // one of the enabled option buttons
    ListEntry,  // a choice in the polygon list
    Print,      // "印刷" answered with a hostile name
    Paint,      // the event loop runs: pending paints, now and then a full grab of the window
    Undo,       // 元に戻す (now and then やり直す), checked both ways
};

struct Action {
    Kind kind;
    std::array<std::uint32_t, 4> r;  // the action's own random numbers
};

// A text fit for one line of the report: control characters and line breaks escaped, cut short.
QString Printable(const QString& text, int length = 24);

// Names a classroom may type into the name box.
const QStringList& HostileNames();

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

Snapshot Take(const testing::TestWindow& window);

// What one Qt event was, as far as the checks need to know.
struct SentEvent {
    enum class Target { Area, Control, List, PrintButton, History, Other } target = Target::Other;
    QEvent::Type type = QEvent::None;
    Qt::MouseButton button = Qt::NoButton;
    float x = 0;
    float y = 0;
    Qt::MouseButtons held;  // the buttons held after a pointer event on the drawing area
    QString answer;         // the name given to the box, for a print request
    bool resets = false;    // the event runs the reset (初期画面, 外角 while on, a polygon chosen)
    QString text;           // readable, for the report
};

struct PrintResult {
    bool answered = false;  // the seam was asked to print
    ui::PrintOutcome outcome = ui::PrintOutcome::NotPrinted;
};

// The image a fresh drawing area holds after a clear and the painting of the current wedges: one
// that was given the same background picture by a print, when the window has one.
QImage FreshWedgeImage(const testing::Form1Access& form);

// The checks (WindowRules.cpp). Each failure is "name: detail"; the name alone identifies the rule
// when shrinking. `before` is the window just before `event`; `print` tells what the print seam was
// asked; `comparedPicture`, when given, is set when the picture was compared.
QStringList CheckWindow(const testing::TestWindow& window, const Snapshot& before, const SentEvent& event,
                        const PrintResult& print, bool checkPicture, bool* comparedPicture = nullptr);

struct Statistics {
    qint64 actions = 0;
    qint64 events = 0;
    qint64 checks = 0;  // events after which the whole rule set was evaluated
    qint64 pictureChecks = 0;
    qint64 vertexMoves = 0;
    qint64 figureMoves = 0;
    qint64 linesDrawn = 0;
    qint64 prints = 0;
    qint64 pdfPages = 0;
    qint64 failedPrinters = 0;
    qint64 polygonChoices = 0;
    qint64 popupChoices = 0;      // of those, made in the list's popup
    qint64 undoChecks = 0;        // undo actions
    qint64 stepsUndone = 0;       // of those, with a step to undo (checked both ways)
    qint64 undoneMidGesture = 0;  // of those, Ctrl+Z pressed while a gesture was held
    qint64 slowestEventMs = 0;
    QString slowestEvent;
};

struct Failure {
    qint64 action = -1;  // index of the action whose event failed
    QString message;     // first failing check
    QString event;       // the event it failed after
    QString name() const { return message.section(QLatin1Char(':'), 0, 0); }
};

// An extra rule a test may add, to prove that a planted fault is found and shrunk.
using ExtraCheck = std::function<QString(const testing::Form1Access&)>;

// Plays actions on one window, checking after every event.
class Player {
public:
    Player(testing::TestWindow& window, Statistics& stats, QTemporaryDir& pages, ExtraCheck extra = {});

    std::vector<QString> log;  // readable events, when logging
    bool logging = false;
    bool checkPicture = true;
    qint64 eventLimitMs = 10000;  // one event taking longer counts as a hang

    // Plays one action; the first failure stops it.
    std::optional<Failure> play(const Action& action, qint64 index);

private:
    testing::Form1Access form() { return *window_.form; }
    QWidget* area() { return form().gamen; }
    // One Qt event, then the checks.
    void send(QObject* receiver, QEvent* event, SentEvent sent);
    // An interaction Qt Test carries out (a click, a key press), checked as one event.
    void perform(const std::function<void()>& interaction, SentEvent sent);
    void finish(const Snapshot& before, SentEvent sent, qint64 elapsedMs);
    // Places: near a vertex (to take it), anywhere inside, on the border, outside, far outside.
    QPointF place(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    Qt::KeyboardModifiers modifiers(std::uint32_t v) const;
    static QString buttonName(Qt::MouseButton button);
    QString held() const;
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, std::uint32_t modifierBits);
    static Qt::MouseButton pick(std::uint32_t v);
    void press(const Action& a);
    void move(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool small);
    void drag(const Action& a);
    void release(const Action& a);
    void doubleClick(const Action& a);
    void wheel(const Action& a);
    // A click on a control: the mouse most of the time, the space key now and then (a classroom
    // keyboard can work the focused control while a mouse button is still held on the drawing area).
    void activate(QAbstractButton* control, std::uint32_t how, SentEvent sent);
    void button(const Action& a);
    void box(const Action& a);
    void option(const Action& a);
    void listEntry(const Action& a);
    void printRequest(const Action& a);
    // The print seam: a no-op page most of the time, a real PDF page now and then, a printer that
    // cannot start a page, and no printer at all.
    ui::PrintOutcome answerPrint(QWidget* printed);
    void paint(const Action& a);
    void undo(const Action& a);
    QString historyFailure_;  // what an undo or redo got wrong, for the checks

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
std::vector<Action> Generate(std::uint64_t seed, qint64 count);

struct RunResult {
    std::optional<Failure> failure;
    std::vector<QString> log;
};

// Plays `actions` on a fresh window, stopping at the first failure.
RunResult Replay(const std::vector<Action>& actions, Statistics& stats, QTemporaryDir& pages, bool logging,
                 const ExtraCheck& extra = {}, qint64 eventBudget = -1);

// Removes chunks of actions while the same rule still fails, within a time budget.
std::vector<Action> Shrink(std::vector<Action> actions, const QString& rule, QTemporaryDir& pages,
                           const ExtraCheck& extra, qint64 budgetMs, int* replays);

}  // namespace monkey
