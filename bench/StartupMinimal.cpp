// The floor of the start-up benchmark: the smallest Qt Widgets program of the same window size,
// one window with one label, ended right after its first paint.

#include "bench/FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(1024, 687);
    QLabel label(QStringLiteral("Label1"), &window);
    label.move(8, 8);
    bench::FirstPaintExit firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    const int status = QApplication::exec();
    firstPaint.report();
    return status;
}
