// The program as a web page: the same window in the browser's canvas, fitted to the viewport.

#include "app/FitToScreen.h"
#include "app/StartUp.h"
#include "app/WebAccessibility.h"
#include "ui/Announcer.h"
#include "ui/Fonts.h"
#include "ui/Form1.h"
#include "ui/WebServices.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <emscripten/val.h>

#include <cmath>
#include <memory>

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
    const double ratio = canvas->devicePixelRatio();
    const auto device = [ratio](int cssPixels) { return static_cast<int>(std::floor(cssPixels * ratio)); };
    const double scale =
        app::FitScale(device(css.width()), device(css.height()), window.width(), window.height(), 0, 0, 1);
    const double factor = scale / ratio;
    const bool rescaled = std::abs(QHighDpiScaling::factor(screen) - factor) > 1e-6;
    if (rescaled) {
        QHighDpiScaling::setScreenFactor(screen, factor);
    }
    // The screen's size in the window's pixels at the new factor.
    const QSizeF room = QSizeF(css.size()) / factor;
    const QPoint corner(static_cast<int>(std::max(0.0, (room.width() - window.width()) / 2)),
                        static_cast<int>(std::max(0.0, (room.height() - window.height()) / 2)));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (rescaled && window.isVisible()) {
        // Qt 6.4's backing store follows a new factor by itself only when one other than 1 was in
        // force at its first paint: the shown window is made anew, with a backing store at the new
        // factor. Its widgets and what they hold stay as they are. Qt 6.8's follows the factor.
        window.hide();
        NativeWindow::destroyOf(window);
        window.winId();
        // Frameless again: a window made anew gets a title bar unless told otherwise.
        window.windowHandle()->setFlags(Qt::Window | Qt::FramelessWindowHint);
        window.showNormal();
    }
#endif
    window.move(corner);  // the widget's own idea of its place, which show() hands to the window
    if (QWindow* handle = window.windowHandle()) {
        // The same place in the window's pixels may be another in the canvas's.
        handle->setGeometry(QRect(corner, window.size()));
        // The window and its widgets learn the new ratio as if moved to another screen.
        QEvent changed(QEvent::ScreenChangeInternal);
        QCoreApplication::sendEvent(handle, &changed);
    }
    emscripten::val::global("exteriorAngles").call<void>("fitted", scale, factor);
    app::refreshWebAccessibility();  // the screen reader's elements at the new scale
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (rescaled) {
        // Qt 6.8 puts the window in the middle of the resized screen after this, at its unscaled
        // size: the place is given again once it has.
        QTimer::singleShot(0, &window, [&window] { FitToViewport(window); });
    }
#endif
}

// CSS pixels per window pixel: the screen factor of the fit.
double fittedFactor() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? 1.0 : QHighDpiScaling::factor(screens.first());
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::registerBundledFaces();
    ui::prepareApplication();
    app::SetProgramIcon();

    ui::Form1 window(ui::platformServices());
    app::installWebAccessibility(window, fittedFactor);
    // The page is the window's frame: no title bar of the canvas's own.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.winId();  // the native window exists before the first fit
    FitToViewport(window);
    // Normal, not the full screen Qt's wasm platform gives a top-level window by default: the
    // window keeps its design size and the fit scales it.
    window.showNormal();
    FitToViewport(window);  // the place again: the window's first showing puts it where it likes
    QObject::connect(window.screen(), &QScreen::geometryChanged, &window, [&window] { FitToViewport(window); });
    // Every sentence the window announces goes to the page's live region, the one place a screen
    // reader in the browser is told it from.
    if (auto* announcer = window.findChild<ui::Announcer*>()) {
        QObject::connect(announcer, &ui::Announcer::announced, &window, [](const QString& sentence) {
            emscripten::val::global("exteriorAngles").call<void>("announce", sentence.toStdString());
        });
    }
    return QApplication::exec();
}
