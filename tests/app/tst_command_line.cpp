// The built program run as a process with a table of command lines and environments: what it
// prints, on which stream, and how it ends. The rows that must not open a window run with no
// display at all, so a program that tried to open one would end with status 1 instead of 0.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#ifndef EXTERIOR_ANGLES_PROGRAM
#error "EXTERIOR_ANGLES_PROGRAM must name the built program"
#endif

namespace {

// Stands for "still running after the wait": the program opened its window and kept going.
constexpr int kStillRunning = -1;

// The environment of a row: the test's own without any display or locale, then the row's
// settings ("NAME=value").
QProcessEnvironment RowEnvironment(const QStringList& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANG",
                             "LANGUAGE", "QT_SCALE_FACTOR", "EXTERIOR_ANGLES_FIT_SCREEN"}) {
        environment.remove(QString::fromLatin1(name));
    }
    for (const QString& setting : settings) {
        const int equals = setting.indexOf(QLatin1Char('='));
        environment.insert(setting.left(equals), setting.mid(equals + 1));
    }
    return environment;
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
};

void CommandLineTest::run_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");  // a pattern standard output must match in full
    QTest::addColumn<QString>("errors");  // a pattern standard error must match in full

    const QStringList english{QStringLiteral("LANG=C")};
    const QStringList japanese{QStringLiteral("LANG=ja_JP.UTF-8")};
    const QString none;
    const QString help = QStringLiteral(
        "Usage: exterior-angles \\[--fit\\] \\[LESSON-FILE\\]\n(.*\n)*.*Ctrl\\+Z.*\n(.*\n)*  --fit .+\n(.*\n)*");
    const QString helpJa = QStringLiteral(
        "使い方: exterior-angles \\[--fit\\] \\[授業の図のファイル\\]\n(.*\n)*.*Ctrl\\+Z.*\n(.*\n)*  --fit "
        ".+\n(.*\n)*");
    const QString version = QStringLiteral("exterior-angles \\(exterior angles of a polygon\\) version ") +
                            QRegularExpression::escape(QStringLiteral(EXTERIOR_ANGLES_VERSION)) + QStringLiteral("\n");
    const auto refused = [](const QString& argument) {
        return QStringLiteral("exterior-angles: unknown argument '") + QRegularExpression::escape(argument) +
               QStringLiteral("' \\(see --help\\)\n");
    };
    const QString noDisplay = QStringLiteral(
        "exterior-angles: no display \\(neither DISPLAY nor WAYLAND_DISPLAY "
        "is set\\); this program needs a graphical session\n");

    // --- Help and version: text on standard output, status 0, no display needed.
    QTest::newRow("--help") << QStringList{"--help"} << english << 0 << help << none;
    QTest::newRow("--help, Japanese locale") << QStringList{"--help"} << japanese << 0 << helpJa << none;
    QTest::newRow("--help, LC_ALL before LANG")
        << QStringList{"--help"} << QStringList{"LC_ALL=C.UTF-8", "LANG=ja_JP.UTF-8"} << 0 << help << none;
    QTest::newRow("--help, LC_MESSAGES Japanese")
        << QStringList{"--help"} << QStringList{"LC_MESSAGES=ja_JP.UTF-8", "LANG=C"} << 0 << helpJa << none;
    // LANGUAGE's first entry, as gettext and the window read it; not under C.
    QTest::newRow("--help, English desktop")
        << QStringList{"--help"} << QStringList{"LANG=en_US.UTF-8"} << 0 << help << none;
    QTest::newRow("--help, LANGUAGE English")
        << QStringList{"--help"} << QStringList{"LANG=ja_JP.UTF-8", "LANGUAGE=en_GB:ja"} << 0 << help << none;
    QTest::newRow("--help, LANGUAGE Japanese")
        << QStringList{"--help"} << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=ja"} << 0 << helpJa << none;
    QTest::newRow("--help, LANGUAGE under C")
        << QStringList{"--help"} << QStringList{"LANG=C", "LANGUAGE=ja"} << 0 << help << none;
    QTest::newRow("--version") << QStringList{"--version"} << english << 0 << version << none;
    QTest::newRow("--version, Japanese locale")
        << QStringList{"--version"} << japanese << 0
        << QStringLiteral("exterior-angles（多角形の外角）バージョン ") +
               QRegularExpression::escape(QStringLiteral(EXTERIOR_ANGLES_VERSION)) + QStringLiteral("\n")
        << none;
    // Two of them: the first one decides; --fit beside them changes nothing.
    QTest::newRow("--help --version") << QStringList{"--help", "--version"} << english << 0 << help << none;
    QTest::newRow("--version --help") << QStringList{"--version", "--help"} << english << 0 << version << none;
    QTest::newRow("--fit --version") << QStringList{"--fit", "--version"} << english << 0 << version << none;

    // --- Refused: one line naming the argument, status 2, before anything else is looked at.
    QTest::newRow("unknown option") << QStringList{"--full-screen"} << english << 2 << none
                                    << refused(QStringLiteral("--full-screen"));
    QTest::newRow("Qt's -reverse") << QStringList{"-reverse"} << english << 2 << none
                                   << refused(QStringLiteral("-reverse"));
    QTest::newRow("Qt's -style fusion") << QStringList{"-style", "fusion"} << english << 2 << none
                                        << refused(QStringLiteral("-style"));
    QTest::newRow("Qt's -platform offscreen")
        << QStringList{"-platform", "offscreen"} << english << 2 << none << refused(QStringLiteral("-platform"));
    QTest::newRow("a second file") << QStringList{"a.gaikaku", "--fit", "b.gaikaku"} << english << 2 << none
                                   << refused(QStringLiteral("b.gaikaku"));
    QTest::newRow("-h is not --help") << QStringList{"-h"} << english << 2 << none << refused(QStringLiteral("-h"));
    QTest::newRow("--help=all") << QStringList{"--help=all"} << english << 2 << none
                                << refused(QStringLiteral("--help=all"));
    QTest::newRow("unknown after --help")
        << QStringList{"--help", "--bogus"} << english << 2 << none << refused(QStringLiteral("--bogus"));
    QTest::newRow("empty argument") << QStringList{""} << english << 2 << none << refused(QString());
    QTest::newRow("control characters stay on one line")
        << QStringList{"-a\nb\x1b[31m"} << english << 2 << none << refused(QStringLiteral("-a\\x0Ab\\x1B[31m"));
    QTest::newRow("refused, Japanese locale")
        << QStringList{"-reverse"} << japanese << 2 << none
        << QStringLiteral("exterior-angles: 不明な引数 '-reverse'（使い方は --help）\n");

    // --- No display: one line and status 1 instead of Qt's abort.
    QTest::newRow("no display") << QStringList{} << english << 1 << none << noDisplay;
    QTest::newRow("no display, --fit") << QStringList{"--fit"} << english << 1 << none << noDisplay;
    QTest::newRow("no display, a lesson file") << QStringList{"figure.gaikaku"} << english << 1 << none << noDisplay;
    QTest::newRow("no display, xcb asked for")
        << QStringList{} << QStringList{"LANG=C", "QT_QPA_PLATFORM=xcb"} << 1 << none << noDisplay;
    QTest::newRow("no display, wayland then xcb")
        << QStringList{} << QStringList{"LANG=C", "QT_QPA_PLATFORM=wayland;xcb"} << 1 << none << noDisplay;
    QTest::newRow("display that cannot be reached")
        << QStringList{} << QStringList{"LANG=C", "QT_QPA_PLATFORM=xcb", "DISPLAY=:not-a-display"} << 1 << none
        << QStringLiteral(
               "exterior-angles: cannot connect to the display \\(DISPLAY=:not-a-display, "
               "QT_QPA_PLATFORM=xcb\\); this program needs a graphical session\n");
    QTest::newRow("no display, Japanese locale")
        << QStringList{} << japanese << 1 << none
        << QStringLiteral(
               "exterior-angles: 画面がありません（DISPLAY も WAYLAND_DISPLAY も設定されていません）。"
               "グラフィカルなセッションの中で起動してください\n");

    // --- The window opens: the offscreen platform needs no display and must keep working.
    const QStringList offscreen{"LANG=C", "QT_QPA_PLATFORM=offscreen"};
    QTest::newRow("offscreen, no display") << QStringList{} << offscreen << kStillRunning << none << none;
    QTest::newRow("offscreen, --fit") << QStringList{"--fit"} << offscreen << kStillRunning << none << none;
    QTest::newRow("offscreen, --fit --fit")
        << QStringList{"--fit", "--fit"} << offscreen << kStillRunning << none << none;
    // A file that cannot be opened is said so in the window, which stays.
    QTest::newRow("offscreen, a missing lesson file")
        << QStringList{"missing.gaikaku"} << offscreen << kStillRunning << none << none;
}

void CommandLineTest::run() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    QProcess process;
    process.setProcessEnvironment(RowEnvironment(environment));
    process.start(QStringLiteral(EXTERIOR_ANGLES_PROGRAM), arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    const bool ended = process.waitForFinished(status == kStillRunning ? 3000 : 30000);
    if (status == kStillRunning) {
        const QString early = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(!ended, qPrintable(QStringLiteral("ended with status %1: %2").arg(process.exitCode()).arg(early)));
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
    } else {
        QVERIFY2(ended, "still running");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
    }
    const QString shownOutput = QString::fromUtf8(process.readAllStandardOutput());
    const QString shownErrors = QString::fromUtf8(process.readAllStandardError());
    const auto matchesInFull = [](const QString& pattern, const QString& text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
    };
    QVERIFY2(matchesInFull(output, shownOutput), qPrintable(QStringLiteral("standard output: ") + shownOutput));
    if (status != kStillRunning) {
        QVERIFY2(matchesInFull(errors, shownErrors), qPrintable(QStringLiteral("standard error: ") + shownErrors));
    }
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
