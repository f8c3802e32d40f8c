// The driver's actions, their replay and shrinking; the rules checked after every event are in
// WindowRules.cpp.

#include "tests/reliability/MonkeyDriver.h"

#include "lesson/LessonFile.h"
#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"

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
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

namespace monkey {

// Cuts the text to the given number of UTF-16 units first and escapes afterwards, so the result
// can be longer than the limit: U+0007 alone becomes the four characters \x07. The ellipsis
// appears only when something was cut.
QString Printable(const QString& text, int length) {
    QString shown;
    for (const QChar c : text.left(length)) {
        shown += c.unicode() < 0x20 || c.unicode() == 0x7F
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    }
    return text.size() > length ? shown + QStringLiteral("…") : shown;
}

// The list is built once, on the first call, and handed out by reference. printRequest picks an
// entry by a random number modulo the size, so adding, removing or moving an entry changes which
// name a given seed types.
const QStringList& HostileNames() {
    static const QStringList names = [] {
        QStringList list;
        list << QString()                                     // cancelled, or confirmed empty
             << QStringLiteral(" ") << QStringLiteral("   ")  // only blanks: not empty
             << QString(100000, QChar(0x3042))                // 100,000 characters
             << QString(100000, QLatin1Char('W'))
             << QStringLiteral("<b>太郎</b><img src=\"/etc/passwd\"><a href=x>link</a>")  // markup
             << QStringLiteral("<table>").repeated(60) + QStringLiteral("x") + QStringLiteral("</table>").repeated(60)
             << QStringLiteral("&amp; & && &lt;") << QStringLiteral("مرحبا بالعالم")
             << QStringLiteral("\u202Eevil\u202C שלום")  // right-to-left
             << QStringLiteral("👩‍👩‍👧‍👦🎉🇯🇵")
             << QString(QChar(0xD800))                                                   // emoji, a lone surrogate
             << QStringLiteral("a\u0001b\u0007c\u001B[31md\u007F") << QString(QChar(0))  // control characters
             << QStringLiteral("一行目\n二行目\r\n三行目\r四行目") << QStringLiteral("\n").repeated(500)  // line breaks
             << QStringLiteral("%1 %n %s %x \\ \" '") << QStringLiteral("山田　花子");
        return list;
    }();
    return names;
}

// Take this before an event is delivered: finish and CheckWindow compare it with the window as it
// stands afterwards, for instance to see LineDragging go from 1 to 0.
Snapshot Take(const testing::TestWindow& window) {
    Snapshot s;
    s.state = window->state();
    s.captions = window->readoutCaptions();
    s.nameCaption = window->Label7->caption();
    s.printRequests = window.services->printRequests;
    s.exitRequests = window.services->exitRequests;
    s.checkNonClear = window->Check3->isChecked();
    s.hasBackground = window->surface().hasBackground();
    return s;
}

// Paints the wedges once on a new surface from the form's present state and captions, so the
// result owes nothing to the events that led there. The reference takes the shown surface's device
// scale and background, since a difference in either would change the image by itself.
QImage FreshWedgeImage(const testing::Form1Access& form) {
    const render::DrawingSurface& shown = form.surface();
    render::DrawingSurface reference(shown.deviceScale());
    if (shown.hasBackground()) {
        reference.setImage(shown.background());
        reference.setBackgroundFromImage();
    }
    render::PaintExteriorWedges(reference, form.state(), form.readoutCaptions());
    return reference.image();
}

// The player keeps references to the window, the statistics and the page folder, so all three must
// outlive it. The print callback captures this player, so the window must not ask for a print once
// the player is gone.
Player::Player(testing::TestWindow& window, Statistics& stats, QTemporaryDir& pages, ExtraCheck extra)
    : window_(window), stats_(stats), pages_(pages), extra_(std::move(extra)) {
    window_.services->onPrint = [this](QWidget* printed) { return answerPrint(printed); };
    // The activated signal comes from a user's choice, also when the same entry is chosen again,
    // and not from a key that leaves the list where it was. Counting it lets finish tell a choice
    // from a key without effect.
    QObject::connect(window_->Combo1, qOverload<int>(&QComboBox::activated), window_->Combo1,
                     [this](int) { ++choices_; });
}

// Runs one action, which may send several events. The failure is cleared here and then set by the
// first event that breaks a rule; send and perform do nothing while it stands, so the rest of the
// action is skipped and the returned failure names the event that caused it.
std::optional<Failure> Player::play(const Action& action, qint64 index) {
    index_ = index;
    failure_.reset();
    ++stats_.actions;
    switch (action.kind) {
    case Kind::Press:
        press(action);
        break;
    case Kind::Move:
        move(action.r[0], action.r[1], action.r[2], false);
        break;
    case Kind::Drag:
        drag(action);
        break;
    case Kind::Release:
        release(action);
        break;
    case Kind::DoubleClick:
        doubleClick(action);
        break;
    case Kind::Wheel:
        wheel(action);
        break;
    case Kind::Button:
        button(action);
        break;
    case Kind::Box:
        box(action);
        break;
    case Kind::Option:
        option(action);
        break;
    case Kind::ListEntry:
        listEntry(action);
        break;
    case Kind::Print:
        printRequest(action);
        break;
    case Kind::Paint:
        paint(action);
        break;
    case Kind::Undo:
        undo(action);
        break;
    }
    return failure_;
}

// Delivers one hand-made event synchronously, so that finish sees the window right after it. The
// snapshot is taken before the clock starts and the checks run after it is read, so the time
// measured is the window's own.
void Player::send(QObject* receiver, QEvent* event, SentEvent sent) {
    if (failure_) {
        return;
    }
    const Snapshot before = Take(window_);
    // A print answer left from an earlier event must not be taken for this one's; answerPrint
    // fills this in only if the event asks for a print.
    print_ = PrintResult{};
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendEvent(receiver, event);
    finish(before, sent, timer.elapsed());
}

// The counterpart of send for interactions made of several Qt events, such as a click or a whole
// undo protocol. All that the interaction does counts as one event, with one snapshot, one time
// and one round of checks.
void Player::perform(const std::function<void()>& interaction, SentEvent sent) {
    if (failure_) {
        return;
    }
    const Snapshot before = Take(window_);
    print_ = PrintResult{};
    // Has to be read before the interaction runs, because finish takes any difference from it as a
    // choice made in the list.
    choicesBefore_ = choices_;
    QElapsedTimer timer;
    timer.start();
    interaction();
    finish(before, sent, timer.elapsed());
}

// Closes every event: it completes the description, updates the statistics, runs the rules and
// keeps the first failure. The description is a copy because a list event learns only here whether
// it was a choice, and CheckWindow must get it with that settled.
void Player::finish(const Snapshot& before, SentEvent sent, qint64 elapsedMs) {
    ++stats_.events;
    if (sent.target == SentEvent::Target::List) {
        // A key at the end of the list chooses nothing; only a choice runs the list's Click.
        sent.resets = choices_ != choicesBefore_;
        stats_.polygonChoices += sent.resets ? 1 : 0;
        // The popup is recognised by the word in the event's text, so the text written in
        // listEntry is part of this count.
        stats_.popupChoices += sent.resets && sent.text.contains(QLatin1String("popup")) ? 1 : 0;
        if (!sent.resets) {
            sent.text += QStringLiteral(" (no choice)");
        }
    }
    if (logging) {
        log.push_back(sent.text);
    }
    const geometry::FigureState& b = before.state;
    // The state before the move decides: a vertex or figure counts as moved only if it was already
    // grabbed when the move arrived. ExteriorMode then tells which of the two counters goes up.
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
    // Filled by the interactions of undo and paint, which run inside perform and cannot return a
    // failure. It is cleared once collected, or it would be reported again for the next event.
    if (!historyFailure_.isEmpty()) {
        failures << historyFailure_;
        historyFailure_.clear();
    }
    if (extra_) {
        const QString extra = extra_(form());
        if (!extra.isEmpty()) {
            failures << extra;
        }
    }
    if (!failures.isEmpty()) {
        // Only the first failure is kept, in the order window rules, hang, history, extra check.
        // It replaces one that answerPrint may have set during the event; with no failures here,
        // that one stays.
        failure_ = Failure{index_, failures.front(), sent.text};
    }
}

// Turns three random numbers into a place. Out of 100 values of a, 35 land near a vertex, 10 near
// the last place, 25 inside the 846 by 630 area, 10 on its edges, 13 in a wider field around it
// and 7 far away or at a far table's other entries.
QPointF Player::place(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The two lowest bits give 0, 0.25, 0.5 or 0.75, fractions that binary floating point holds
    // exactly. Callers shift the number first so that each coordinate gets bits of its own.
    const auto quarter = [](std::uint32_t v) { return static_cast<double>(v & 3U) * 0.25; };
    const geometry::FigureState& s = form().state();
    const std::uint32_t where = a % 100;
    double x;
    double y;
    if (where < 35) {
        const int vertex = b % static_cast<std::uint32_t>(s.VertexCount);
        // Up to 60 pixels either side of the rounded vertex, plus a quarter step. For a vertex at
        // 400.4, a remainder of 70 and a fraction of 0.5 the result is 400 + 70 - 60 + 0.5 =
        // 410.5.
        x = std::round(double(s.VertexX[vertex])) + static_cast<double>(c % 121) - 60.0 + quarter(c >> 8);
        y = std::round(double(s.VertexY[vertex])) + static_cast<double>((c >> 10) % 121) - 60.0 + quarter(c >> 20);
    } else if (where < 45) {
        // Within 30 pixels of the last mouse event, plus a quarter step, so a row of such moves
        // wanders like a hand instead of jumping. Move asks for this band by passing 40.
        x = last_.x() + static_cast<double>(b % 61) - 30.0 + quarter(c);
        y = last_.y() + static_cast<double>((b >> 8) % 61) - 30.0 + quarter(c >> 2);
    } else if (where < 70) {
        x = static_cast<double>(b % 846) + quarter(c);
        y = static_cast<double>((b >> 12) % 630) + quarter(c >> 2);
    } else if (where < 80) {
        static const double edgesX[] = {-1, -0.5, 0, 0.25, 845, 845.75, 846, 847};
        static const double edgesY[] = {-1, -0.5, 0, 0.25, 629, 629.75, 630, 631};
        // One coordinate sits on or just beside an edge and the other is an ordinary one along it.
        // Values on both sides of 0 and of 846 or 630 are in the tables, so the border is met from
        // inside and outside.
        const bool onVertical = (c & 1U) != 0;
        x = onVertical ? edgesX[b % 8] : static_cast<double>(b % 846);
        y = onVertical ? static_cast<double>((b >> 12) % 630) : edgesY[(b >> 3) % 8];
    } else if (where < 93) {
        x = static_cast<double>(b % 1500) - 300.0 + quarter(c);
        y = static_cast<double>((b >> 12) % 1200) - 300.0 + quarter(c >> 2);
    } else {
        static const double far[] = {-1e5, 1e5, -99999.75, 99999.5, -5e4, 5e4, 0, 423};
        // The lowest three bits choose x and the next three choose y, so every pairing of the
        // eight values can occur, including one far coordinate with an ordinary one.
        x = far[b % 8];
        y = far[(b >> 3) % 8];
    }
    return {x, y};
}

// Shift goes with multiples of 13 and Control with multiples of 17, so most events carry neither:
// 26 gives Shift, 34 gives Control and 221 gives both.
Qt::KeyboardModifiers Player::modifiers(std::uint32_t v) const {
    Qt::KeyboardModifiers m;
    if (v % 13 == 0)
        m |= Qt::ShiftModifier;
    if (v % 17 == 0)
        m |= Qt::ControlModifier;
    return m;
}

QString Player::buttonName(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("left");
    case Qt::RightButton:
        return QStringLiteral("right");
    case Qt::MiddleButton:
        return QStringLiteral("middle");
    default:
        return QStringLiteral("none");
    }
}

