#include "ui/Fonts.h"
#include "ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::PrepareApplication();

    ui::Form1 window;
    window.show();
    return QApplication::exec();
}
