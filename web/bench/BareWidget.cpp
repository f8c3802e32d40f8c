// The floor of the page's benchmarks (tools/web-bench.sh): a bare Qt window in the page, built with
// the same Qt and flags and loaded by the same page as the program. One frameless top-level of the
// program's window size holding, where the program has its drawing area, a widget of that size that
// copies the whole of its 846 x 630 image to the screen at every pointer move with the left button
// held. No fonts, no controls. Opened with ?square in its address it repaints instead only a
// 100 x 100 square about the pointer at each such move: the floor of a drag that draws only what a
// move changes. With ?square&frames it paints that square in the browser's display frames, through
// the same piece as the program's drawing area in the page (ui/canvas/DisplayFrames.h, plain Qt):
// the window's next update asked for at the move, and answered by painting only its dirty widgets.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "ui/canvas/DisplayFrames.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

namespace {

class FullRepaintArea : public QWidget {
public:
    FullRepaintArea(QWidget* parent, bool square, bool inFrames)
        : QWidget(parent), square_(square), inFrames_(inFrames) {
        setFixedSize(846, 630);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // The image holds one pixel for each device pixel, as the program's drawing area does.
    void paintEvent(QPaintEvent* event) override {
        const double ratio = devicePixelRatioF();
        if (image_.isNull() || image_.devicePixelRatio() != ratio) {
            image_ = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
            image_.fill(Qt::white);
        }
        QPainter painter(this);
        if (!square_) {
            painter.drawImage(0, 0, image_);
            return;
        }
        painter.drawImage(event->rect(), image_,
                          QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
    }
    // The square is drawn into the image, as the program draws into its own, in a fill that changes
    // at each move, and only its area is handed to Qt.
    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) == 0) {
            return;
        }
        if (!square_ || image_.isNull()) {
            update();
            return;
        }
        const QRect square(event->position().toPoint() - QPoint(50, 50), QSize(100, 100));
        hue_ = (hue_ + 7) % 360;
        QPainter(&image_).fillRect(square, QColor::fromHsv(hue_, 160, 220));
        update(square);
        if (inFrames_) {
            frames_.request();
        }
    }

private:
    const bool square_;
    const bool inFrames_;
    ui::DisplayFrames frames_{this};
    int hue_ = 0;
    QImage image_;
};

// The page calls this once it has pressed Qt's button that makes the window's elements for a
// screen reader; the program completes its elements then, the bare window has none of its own. Without
// it the page stops at its error.
void screenReaderOn() {}

}  // namespace

EMSCRIPTEN_BINDINGS(bare_widget) { emscripten::function("exteriorAnglesScreenReaderOn", &screenReaderOn); }

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setFixedSize(1024, 687);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xc0, 0xff, 0xc0));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    const auto search = emscripten::val::global("location")["search"].as<std::string>();
    const bool square = search.find("square") != std::string::npos;
    auto* area = new FullRepaintArea(&window, square, square && search.find("frames") != std::string::npos);
    area->move(8, 48);
    window.show();
    // What the page waits for before it measures: the window is up, at the design scale.
    emscripten::val::global("exteriorAngles").call<void>("fitted", 1.0, 1.0);
    return QApplication::exec();
}