// Names the buttons in the fixed order left, right, middle, whatever order they went down in, so
// equal states read the same in the log.
QString Player::held() const {
    QStringList names;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons_ & button)
            names << buttonName(button);
    }
    return names.isEmpty() ? QStringLiteral("no button") : names.join(QLatin1Char('+'));
}

// All mouse events pass through here, which keeps the held buttons and the last place in step with
// what the window was told. An event sent past this method would leave both out of date for the
// actions that follow.
void Player::mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, std::uint32_t modifierBits) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // The set changes before the event is built because Qt reports the state after the event:
        // a press includes its own button and a release no longer does.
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
    sent.held = buttons_;
    sent.x = static_cast<float>(at.x());
    sent.y = static_cast<float>(at.y());
    const char* verb = type == QEvent::MouseButtonPress      ? "press"
                       : type == QEvent::MouseButtonRelease  ? "release"
                       : type == QEvent::MouseButtonDblClick ? "double-click"
                                                             : "move";
    // Ten significant digits keep a place such as -99999.75 whole, where the default six would
    // round it to -99999.8 and the log would no longer give the place that failed.
    sent.text = QStringLiteral("%1 %2 at (%3, %4), %5 held")
                    .arg(QLatin1String(verb), type == QEvent::MouseMove ? QString() : buttonName(button))
                    .arg(at.x(), 0, 'g', 10)
                    .arg(at.y(), 0, 'g', 10)
                    .arg(held());
    send(area(), &event, sent);
}

