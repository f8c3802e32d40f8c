// The program as a web page: the same window in the browser's canvas, fitted to the viewport.

#include "app/FitToScreen.h"
#include "app/StartUp.h"
#include "app/WebAccessibility.h"
#include "ui/access/Announcer.h"
#include "ui/browser/WebServices.h"
#include "ui/canvas/DrawingArea.h"
#include "ui/window/Fonts.h"
#include "ui/window/Form1.h"
#include "ui/window/ScaledWindow.h"

#include <QtGui/private/qeventpoint_p.h>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <QApplication>
#include <QEvent>
#include <QEventPoint>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <emscripten/val.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// CSS pixels per pixel of the shown window (Qt's screen factor) at the last fit: where the screen
// reader's elements are laid.
double fittedCssFactor = 1.0;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt 6.8's wasm platform takes a pointer's place in a window as its place on the canvas, in CSS
// pixels, less the window's corner in window pixels, and only then divides by the screen factor:
// at a factor other than 1 every press, move and hover lands (1 - 1/factor) times the corner off
// where the window is drawn (some 80 window pixels right at 1.85 in a 2560 CSS pixel wide page).
// Its place on the screen is right, in window pixels: the place in the window is taken from that,
// before the window sees the event. At a factor of 1 the two are the same.
// A mouse event's place is then rounded to a whole window pixel, as the desktop's Qt 6.4 hands it
// to the widgets: at a factor that is not whole the browser's place falls between window pixels
// (at 1.9, device pixel 580 is window pixel 305.26), and a memo stroke through those places lies
// a fraction of a pixel off the desktop's, one edge pixel along it here and there. Qt 6.8's
// widgets find their place from the scene position, so that is rounded with it.
class PointerInWindow : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->isSinglePointEvent() && receiver->isWindowType()) {
            auto* pointed = static_cast<QSinglePointEvent*>(event);
            if (pointed->pointCount() == 1) {
                QEventPoint& point = pointed->point(0);
                const QPointF place = static_cast<QWindow*>(receiver)->mapFromGlobal(point.globalPosition());
                const QPointF widgetPlace = isMouseEvent(*event) ? QPointF(place.toPoint()) : place;
                QMutableEventPoint::setPosition(point, widgetPlace);
                QMutableEventPoint::setScenePosition(point, widgetPlace);
            }
        }
        return false;
    }

private:
    static bool isMouseEvent(const QEvent& event) {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        default:
            return false;
        }
    }
};
#endif

