// The program's start-up as its main does it, ended right after the drawing area's first paint.

#include "bench/FirstPaint.h"
#include "ui/Fonts.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("exterior-angles"));
    QApplication::setDesktopFileName(QStringLiteral("exterior-angles"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ui::InstallInterfaceFonts();
    ui::InstallJapaneseTranslations();

    ui::Form1 window;
    bench::FirstPaintExit firstPaint;
    window.gamen->installEventFilter(&firstPaint);
    window.show();
    const int status = QApplication::exec();
    firstPaint.report();
    return status;
}
