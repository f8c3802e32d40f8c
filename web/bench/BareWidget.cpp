// The floor of the page's benchmarks (tools/web-bench.sh): a bare Qt window in the page, built with
// the same Qt and flags and loaded by the same page as the program. One frameless top-level of the
// program's window size holding, where the program has its drawing area, a widget of that size that
// copies the whole of its 846 x 630 image to the screen at every pointer move with the left button
// held. No fonts, no controls.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <emscripten/val.h>

namespace {

class FullRepaintArea : public QWidget {
public:
    explicit FullRepaintArea(QWidget* parent) : QWidget(parent) {
        setFixedSize(846, 630);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // The image holds one pixel for each device pixel, as the program's drawing area does.
    void paintEvent(QPaintEvent*) override {
        const double ratio = devicePixelRatioF();
        if (image_.isNull() || image_.devicePixelRatio() != ratio) {
            image_ = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
            image_.fill(Qt::white);
        }
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) != 0) {
            update();
        }
    }

private:
    QImage image_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setFixedSize(1024, 687);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xc0, 0xff, 0xc0));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* area = new FullRepaintArea(&window);
    area->move(8, 48);
    window.show();
    // What the page waits for before it measures: the window is up, at the design scale.
    emscripten::val::global("exteriorAngles").call<void>("fitted", 1.0, 1.0);
    return QApplication::exec();
}
