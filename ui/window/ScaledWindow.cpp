#include "ui/window/ScaledWindow.h"

#include "ui/canvas/DrawingArea.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

#include <cmath>

namespace ui {

namespace {

// QWidget::destroy, which is protected.
class NativeWindow : public QWidget {
public:
    static void destroyOf(QWidget& window) {
        void (QWidget::*destroyNative)(bool, bool) = &NativeWindow::destroy;
        (window.*destroyNative)(true, true);
    }
};

}  // namespace

void destroyNativeWindow(QWidget& window) { NativeWindow::destroyOf(window); }

ScaledWindow::ScaledWindow(QWidget& window, double scale) : window_(window) {
    // A window that has been shown has a native window of its own, which would go on taking its
    // painting and its input: it goes, and the view's takes its place.
    if (window.windowHandle() != nullptr) {
        window.hide();
        destroyNativeWindow(window);
    }
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The controls' own rendering hints decide; the view adds none of its own.
    setRenderHints({});
    setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // The last device column and row may be covered only in part by the window: its background.
    setBackgroundBrush(window.palette().brush(window.backgroundRole()));
    auto* scene = new QGraphicsScene(this);
    scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(window.size())));
    proxy_ = scene->addWidget(&window);
    // At the scene's corner, whatever place the window had on the screen; shown there.
    proxy_->setPos(0, 0);
    window.show();
    setScene(scene);
    setWindowTitle(window.windowTitle());
    connect(&window, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    setScale(scale);
    proxy_->setFocus();
}

ScaledWindow::~ScaledWindow() {
    // The window is the caller's: taken back before the scene, which would delete it, goes; shown
    // by itself again, its drawing area follows the screen alone.
    for (DrawingArea* area : window_.findChildren<DrawingArea*>()) {
        area->setViewScale(1.0);
    }
    proxy_->setWidget(nullptr);
    window_.hide();
    window_.setAttribute(Qt::WA_DontShowOnScreen, false);  // the view's mark on what it embeds
}

void ScaledWindow::setScale(double scale) {
    scale_ = scale;
    setTransform(QTransform::fromScale(scale, scale));
    setFixedSize(static_cast<int>(std::ceil(window_.width() * scale)),
                 static_cast<int>(std::ceil(window_.height() * scale)));
    for (DrawingArea* area : window_.findChildren<DrawingArea*>()) {
        area->setViewScale(scale);
    }
}

void ScaledWindow::closeEvent(QCloseEvent* event) {
    // The window decides, as it does when it is shown by itself.
    if (window_.close()) {
        event->accept();
    } else {
        event->ignore();
    }
}

QString ScaledWindow::tooSmallNotice() {
    return QCoreApplication::translate(
        "ui::ScaledWindow",
        "この画面（ブラウザーの表示領域）は小さすぎて、「多角形の外角」を読める大きさで"
        "表示できません。ブラウザーのウィンドウを大きくするか、画面を横向きにしてください。");
}

void ScaledWindow::startWith(double scale) { DrawingArea::setStartingViewScale(scale); }

double ScaledWindow::takeFactorBelowOne() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || !std::isfinite(factor) || factor <= 0.0 || factor >= 1.0) {
        return 0.0;
    }
    qunsetenv("QT_SCALE_FACTOR");
    return factor;
}

}  // namespace ui
