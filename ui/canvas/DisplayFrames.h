#pragma once
// Painting in the display's own frames, where the platform hands a window to the screen in them
// (the page's animation frames): a widget's changes, marked dirty, are painted in the next such
// frame rather than in the event loop after it, and the screen is told only their region. Plain
// Qt, header only: the page's bare benchmark window paints its square the same way.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ui {

class DisplayFrames : public QObject {
public:
    explicit DisplayFrames(QWidget* widget) : QObject(widget), widget_(widget) {}

    // Asks the window of the widget for its next display frame, in which the window's dirty widgets
    // are painted; false when the window is not on a screen of its own (shown through a view, or not
    // shown): Qt's own scheduling then.
    bool request() {
        QWindow* handle = widget_->window()->windowHandle();
        if (handle == nullptr || !handle->isExposed()) {
            return false;
        }
        if (window_ != handle) {
            if (window_ != nullptr) {
                window_->removeEventFilter(this);
            }
            window_ = handle;
            handle->installEventFilter(this);
        }
        if (!requested_) {
            requested_ = true;
            handle->requestUpdate();
        }
        return true;
    }

protected:
    // The frame asked for. Qt's window would answer it with a repaint of the whole window; what
    // changed is already marked dirty, so only that is painted (the widgets' own update request,
    // sent at once), inside the frame, where the platform takes the flushed region with it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::UpdateRequest && requested_) {
            requested_ = false;
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(widget_->window(), &request);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* widget_;
    QPointer<QWindow> window_;  // the window whose frames are watched
    bool requested_ = false;
};

}  // namespace ui
