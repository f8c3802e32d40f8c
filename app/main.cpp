#include "ui/Fonts.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("exterior-angles"));
    // No application display name: on X11 and Wayland Qt appends it to every window title, and the
    // main window's title must read exactly as it sets it.
    QApplication::setDesktopFileName(QStringLiteral("exterior-angles"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ui::InstallInterfaceFonts();
    ui::InstallJapaneseTranslations();

    ui::Form1 window;
    window.show();
    return QApplication::exec();
}
