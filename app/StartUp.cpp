#include "app/StartUp.h"

#include "app/CommandLine.h"
#include "app/FitToScreen.h"
#include "ui/services/PlatformServices.h"
#include "ui/window/Fonts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

// --- The platform start ------------------------------------------------------------------------

QtMessageHandler gPreviousHandler = nullptr;
bool gJapanese = false;
std::vector<std::pair<QtMsgType, QString>> gHeldBack;  // (type, "category: message")

bool IsPlatformCategory(const char* category) {
    return category != nullptr && std::string(category).rfind("qt.qpa", 0) == 0;
}

void HandleStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        const std::string line = DisplayFailedLine(ProcessEnvironment(), gJapanese);
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type != QtFatalMsg && IsPlatformCategory(context.category)) {
        gHeldBack.emplace_back(type, QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
        return;
    }
    if (gPreviousHandler != nullptr) {
        gPreviousHandler(type, context, message);
    }
}

// --- Waiting for the window -------------------------------------------------------------------

// Runs the event loop until `done` holds or `milliseconds` have passed; returns `done()`.
bool RunEventsUntil(const std::function<bool()>& done, int milliseconds) {
    if (done()) {
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= milliseconds) {
            loop.quit();
        }
    });
    tick.start();
    loop.exec();
    return done();
}

// Shows the window and waits until it is on the screen and, at most `framingMilliseconds` more,
// until a window manager has put its frame around it (without one there never is a frame).
void ShowAndWaitForFrame(QWidget& window, int framingMilliseconds) {
    window.show();
    RunEventsUntil([&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }, 3000);
    RunEventsUntil([&] { return window.frameGeometry().size() != window.size(); }, framingMilliseconds);
}

const char kFitGuard[] = "EXTERIOR_ANGLES_FIT_SCREEN";

QScreen* ScreenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

void Centre(QWidget& window, QSize frame) {
    const QRect available = window.screen()->availableGeometry();
    const Point corner = CentredFrame({available.left(), available.top(), available.width(), available.height()},
                                      frame.width(), frame.height());
    window.move(corner.x, corner.y);  // a top-level's position is its frame's
}

// Centres the window now and again whenever its frame changes size during the next three seconds:
// a window manager's frame, or its extents, may arrive after the window is shown. A move by the
// user is left alone.
void CentreAndKeepCentred(QWidget& window) {
    Centre(window, window.frameGeometry().size());
    auto* watch = new QTimer(&window);  // the window owns it until it ends itself
    QElapsedTimer clock;
    clock.start();
    watch->setInterval(50);
    QObject::connect(watch, &QTimer::timeout, &window,
                     [&window, watch, clock, centred = window.frameGeometry().size()]() mutable {
                         const QSize frame = window.frameGeometry().size();
                         if (frame != centred) {
                             Centre(window, frame);
                             centred = frame;
                         }
                         if (clock.elapsed() >= 3000) {
                             watch->stop();
                             watch->deleteLater();
                         }
                     });
    watch->start();
}

}  // namespace

PlatformStartGuard::PlatformStartGuard(bool japanese) {
    gJapanese = japanese;
    gHeldBack.clear();
    gPreviousHandler = qInstallMessageHandler(HandleStartMessage);
}

PlatformStartGuard::~PlatformStartGuard() {
    qInstallMessageHandler(gPreviousHandler);
    for (const auto& [type, text] : gHeldBack) {
        QMessageLogContext context;
        if (gPreviousHandler != nullptr) {
            gPreviousHandler(type, context, text);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    }
    gHeldBack.clear();
}

void SetProgramIcon() {
    // qt_add_resources links the resource's object file into every program using this library.
    // Read as PNG by name: given a file name alone, QIcon would look for an icon plugin for its
    // suffix and the image reader would load every image format plugin to ask which can read it.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/exterior-angles.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QGuiApplication::setWindowIcon(icon);
}

bool FitRestarted() { return qEnvironmentVariableIsSet(kFitGuard); }

void ShowFitted(QWidget& window, char** arguments) {
    const bool secondRun = qEnvironmentVariableIsSet(kFitGuard);
    const QString screenName = qEnvironmentVariable(kFitGuard);
    qunsetenv(kFitGuard);
    if (secondRun) {
        if (QScreen* screen = ScreenNamed(screenName)) {
            window.setScreen(screen);
        }
        Centre(window, window.size());  // the frame is not known yet: place the inner area first
        window.show();
        CentreAndKeepCentred(window);
        return;
    }
    // The scale depends on the frame: wait for it, half a second at most when no window manager
    // puts one around the window.
    ShowAndWaitForFrame(window, 500);

    QScreen* screen = window.screen();
    const double ratio = window.devicePixelRatioF();
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const auto device = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    // The design's size (the logical size), the screen and the decorations in the screen's pixels.
    const double scale = FitScale(device(available.width()), device(available.height()), inner.width(), inner.height(),
                                  device(frame.width() - inner.width()), device(frame.height() - inner.height()));
    if (std::abs(scale - ratio) > 1e-3) {
        // QT_SCALE_FACTOR multiplies the screen's own ratio (a desktop's 2 on a high-density screen).
        const double asked =
            qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
        const double screenRatio = ratio / (asked > 0 ? asked : 1.0);
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale / screenRatio, 'g', 8));
        qputenv(kFitGuard, screen->name().toUtf8());
        std::fflush(stdout);
        std::fflush(stderr);
        const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
        ::execv(program.constData(), arguments);
        // Could not start again: the window stays at the scale it has, centred.
        std::fprintf(stderr, "exterior-angles: --fit could not restart the program (%s); the window keeps its size\n",
                     program.constData());
        qunsetenv(kFitGuard);
    }
    CentreAndKeepCentred(window);
}

void WarnAboutMissingFonts(QWidget& window, ui::PlatformServices& services, bool japanese) {
    const QStringList packages = ui::missingJapaneseFontPackages();
    if (packages.isEmpty()) {
        return;
    }
    const QString install = QStringLiteral("sudo apt install ") + packages.join(QLatin1Char(' '));
    const QString line = japanese
                             ? QStringLiteral(
                                   "exterior-angles: 日本語のゴシック体または明朝体のフォントが見つかりません。"
                                   "文字が設計どおりに表示されません。インストール: ") +
                                   install
                             : QStringLiteral(
                                   "exterior-angles: no Japanese gothic or mincho font found; the window's text will "
                                   "not look as designed. Install them with: ") +
                                   install;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    services.showNotice(&window, ui::missingFontsTitle(), ui::missingFontsText(install));
}

}  // namespace app
