// The floor of the drag benchmark on a real X server: one top-level window of the program's inner
// size holding, where the program has its drawing area, a widget of the drawing area's size that
// shows the image the program's drawing area holds at start-up. At every pointer move with the left
// button held it asks for a repaint of all of itself and copies the whole image to the screen.
//
// When the left button is released it prints how many moves and paints it saw on standard output
// and ends, so that the driver can check that the moves it sent arrived.

#include "render/DrawingSurface.h"
#include "tests/support/Form1Access.h"
#include "ui/window/Fonts.h"
#include "ui/window/Form1.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

class FullRepaintArea : public QWidget {
public:
    FullRepaintArea(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setFixedSize(image_.deviceIndependentSize().toSize());
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
        ++paints_;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) != 0) {
            ++moves_;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            std::printf("moves %ld paints %ld\n", moves_, paints_);
            std::fflush(stdout);
            QApplication::quit();
        }
    }

private:
    QImage image_;
    long moves_ = 0;
    long paints_ = 0;
};

// The program's window right after start-up: its inner size, the drawing area's place in it and the
// drawing area's image, taken from a main window built the way the program builds it, never shown.
struct StartUp {
    QSize inner;
    QPoint areaPlace;
    QImage image;
};

StartUp ProgramStartUp() {
    ui::Form1 window;
    const testing::Form1Access inside(window);
    return {window.size(), inside.gamen->pos(), inside.surface().image().copy()};
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::prepareApplication();

    StartUp program = ProgramStartUp();
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(program.inner);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    window.setPalette(palette);

    FullRepaintArea area(std::move(program.image), &window);
    area.move(program.areaPlace);
    window.show();
    return QApplication::exec();
}
