// The program's start-up as its main does it, ended right after the drawing area's first paint.

#include "bench/FirstPaint.h"
#include "ui/Fonts.h"
#include "ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::PrepareApplication();

    ui::Form1 window;
    bench::FirstPaintExit firstPaint;
    window.gamen->installEventFilter(&firstPaint);
    window.show();
    const int status = QApplication::exec();
    firstPaint.report();
    return status;
}