// Of ten values, 0 to 5 give the left button, 6 to 8 the right and 9 the middle one.
Qt::MouseButton Player::pick(std::uint32_t v) {
    const std::uint32_t b = v % 10;
    return b < 6 ? Qt::LeftButton : b < 9 ? Qt::RightButton : Qt::MiddleButton;
}

// The low part of the fourth number picks the button and the bits from the eighth up pick the
// modifiers, so the two choices hardly depend on each other.
void Player::press(const Action& a) {
    const Qt::MouseButton button = pick(a.r[3]);
    const QPointF at = place(a.r[0], a.r[1], a.r[2]);
    // A held button cannot go down again: it comes up instead.
    mouse(buttons_ & button ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, at, button, a.r[3] >> 8);
}

// A small move replaces the band number by 40, which place reads as near the last place; otherwise
// the whole range of bands is open.
void Player::move(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool small) {
    QPointF at = place(small ? 40 : a, b, c);
    mouse(QEvent::MouseMove, at, Qt::NoButton, a >> 8);
}

// Sends 2 to 13 moves with whatever buttons are held; it presses and releases nothing itself. Its
// random numbers come from a generator seeded by the action's first two numbers, so the drag makes
// the same draws when Shrink has removed actions around it. Three steps in four stay near the last
// place.
void Player::drag(const Action& a) {
    Random random(a.r[0] | (std::uint64_t(a.r[1]) << 32));
    const int steps = 2 + static_cast<int>(a.r[2] % 12);
    for (int i = 0; i < steps && !failure_; ++i) {
        const auto v = static_cast<std::uint32_t>(random.next());
        move(v, static_cast<std::uint32_t>(random.next()), static_cast<std::uint32_t>(random.next() >> 7), v % 4 != 0);
    }
}

