#include "ui/Fonts.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("exterior-angles"));
    QApplication::setApplicationDisplayName(QStringLiteral("多角形の外角"));
    QApplication::setDesktopFileName(QStringLiteral("exterior-angles"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ui::InstallInterfaceFonts();
    ui::InstallJapaneseTranslations();

    ui::Form1 window;
    window.show();
    return QApplication::exec();
}
