// The program as a web page: the same window in the browser's canvas, fitted to the viewport.

#include "app/FitToScreen.h"
#include "app/StartUp.h"
#include "ui/Fonts.h"
#include "ui/Form1.h"
#include "ui/ScaledWindow.h"
#include "ui/WebServices.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <QApplication>
#include <QScreen>
#include <QWindow>

#include <emscripten/val.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// QWidget::destroy, which is protected: what a top-level's native window and backing store go with.
class NativeWindow : public QWidget {
public:
    static void destroyOf(QWidget& window) {
        void (QWidget::*destroyNative)(bool, bool) = &NativeWindow::destroy;
        (window.*destroyNative)(true, true);
    }
};

// Fits `window` to its screen, the page's canvas, which fills the browser's viewport: the same
// rule as --fit on a desktop (the largest multiple of 0.05 at which the window fits the screen's
// own pixels, here with no decorations), except that a small viewport shrinks the window instead of
// cutting it. The scale is Qt's own screen factor, so that the window is drawn at the device
// pixels it covers, sharp. Called again whenever the canvas changes size.
void FitToViewport(QWidget& window) {
    QScreen* screen = window.screen();
    const QPlatformScreen* canvas = screen->handle();
    const QRect css = canvas->geometry();  // the canvas in CSS pixels
    const app::PageFit fit =
        app::FitPage(css.width(), css.height(), canvas->devicePixelRatio(), window.width(), window.height());
    const double scale = fit.scale;
    const double factor = fit.factor;
    const bool rescaled = std::abs(QHighDpiScaling::factor(screen) - factor) > 1e-6;
    if (rescaled) {
        QHighDpiScaling::setScreenFactor(screen, factor);
    }
    // The screen's size in the window's pixels at the new factor.
    const QSizeF room = QSizeF(css.size()) / factor;
    const QPoint corner(static_cast<int>(std::max(0.0, (room.width() - window.width()) / 2)),
                        static_cast<int>(std::max(0.0, (room.height() - window.height()) / 2)));
    if (rescaled && window.isVisible()) {
        // Qt's backing store follows a new factor by itself only when one other than 1 was in force
        // at its first paint: the shown window is made anew, with a backing store at the new
        // factor. Its widgets and what they hold stay as they are.
        window.hide();
        NativeWindow::destroyOf(window);
        window.winId();
        // Frameless again: a window made anew gets a title bar unless told otherwise.
        window.windowHandle()->setFlags(Qt::Window | Qt::FramelessWindowHint);
        window.show();
    }
    window.move(corner);  // the widget's own idea of its place, which show() hands to the window
    if (QWindow* handle = window.windowHandle()) {
        // The same place in the window's pixels may be another in the canvas's.
        handle->setGeometry(QRect(corner, window.size()));
        // The window and its widgets learn the new ratio as if moved to another screen.
        QEvent changed(QEvent::ScreenChangeInternal);
        QCoreApplication::sendEvent(handle, &changed);
    }
    emscripten::val::global("exteriorAngles").call<void>("fitted", scale, factor);
    // Too small to read: the page says so in place of the window, until the viewport grows again.
    emscripten::val::global("exteriorAngles")
        .call<void>("viewportTooSmall", fit.legible ? std::string() : ui::ScaledWindow::tooSmallNotice().toStdString());
}

}  // namespace

int main(int argc, char* argv[]) {
    // On a touch screen Qt's own hidden text field would take the keyboard from the page's field
    // over the name box (web/page.js): no input method of Qt's.
    qputenv("QT_IM_MODULE", "none");
    QApplication application(argc, argv);
    ui::registerBundledFaces();
    ui::prepareApplication();
    app::SetProgramIcon();

    ui::Form1 window(ui::platformServices());
    // The page is the window's frame: no title bar of the canvas's own.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.winId();  // the native window exists before the first fit
    FitToViewport(window);
    window.show();
    FitToViewport(window);  // the place again: the window's first showing puts it where it likes
    QObject::connect(window.screen(), &QScreen::geometryChanged, &window, [&window] { FitToViewport(window); });
    return QApplication::exec();
}