// With no button down there is nothing to release, so the action becomes a plain move. A picked
// button that is not held gives way to the first held one in the order left, right, middle.
void Player::release(const Action& a) {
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
    // When the first number divides by 3 the button comes up where the last event was, so a press
    // followed by a release without movement happens too.
    mouse(QEvent::MouseButtonRelease, (a.r[0] % 3 == 0) ? last_ : place(a.r[0], a.r[1], a.r[2]), button, a.r[3] >> 8);
}

void Player::doubleClick(const Action& a) {
    const Qt::MouseButton button = a.r[3] % 4 == 0 ? Qt::RightButton : Qt::LeftButton;
    // A button that is already down must come up before the sequence starts, since its first event
    // is a press of the same button.
    if (buttons_ & button) {
        mouse(QEvent::MouseButtonRelease, last_, button, 0);
    }
    const QPointF at = place(a.r[0], a.r[1], a.r[2]);
    // This is the order in which Qt reports a double click: the second press arrives as the
    // double-click event, and a release follows each of the two.
    mouse(QEvent::MouseButtonPress, at, button, 0);
    mouse(QEvent::MouseButtonRelease, at, button, 0);
    mouse(QEvent::MouseButtonDblClick, at, button, 0);
    mouse(QEvent::MouseButtonRelease, at, button, 0);
}

