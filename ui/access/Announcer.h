#pragma once
// Says a short sentence to the screen reader without moving the focus or changing what the screen
// shows. Qt 6.4 has no announcement event, and a screen reader presents name changes only of the
// focused object (and of no label, canvas or combo box), but it speaks a notification as soon as
// one is shown. So every sentence becomes a notification of its own: an empty child of the window,
// 0 × 0 pixels, that paints nothing and takes no input, shown once with the sentence as its name.
// A notification is never reused, so that a reader still busy with an earlier one reads that one's
// own sentence; the oldest are deleted once kKept newer ones exist. Nothing is created while no
// assistive technology listens.
//
// A sentence about what a dialog did (a file saved or opened) waits for the dialog to be gone: while
// it closes, the screen reader gets a flood of events and may drop what comes with them, and the
// window has the keyboard back only some time later. Such a sentence is said once the window has
// the keyboard again and kQuiet has passed without a window's focus changing, or at kLongest at
// the latest, whichever comes first.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>

namespace ui {

// The empty widget a sentence is shown in; its accessible role is Notification.
class AnnouncementWidget : public QWidget {
    Q_OBJECT
public:
    AnnouncementWidget(QWidget* parent, const QString& sentence);
};

class Announcer : public QObject {
    Q_OBJECT
public:
    // Notifications become children of `window`; parented to `window`.
    explicit Announcer(QWidget* window);

    static constexpr std::size_t kKept = 8;

    // Presents `sentence` to assistive technology, if any listens; emits announced() either way.
    void announce(const QString& sentence);

    static constexpr int kQuiet = 1000;    // ms without a change of the focused window
    static constexpr int kLongest = 3000;  // ms from the request, at most

    // As announce(), once the window has the keyboard back from a dialog and the dialog's events
    // are over. A sentence still waiting is said first.
    void announceWhenBack(const QString& sentence);

signals:
    void announced(const QString& sentence);

private:
    void sayWhenQuiet();
    void sayWaiting();
    bool windowHasKeyboard() const;

    QWidget* window_;
    QString waiting_;
    QTimer quiet_;
    QElapsedTimer since_;
    std::deque<AnnouncementWidget*> shown_;
};

}  // namespace ui
