/*
 * Shows sentences to assistive technology as short-lived child widgets, at once or after a dialog
 * has gone. One sentence at most waits in waiting_, with since_ measuring its age and the
 * single-shot quiet_ timer deciding when to look again. Timer and focus changes both lead to
 * sayWaiting, which hands over to announce.
 */
#include "ui/access/Announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace ui {

AnnouncementWidget::AnnouncementWidget(QWidget* parent, const QString& sentence) : QWidget(parent) {
    setObjectName(QStringLiteral("announcement"));
    setAccessibleName(sentence);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
}

Announcer::Announcer(QWidget* window) : QObject(window), window_(window) {
    quiet_.setSingleShot(true);
    quiet_.setTimerType(Qt::PreciseTimer);  // not before the quiet is over
    connect(&quiet_, &QTimer::timeout, this, &Announcer::sayWhenQuiet);
    // Every change of the focused window starts the quiet again: the dialog going, the window
    // coming back.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (!waiting_.isEmpty()) {
            // The restarted wait never passes the limit: 2600 ms after the request only 400 ms are
            // left, not a full kQuiet.
            quiet_.start(static_cast<int>(std::clamp<qint64>(kLongest - since_.elapsed(), 0, kQuiet)));
        }
    });
}

void Announcer::announceWhenBack(const QString& sentence) {
    sayWaiting();
    if (sentence.isEmpty()) {
        return;
    }
    waiting_ = sentence;
    since_.start();
    quiet_.start(kQuiet);
}

bool Announcer::windowHasKeyboard() const {
    const QWindow* handle = window_->window()->windowHandle();
    return handle != nullptr && QGuiApplication::focusWindow() == handle &&
           QApplication::activeModalWidget() == nullptr;
}

void Announcer::sayWhenQuiet() {
    const qint64 left = kLongest - since_.elapsed();
    // Without the keyboard it looks again after at most kQuiet, until kLongest is used up; then
    // the sentence is said regardless.
    if (!waiting_.isEmpty() && !windowHasKeyboard() && left > 0) {
        quiet_.start(static_cast<int>(std::min<qint64>(kQuiet, left)));
        return;
    }
    sayWaiting();
}

void Announcer::sayWaiting() {
    quiet_.stop();
    if (!waiting_.isEmpty()) {
        const QString sentence = waiting_;
        // Cleared before announcing, so that a slot on announced() which asks for another sentence
        // does not find this one still waiting.
        waiting_.clear();
        announce(sentence);
    }
}

void Announcer::announce(const QString& sentence) {
    if (QAccessible::isActive() && !sentence.isEmpty()) {
        auto* notification = new AnnouncementWidget(window_, sentence);
        notification->show();
        shown_.push_back(notification);
        while (shown_.size() > kKept) {
            delete shown_.front();
            shown_.pop_front();
        }
    }
    emit announced(sentence);
}

}  // namespace ui
