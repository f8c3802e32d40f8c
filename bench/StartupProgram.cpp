// The program's start-up as its main does it, ended right after the drawing area's first paint.

#include "app/StartUp.h"
#include "bench/FirstPaint.h"
#include "tests/support/Form1Access.h"
#include "ui/window/Fonts.h"
#include "ui/window/Form1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::prepareApplication();
    app::SetProgramIcon();

    ui::Form1 window;
    bench::FirstPaintExit firstPaint;
    testing::Form1Access(window).gamen->installEventFilter(&firstPaint);
    window.show();
    // The program asks for its Japanese faces once the window is up (and warns when they are missing).
    QTimer::singleShot(0, &window, [] { static_cast<void>(ui::missingJapaneseFontPackages()); });
    const int status = QApplication::exec();
    firstPaint.report();
    return status;
}