void Player::wheel(const Action& a) {
    const QPointF at = place(a.r[0], a.r[1], a.r[2]);
    // The parity gives the direction and the remainder by 3 the number of notches: 4 gives 120 * 2
    // = 240 and 5 gives -120 * 3 = -360. The last place is left as it was.
    const int delta = (a.r[3] % 2 == 0 ? 120 : -120) * static_cast<int>(1 + a.r[3] % 3);
    QWheelEvent event(at, area()->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons_, modifiers(a.r[3] >> 4),
                      Qt::NoScrollPhase, false);
    SentEvent sent;
    sent.target = SentEvent::Target::Area;
    sent.type = QEvent::Wheel;
    sent.text = QStringLiteral("wheel %1 at (%2, %3)").arg(delta).arg(at.x()).arg(at.y());
    send(area(), &event, sent);
}

// One time in five the control is worked by the space key, otherwise by a click in its middle. A
// disabled control is tried as well and only marked in the text, so the rules are checked after
// that attempt too.
void Player::activate(QAbstractButton* control, std::uint32_t how, SentEvent sent) {
    const bool byKey = how % 5 == 0;
    sent.text =
        QStringLiteral("%1 on %2 \"%3\"")
            .arg(byKey ? QStringLiteral("space key") : QStringLiteral("click"), control->objectName(), control->text());
    if (!control->isEnabled()) {
        sent.text += QStringLiteral(" (disabled)");
    }
    perform(
        [control, byKey] {
            if (byKey) {
                QTest::keyClick(control, Qt::Key_Space);
            } else {
                QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            }
        },
        sent);
}

void Player::button(const Action& a) {
    // "印刷" has an action of its own.
    QPushButton* const buttons[] = {form().Command1, form().Command2, form().Command3,
                                    form().Command4, form().Command5, form().Command7};
    QPushButton* target = buttons[a.r[0] % 6];
    SentEvent sent;
    sent.target = SentEvent::Target::Control;
    // Worked out before the click, because it depends on the mode the button finds: Command7
    // resets only when ExteriorMode is not 0, and the click itself may change that mode.
    sent.resets = target == form().Command1 || (target == form().Command7 && form().state().ExteriorMode != 0);
    activate(target, a.r[1], sent);
}

void Player::box(const Action& a) {
    std::vector<QCheckBox*> boxes(form().Check1.begin(), form().Check1.end());
    boxes.push_back(form().Check2[0]);
    boxes.push_back(form().Check2[1]);
    boxes.push_back(form().Check3);
    SentEvent sent;
    sent.target = SentEvent::Target::Control;
    activate(boxes[a.r[0] % boxes.size()], a.r[1], sent);
}

// The enabled buttons are gathered afresh each time, since they can change from one event to the
// next. All buttons are the choice when none is enabled and once in ten otherwise, so the index
// below never meets an empty list.
void Player::option(const Action& a) {
    std::vector<QRadioButton*> enabled;
    std::vector<QRadioButton*> all;
    for (QRadioButton* o : form().Option1)
        all.push_back(o);
    for (QRadioButton* o : form().Option2)
        all.push_back(o);
    for (QRadioButton* o : all) {
        if (o->isEnabled())
            enabled.push_back(o);
    }
    // Mostly an enabled one; sometimes a disabled one, which must do nothing.
    const std::vector<QRadioButton*>& from = enabled.empty() || a.r[2] % 10 == 0 ? all : enabled;
    SentEvent sent;
    sent.target = SentEvent::Target::Control;
    activate(from[a.r[0] % from.size()], a.r[1], sent);
}

