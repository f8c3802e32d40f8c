#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "ui/window/Fonts.h"
#include "ui/window/Form1.h"
#include "ui/window/ScaledWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    const app::Environment environment = app::ProcessEnvironment();
    const bool japanese = app::JapaneseMessages(environment);
    const app::CommandLine line = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case app::Action::Refuse:
        std::fputs(app::ErrorLine(line.offending, japanese).c_str(), stderr);
        return 2;
    case app::Action::Help:
        std::fputs(app::HelpText(japanese).c_str(), stdout);
        return 0;
    case app::Action::Version:
        std::fputs(app::VersionText(japanese).c_str(), stdout);
        return 0;
    case app::Action::Run:
        break;
    }
    if (const auto missing = app::MissingDisplayLine(environment, japanese)) {
        std::fputs(missing->c_str(), stderr);
        return 1;
    }

    // Qt sees the program's name only: none of its own options (-reverse, -style, -platform) can
    // reach it, and the arguments above were all checked.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // Below 1 the window is drawn by a view of the program's own (see ScaledWindow.h).
    const double viewScale = app::FitRestarted() ? 0.0 : ui::ScaledWindow::takeFactorBelowOne();
    std::unique_ptr<QApplication> application;
    {
        app::PlatformStartGuard guard(japanese);
        application = std::make_unique<QApplication>(qtArgc, qtArgv);
    }
    ui::prepareApplication();
    app::SetProgramIcon();

    if (viewScale > 0.0) {
        ui::ScaledWindow::startWith(viewScale);
    }
    auto services = ui::platformServices();
    ui::PlatformServices& desktop = *services;
    ui::Form1 window(std::move(services));
    if (!line.lessonFile.empty()) {
        window.openLessonFile(QString::fromLocal8Bit(line.lessonFile.c_str()));
    }
    std::unique_ptr<ui::ScaledWindow> view;
    if (viewScale > 0.0) {
        view = std::make_unique<ui::ScaledWindow>(window, viewScale);
        view->show();
    } else if (line.fit) {
        app::ShowFitted(window, argv);
    } else {
        window.show();
    }
    // After the window is up, so that the notice lies over it.
    QTimer::singleShot(0, &window, [&] { app::WarnAboutMissingFonts(window, desktop, japanese); });
    return QApplication::exec();
}
