#pragma once
// The main window shown smaller than its design size: at a scale factor below 1.
//
// Qt 6.4 cannot draw widgets at a device pixel ratio below 1: QPainter takes any ratio under 1 as 1,
// while the window's size, its widgets' places and the regions it repaints do shrink. Everything is
// then drawn at full size into a window of the smaller size: the right column and the ends of the
// top row fall outside it, labels are left unpainted (black), and a drag repaints only a part of
// what it changed. So below 1 Qt runs at the screen's own ratio, and the window is shown through a
// view that draws it with its painter scaled: every control is drawn by its own code at the smaller
// size (glyphs, not a shrunken picture of them), and the view maps the pointer back into the
// window's pixels. The drawing area holds its image at the same scale (DrawingArea::setViewScale).
//
// Only for factors below 1: at 1 and above the window is shown as it is, and Qt scales it.

#include <QGraphicsView>

class QGraphicsProxyWidget;

namespace ui {

class ScaledWindow : public QGraphicsView {
public:
    // Shows `window` (a top-level widget of fixed size, which stays the caller's) at `scale`. A
    // window made after startWith(scale) draws its figure at that scale from the start.
    ScaledWindow(QWidget& window, double scale);
    ~ScaledWindow() override;
    ScaledWindow(const ScaledWindow&) = delete;
    ScaledWindow& operator=(const ScaledWindow&) = delete;

    double scale() const { return scale_; }
    // Another scale: the view's size follows, and the drawing area resamples what it holds.
    void setScale(double scale);
    // The scale asked for by QT_SCALE_FACTOR when it is below 1 (0 otherwise), taken out of the
    // environment so that Qt runs at the screen's own ratio. Call before the application exists.
    static double takeFactorBelowOne();
    static void startWith(double scale);
    // What a page shows in place of a window too small to read (app::FitPage).
    static QString tooSmallNotice();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget& window_;
    QGraphicsProxyWidget* proxy_ = nullptr;
    double scale_ = 1.0;
};

// Destroys a top-level's native window and its backing store; the widget and what it holds stay,
// and the next show makes them anew.
void destroyNativeWindow(QWidget& window);

}  // namespace ui