// Six times in ten a key goes to the list, otherwise an entry is clicked in the popup. Whether
// this chose anything is left open here; finish decides it from the activated count.
void Player::listEntry(const Action& a) {
    QComboBox* list = form().Combo1;
    SentEvent sent;
    sent.target = SentEvent::Target::List;
    const std::uint32_t how = a.r[0] % 10;
    if (how < 6) {
        static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up,       Qt::Key_Home,
                                       Qt::Key_End,  Qt::Key_PageDown, Qt::Key_PageUp};
        const Qt::Key key = keys[a.r[1] % 6];
        sent.text = QStringLiteral("key %1 on the polygon list").arg(QKeySequence(key).toString());
        perform([list, key] { QTest::keyClick(list, key); }, sent);
        return;
    }
    // Through the popup, as the mouse chooses: the entry shown may be chosen again.
    const int entry = static_cast<int>(a.r[1] % 6);
    sent.text = QStringLiteral("choose \"%1\" in the list's popup").arg(list->itemText(entry));
    perform(
        [list, entry] {
            list->showPopup();
            QAbstractItemView* view = list->view();
            const QRect item = view->visualRect(view->model()->index(entry, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
            // A popup still open would take the mouse and keys meant for the window in the actions
            // that follow.
            if (view->isVisible()) {
                list->hidePopup();
            }
        },
        sent);
}

void Player::printRequest(const Action& a) {
    const QStringList& names = HostileNames();
    const QString answer = names[static_cast<int>(a.r[2] % static_cast<std::uint32_t>(names.size()))];
    // The answer and the way to print must both be in place before the click, because the window
    // asks for them while the click is being handled.
    printHow_ = a.r[3];
    window_.services->answers = QStringList{answer};
    SentEvent sent;
    sent.target = SentEvent::Target::PrintButton;
    sent.answer = answer;
    sent.text = QStringLiteral("click \"印刷\", name of %1 characters '%2'").arg(answer.size()).arg(Printable(answer));
    ++stats_.prints;
    QPushButton* printButton = form().Command6;
    perform([printButton] { QTest::mouseClick(printButton, Qt::LeftButton, {}, printButton->rect().center()); }, sent);
    // Clears whatever the click did not use, so that no later question is answered with this name.
    window_.services->answers.clear();
}

// Called by the window in the middle of the print click. Of 20 values, 0 renders a real PDF, 1
// prints to a file that cannot be opened, 2 and 3 stand for no printer, and the rest report
// success without rendering. The result is kept in print_ for the check in finish.
ui::PrintOutcome Player::answerPrint(QWidget* printed) {
    print_.answered = true;
    // The first page of every run is a real one, so that even a short run renders a page.
    const std::uint32_t how = pagesAsked_++ == 0 ? 0 : printHow_ % 20;
    if (how == 0) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        const QString file = pages_.filePath(QStringLiteral("page-%1.pdf").arg(stats_.pdfPages));
        pdf.setOutputFileName(file);
        const bool rendered = ui::renderWindowOnPage(printed, pdf);
        ++stats_.pdfPages;
        // A page counts as printed only if rendering reported success and the file has content;
        // success with an empty file is treated as a failure.
        print_.outcome =
            rendered && QFileInfo(file).size() > 0 ? ui::PrintOutcome::Printed : ui::PrintOutcome::NotPrinted;
        if (print_.outcome != ui::PrintOutcome::Printed && !failure_) {
            failure_ = Failure{index_, QStringLiteral("print: a PDF page could not be rendered"), QString()};
        }
    } else if (how == 1) {
        QPrinter broken(QPrinter::HighResolution);
        broken.setOutputFormat(QPrinter::PdfFormat);
        // The folder is not created here, so the printer cannot open its file. The outcome is
        // whatever the rendering reports, and the rules then judge how the window took it.
        broken.setOutputFileName(pages_.filePath(QStringLiteral("no-such-folder/page.pdf")));
        ++stats_.failedPrinters;
        print_.outcome =
            ui::renderWindowOnPage(printed, broken) ? ui::PrintOutcome::Printed : ui::PrintOutcome::NotPrinted;
    } else if (how < 4) {
        print_.outcome = ui::PrintOutcome::NotPrinted;  // no printer
    } else {
        print_.outcome = ui::PrintOutcome::Printed;
    }
    return print_.outcome;
}