// Fits `window` to its screen, the page's canvas, which fills the browser's viewport: the same
// rule as --fit on a desktop (the largest multiple of 0.05 at which the window fits the screen's
// own pixels, here with no decorations), except that a small viewport shrinks the window instead of
// cutting it. At a scale of 1 device pixel or more to a window pixel the scale is Qt's own screen
// factor, so that the window is drawn at the device pixels it covers, sharp. Below 1, where Qt
// cannot draw widgets (see ui/window/ScaledWindow.h), Qt's factor makes one device pixel of each window
// pixel and the window is shown through `view` at the scale. Called again whenever the canvas
// changes size.
void FitToViewport(QWidget& window, std::unique_ptr<ui::ScaledWindow>& view) {
    QScreen* screen = window.screen();
    const QPlatformScreen* canvas = screen->handle();
    const QRect css = canvas->geometry();  // the canvas in CSS pixels
    const double ratio = canvas->devicePixelRatio();
    const app::PageFit fit = app::FitPage(css.width(), css.height(), ratio, window.width(), window.height());
    const bool viewed = fit.scale < 1.0;
    const double factor = viewed ? 1.0 / ratio : fit.factor;
    // The window in or out of the view: whichever is shown now is the top-level fitted below.
    if (viewed && !view) {
        window.hide();
        view = std::make_unique<ui::ScaledWindow>(window, fit.scale);
        view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        view->showNormal();
    } else if (viewed) {
        view->setScale(fit.scale);
    } else if (view) {
        view.reset();
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.showNormal();
    }
    QWidget& shown = view ? static_cast<QWidget&>(*view) : window;
    const bool rescaled = std::abs(QHighDpiScaling::factor(screen) - factor) > 1e-6;
    if (rescaled) {
        QHighDpiScaling::setScreenFactor(screen, factor);
    }
    // The screen's size in the window's pixels at the new factor.
    const QSizeF room = QSizeF(css.size()) / factor;
    // Centred, on the device grid.
    const QPoint corner(
        app::DeviceAlignedCorner(static_cast<int>(std::max(0.0, (room.width() - shown.width()) / 2)), factor, ratio),
        app::DeviceAlignedCorner(static_cast<int>(std::max(0.0, (room.height() - shown.height()) / 2)), factor, ratio));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (rescaled && shown.isVisible()) {
        // Qt 6.4's backing store follows a new factor by itself only when one other than 1 was in
        // force at its first paint: the shown window is made anew, with a backing store at the new
        // factor. Its widgets and what they hold stay as they are. Qt 6.8's follows the factor.
        shown.hide();
        ui::destroyNativeWindow(shown);
        shown.winId();
        // Frameless again: a window made anew gets a title bar unless told otherwise.
        shown.windowHandle()->setFlags(Qt::Window | Qt::FramelessWindowHint);
        shown.showNormal();
    }
#endif
    shown.move(corner);  // the widget's own idea of its place, which show() hands to the window
    if (QWindow* handle = shown.windowHandle()) {
        // The same place in the window's pixels may be another in the canvas's.
        handle->setGeometry(QRect(corner, shown.size()));
        // The window and its widgets learn the new ratio as if moved to another screen.
        QEvent changed(QEvent::ScreenChangeInternal);
        QCoreApplication::sendEvent(handle, &changed);
    }
    fittedCssFactor = factor;
    // At a ratio other than 1 with a factor that is not whole (1.4 at a ratio of 1.5, 0.95 at 2), a
    // repaint of part of the drawing area leaves lines of transparent device pixels along the
    // part's edges: Qt's wasm backing store clears and copies a part in CSS pixels, rounded, while
    // the window paints it in device pixels. The page's background shows through where the old
    // sides were after a drag. A repaint of the whole area leaves none.
    if (auto* area = window.findChild<ui::DrawingArea*>()) {
        area->setWholeRepaints(ratio != 1.0 && std::abs(factor - std::round(factor)) > 1e-6);
    }
    emscripten::val::global("exteriorAngles").call<void>("fitted", fit.scale, fit.factor);
    // Too small to read: the page says so in place of the window, until the viewport grows again.
    emscripten::val::global("exteriorAngles")
        .call<void>("viewportTooSmall", fit.legible ? std::string() : ui::ScaledWindow::tooSmallNotice().toStdString());
    app::refreshWebAccessibility();  // the screen reader's elements at the new scale
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (rescaled) {
        // Qt 6.8 puts the window in the middle of the resized screen after this, at its unscaled
        // size: the place is given again once it has.
        QTimer::singleShot(0, &window, [&window, &view] { FitToViewport(window, view); });
    }
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    PointerInWindow pointerInWindow;
    application.installEventFilter(&pointerInWindow);
#endif
    ui::registerBundledFaces();
    ui::prepareApplication();
    app::SetProgramIcon();

    // A page smaller than the window shows it through a view: its first figure is drawn at the
    // view's scale rather than resampled at the first fit.
    {
        const QPlatformScreen* canvas = QGuiApplication::primaryScreen()->handle();
        const app::PageFit fit =
            app::FitPage(canvas->geometry().width(), canvas->geometry().height(), canvas->devicePixelRatio(),
                         ui::Form1::kInnerWidth, ui::Form1::kInnerHeight);
        if (fit.scale < 1.0) {
            ui::ScaledWindow::startWith(fit.scale);
        }
    }
    // The canvas is updated in animation frames: the drawing area paints its changes in them.
    ui::DrawingArea::setPaintInDisplayFrames(true);
    ui::Form1 window(ui::platformServices());
    app::installWebAccessibility(window, [] { return fittedCssFactor; });
    // The page is the window's frame: no title bar of the canvas's own.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.winId();  // the native window exists before the first fit
    std::unique_ptr<ui::ScaledWindow> view;
    FitToViewport(window, view);
    // Normal, not the full screen Qt's wasm platform gives a top-level window by default: the
    // window keeps its design size and the fit scales it.
    (view ? static_cast<QWidget&>(*view) : window).showNormal();
    FitToViewport(window, view);  // the place again: the window's first showing puts it where it likes
    QObject::connect(window.screen(), &QScreen::geometryChanged, &window,
                     [&window, &view] { FitToViewport(window, view); });
    // Every sentence the window announces goes to the page's live region, the one place a screen
    // reader in the browser is told it from.
    if (auto* announcer = window.findChild<ui::Announcer*>()) {
        QObject::connect(announcer, &ui::Announcer::announced, &window, [](const QString& sentence) {
            emscripten::val::global("exteriorAngles").call<void>("announce", sentence.toStdString());
        });
    }
    const int result = QApplication::exec();
    view.reset();  // gives the window back before it goes
    return result;
}
