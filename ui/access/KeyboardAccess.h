#pragma once
// Keyboard use of the main window: Return and Enter press the focused button as the space bar
// does, and a thick ring marks the focused control while the keyboard is in use, that is from a
// focus change by Tab, Backtab or a shortcut, or any key pressed in the window, until the next
// mouse press. A mouse user never sees the ring.

#include <QColor>
#include <QFocusFrame>
#include <QList>
#include <QPointer>

namespace ui {

class FocusRing : public QFocusFrame {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* parent);

    static constexpr int kWidth = 4;                      // pixels, all outside the control's visible part
    static QColor color() { return {0x00, 0x30, 0xC0}; }  // dark blue: on the light green and on white

    // The part of the ring's own rectangle it paints: a band kWidth wide around the control (for
    // check boxes and option buttons, around their indicator and caption only).
    QRegion ringRegion() const;

    // While it lives, the rings of `window` paint nothing: a picture of the window (its copy, the
    // printed page) shows the window, not where the keyboard is.
    class LeftOut {
    public:
        explicit LeftOut(const QWidget* window);
        ~LeftOut();
        LeftOut(const LeftOut&) = delete;
        LeftOut& operator=(const LeftOut&) = delete;

    private:
        QList<QPointer<FocusRing>> rings_;
    };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool leftOut_ = false;
};

class KeyboardAccess : public QObject {
    Q_OBJECT
public:
    // Watches `window` and its controls; parented to `window`.
    explicit KeyboardAccess(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* object) const;
    void setKeyboardInUse(bool inUse);
    void follow(QWidget* focused);

    QWidget* window_;
    FocusRing* ring_;
    bool keyboardInUse_ = false;
};

}  // namespace ui