void Player::undo(const Action& a) {
    // Undo, then redo and undo again: each must give back the lesson of the other side (the
    // pointer's last place and the eraser ring, which follow the pointer, aside). Undo ends the
    // gesture in progress first, as a release would: held, Ctrl+Z is pressed on the window, which
    // must end the gesture and take it back as a step that shows; it is redone, and the protocol
    // runs from there. Now and then the step is redone at the end, so that the run goes on from
    // there too.
    const bool redoAtEnd = a.r[0] % 3 == 0;
    // Read before the interaction starts, since Ctrl+Z is expected to end the gesture and the
    // answer would then be lost.
    const bool held = form().gestureInProgress();
    SentEvent sent;
    sent.target = SentEvent::Target::History;
    sent.text = redoAtEnd ? QStringLiteral("undo, redo, undo, redo") : QStringLiteral("undo, redo, undo");
    if (held) {
        sent.text = QStringLiteral("Ctrl+Z in the gesture, redo, ") + sent.text;
    }
    perform(
        [this, redoAtEnd, held] {
            ui::Form1& window = *window_.form;
            // Compares the lesson as it is now with an expected one and returns an empty text when
            // they agree. The costlier description of the difference is made only when they do
            // not.
            const auto differs = [&window](const ui::LessonState& expected) {
                const ui::LessonState now = window.captureLesson();
                const bool same = now.record.sameLesson(expected.record) && now.picture == expected.picture &&
                                  now.background.isNull() == expected.background.isNull() &&
                                  now.background == expected.background;
                return same ? QString() : testing::LessonDifference(now, expected);
            };
            if (held) {
                ++stats_.undoneMidGesture;
                const int index = window_->history().index();
                const int count = window_->history().count();
                if (!window.isActiveWindow()) {
                    // A closed popup of the list may keep the activation: the window's keys need it.
                    QApplication::setActiveWindow(&window);
                }
                QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
                if (form().gestureInProgress()) {
                    historyFailure_ = QStringLiteral("undo: the gesture goes on after Ctrl+Z");
                    return;
                }
                // The ended gesture was a step (unless it changed nothing), and Ctrl+Z took it back;
                // redone, what it changed of the lesson's objects shows. (Pixels alone may change
                // unseen: a figure dropped where it was taken repaints its wedge under its lines.)
                if (window_->history().count() != count || window_->history().index() != index) {
                    // Picture and record are both taken before the redo. The step fails the check
                    // only if redoing it changes the record while the window looks exactly the
                    // same.
                    const QImage undone = window.windowPicture();
                    const ui::LessonRecord undoneRecord = window.captureLesson().record;
                    window.redo();
                    if (!window.captureLesson().record.sameLesson(undoneRecord) && window.windowPicture() == undone) {
                        historyFailure_ = QStringLiteral("undo: the step Ctrl+Z took back in the gesture is unseen");
                        return;
                    }
                }
            }
            window_->history().record();  // nothing new: every action ended records itself
            const ui::LessonState before = window.captureLesson();
            const bool could = window_->history().canUndo();
            ++stats_.undoChecks;
            stats_.stepsUndone += could ? 1 : 0;
            window.undo();
            // With nothing to undo, the call must leave the lesson as it was, and the protocol
            // ends here because there is no step to redo.
            if (!could && window_->history().index() == 0) {
                if (!differs(before).isEmpty()) {
                    historyFailure_ =
                        QStringLiteral("undo: changed the lesson with nothing to undo: ") + differs(before);
                }
                return;
            }
            // For a step from A to B, the earlier capture holds B and this one A. The redo must
            // bring back B and the second undo A; the run then goes on from A, or from B when the
            // step is redone at the end.
            const ui::LessonState undone = window.captureLesson();
            window.redo();
            if (const QString difference = differs(before); !difference.isEmpty()) {
                historyFailure_ = QStringLiteral("redo: differs from before the undo in ") + difference;
                return;
            }
            window.undo();
            if (const QString difference = differs(undone); !difference.isEmpty()) {
                historyFailure_ = QStringLiteral("undo: differs from the first undo in ") + difference;
                return;
            }
            if (redoAtEnd) {
                window.redo();
            }
        },
        sent);
}

// Lets the event loop deliver what was posted, such as repaints. One time in eight the window is
// also grabbed; of the other times, one in four rereads the lesson, but not during a gesture.
void Player::paint(const Action& a) {
    SentEvent sent;
    sent.text = QStringLiteral("event loop runs");
    const bool grab = a.r[0] % 8 == 0;
    if (grab)
        sent.text += QStringLiteral(", the window is grabbed");
    // Now and then, between gestures, the lesson is saved and read back as a lesson file: whatever
    // the window reaches, the file's checks of a lesson as a whole accept.
    const bool reread = !grab && a.r[1] % 4 == 0 && !form().gestureInProgress();
    if (reread)
        sent.text += QStringLiteral(", the lesson saved and read back");
    QWidget* whole = window_.form.get();
    perform(
        [this, whole, grab, reread] {
            QCoreApplication::processEvents();
            if (grab) {
                (void)whole->grab();
            }
            if (reread) {
                ui::LessonState read;
                QString error;
                // Only acceptance is checked: the lesson read back is not compared with the one
                // saved. The refusal travels through the same text as the undo failures.
                if (!ui::decodeLessonFile(ui::encodeLessonFile(window_.form->captureLesson()), &read, &error)) {
                    historyFailure_ = QStringLiteral("lesson file: a lesson the window reached is refused: ") + error;
                }
            }
        },
        sent);
}

