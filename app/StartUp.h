#pragma once
// The parts of the program's start that need Qt: catching a platform plugin that cannot start,
// opening the window fitted to its screen, and the warning about missing Japanese fonts.

class QWidget;

namespace ui {
class PlatformServices;
}

namespace app {

// While one exists (around the construction of the application object): Qt's platform messages
// are held back, and should the platform plugin fail, the one line of DisplayFailedLine is printed
// and the program ends with status 1 instead of Qt's abort. When it ends, the messages held back
// go out as they would have.
class PlatformStartGuard {
public:
    explicit PlatformStartGuard(bool japanese);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

// The program's icon for every window (the PNGs of data/icons, built in as resources), which X11
// window managers read as _NET_WM_ICON. Call once after the application object exists.
void SetProgramIcon();

// Shows `window` as --fit asks: at the largest scale at which its frame fits the available area of
// its screen, centred there. Qt takes its scale factor only when the application object is made,
// so a first run measures the screen and the frame around the shown window and, when the scale must
// change, starts the program again once (same arguments, QT_SCALE_FACTOR set and a guard variable
// naming the screen); the second run opens on that screen at that scale and centres the window.
// `arguments` is main's argv, for the second run.
void ShowFitted(QWidget& window, char** arguments);
// Whether this is that second run. Its QT_SCALE_FACTOR may be below 1 on a screen of a higher
// ratio (1.5 on a screen at 2 is 0.75), but the scale it makes is never below 1: Qt's own.
bool FitRestarted();

// When no Japanese face stands in for an interface font: one line on standard error and a notice
// box over `window` naming the packages to install. The program goes on either way.
void WarnAboutMissingFonts(QWidget& window, ui::PlatformServices& services, bool japanese);

}  // namespace app