// The same seed and count give the same actions, as nothing here looks at the window. Each action
// draws the same quantity of random numbers, so a longer run begins with the actions of a shorter
// one.
std::vector<Action> Generate(std::uint64_t seed, qint64 count) {
    struct Weight {
        Kind kind;
        int weight;
    };
    // Drags dominate, as in a classroom; prints are rare since each one is slow.
    static const Weight weights[] = {
        {Kind::Press, 28}, {Kind::Move, 28},   {Kind::Drag, 48}, {Kind::Release, 20}, {Kind::DoubleClick, 4},
        {Kind::Wheel, 2},  {Kind::Button, 18}, {Kind::Box, 14},  {Kind::Option, 10},  {Kind::ListEntry, 4},
        {Kind::Print, 1},  {Kind::Paint, 6},   {Kind::Undo, 8},
    };
    int total = 0;
    for (const Weight& w : weights)
        total += w.weight;
    Random random(seed);
    std::vector<Action> actions;
    actions.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        // The weights add up to 191 and the roll walks through them. A roll of 60 loses 28 for
        // Press and 28 for Move, and the 4 left is below 48, so the action is a Drag.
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

// Plays the actions on a new window and stops at the first failure. A negative budget means no
// limit; otherwise it is compared with the caller's running event count between actions, so a long
// drag may pass it.
RunResult Replay(const std::vector<Action>& actions, Statistics& stats, QTemporaryDir& pages, bool logging,
                 const ExtraCheck& extra, qint64 eventBudget) {
    testing::TestWindow window;
    window.form->show();
    Player player(window, stats, pages, extra);
    player.logging = logging;
    RunResult result;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (eventBudget >= 0 && stats.events >= eventBudget) {
            break;
        }
        // The index is the place in this very list, which Shrink relies on to cut the list behind
        // the failing action.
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

// Removes ever smaller chunks and keeps each removal after which the same rule still fails. The
// list returned is therefore the one given or a shorter one that was seen to fail.
std::vector<Action> Shrink(std::vector<Action> actions, const QString& rule, QTemporaryDir& pages,
                           const ExtraCheck& extra, qint64 budgetMs, int* replays) {
    QElapsedTimer timer;
    timer.start();
    auto stillFails = [&](std::vector<Action>& candidate) {
        Statistics scratch;
        ++*replays;
        const RunResult result = Replay(candidate, scratch, pages, false, extra);
        // A different rule failing does not count, or the shrunk list would show another problem
        // than the one being looked for.
        if (!result.failure || result.failure->name() != rule) {
            return false;
        }
        // Nothing after the failing action matters: a failure at index 7 leaves the first 8
        // actions.
        candidate.resize(static_cast<std::size_t>(result.failure->action) + 1);  // the failing prefix
        return true;
    };
    // For 100 actions the chunks are 50, 25, 12, 6, 3 and 1. The time limit is looked at between
    // replays, so one that has begun is finished even past the limit.
    for (std::size_t chunk = std::max<std::size_t>(actions.size() / 2, 1); chunk >= 1 && timer.elapsed() < budgetMs;
         chunk /= 2) {
        for (std::size_t start = 0; start < actions.size() && timer.elapsed() < budgetMs;) {
            std::vector<Action> candidate(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(start));
            const std::size_t end = std::min(actions.size(), start + chunk);
            candidate.insert(candidate.end(), actions.begin() + static_cast<std::ptrdiff_t>(end), actions.end());
            if (!candidate.empty() && stillFails(candidate)) {
                // The start stays where it is, since the actions after the removed chunk have
                // moved up to it and are the next to try.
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
