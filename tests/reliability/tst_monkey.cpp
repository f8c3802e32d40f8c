// Random gestures against the real window, every rule checked after every event.
//
// The run is set by the environment (tools/monkey.sh sets these):
//   EXTERIOR_ANGLES_MONKEY_EVENTS          Qt events in all, shared out over the seeds (20000)
//   EXTERIOR_ANGLES_MONKEY_SEEDS           comma-separated seeds (four fixed ones)
//   EXTERIOR_ANGLES_MONKEY_SHRINK_SECONDS  time allowed to shrink a failing run (120)
//   EXTERIOR_ANGLES_MONKEY_EVENT_LIMIT_MS  one event taking longer counts as a hang (10000)
#include "tests/reliability/MonkeyDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

namespace {

// The whole value must be a number above zero. An unset variable, "20k", "0" and "-5" all give the
// fallback, without a message.
qint64 EnvNumber(const char* name, qint64 fallback) {
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

QList<quint64> Seeds() {
    const QString given = qEnvironmentVariable("EXTERIOR_ANGLES_MONKEY_SEEDS");
    QList<quint64> seeds;
    for (const QString& part : given.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Base 0 lets the prefix choose the base, as in C: "0x10" is 16 and "010" is 8, not 10.
        // Parts that do not parse are dropped silently, and a seed given twice runs twice.
        const quint64 seed = part.trimmed().toULongLong(&ok, 0);
        if (ok) {
            seeds << seed;
        }
    }
    // Reached when the variable is unset and also when none of its parts parse, so there is always
    // at least one seed and randomGestures_data() can divide by their number.
    if (seeds.isEmpty()) {
        seeds = {1, 20240611, 0xC1A55ULL, 987654321};
    }
    return seeds;
}

QString Figures(const monkey::Statistics& s) {
    // Each arg() fills the lowest number still left, not the next marker in the text. That is why
    // %14 stands beside %8 yet takes popupChoices, the fourteenth argument. A new figure needs the
    // next free number and its arg() at the end of the chain.
    return QStringLiteral(
               "%1 actions, %2 events, %3 events checked, %4 picture comparisons; %5 vertex moves, "
               "%6 figure moves, %7 lines drawn, %8 polygon choices (%14 in the popup), %9 print requests (%10 PDF "
               "pages, "
               "%11 failing printers), %15 undo checks (%16 undoing a step, %17 pressed during a gesture); slowest "
               "event %12 ms (%13)")
        .arg(s.actions)
        .arg(s.events)
        .arg(s.checks)
        .arg(s.pictureChecks)
        .arg(s.vertexMoves)
        .arg(s.figureMoves)
        .arg(s.linesDrawn)
        .arg(s.polygonChoices)
        .arg(s.prints)
        .arg(s.pdfPages)
        .arg(s.failedPrinters)
        .arg(s.slowestEventMs)
        .arg(s.slowestEvent.left(80))
        .arg(s.popupChoices)
        .arg(s.undoChecks)
        .arg(s.stepsUndone)
        .arg(s.undoneMidGesture);
}

// One corruption of a sound window and the rule that must catch it.
struct Corruption {
    // Must be spelled exactly as the name passed to fail(), since the test looks for this text
    // followed by a colon.
    const char* rule;
    // The target, type and button only describe an event to CheckWindow; none is sent. They matter
    // to rules that depend on the event: "lost release" is looked at only after a move in the
    // drawing area, and "picture" here needs a right press.
    monkey::SentEvent::Target target;
    QEvent::Type type;
    Qt::MouseButton button;
    // Changes the live window directly, going round the handlers that would keep the record and
    // the controls in step.
    std::function<void(testing::Form1Access)> apply;
};

const std::vector<Corruption>& Corruptions() {
    using Target = monkey::SentEvent::Target;
    // The entries assume the starting pentagon. VertexX[5] is its closing row, and GrabbedVertex =
    // 6 is one past its last vertex. An entry may break further rules: LineMode = 1 leaves the
    // slot at 0 but also leaves the 直線 button without its bold face.
    static const std::vector<Corruption> list = {
        {"flag", Target::Control, QEvent::None, Qt::NoButton, [](testing::Form1Access f) { f.state().PenDown = 2; }},
        {"VertexCount", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.state().VertexCount = 9; }},
        {"closing row", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.state().VertexX[5] += 1; }},
        {"GrabbedVertex", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.state().GrabbedVertex = 6; }},
        {"LineSlot", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.state().LineMode = 1; }},
        {"total", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.Label5[8]->setText(QStringLiteral("361")); }},
        {"readout sum", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.Label5[1]->setText(QStringLiteral(" 66")); }},
        {"pen options", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.Option1[3]->setEnabled(true); }},
        {"直線 bold", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { ui::setBold(f.Command5, true); }},
        {"方眼 bold", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { ui::setBold(f.Command4, true); }},
        {"grid", Target::Control, QEvent::None, Qt::NoButton, [](testing::Form1Access f) { f.Line3[7]->show(); }},
        {"readout rows", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.Label6[2]->show(); }},
        {"sides", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.Line1[2]->setEnd(0, 0); }},
        {"eraser circle", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.Shape1->show(); }},
        {"Label7", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.Label7->widget()->setTextFormat(Qt::AutoText); }},
        // A stroke that outlived the pen, and a drag that outlived its button.
        {"gesture", Target::Control, QEvent::None, Qt::NoButton, [](testing::Form1Access f) { f.state().PenDown = 1; }},
        {"lost release", Target::Area, QEvent::MouseMove, Qt::NoButton,
         [](testing::Form1Access f) { f.state().GrabbedVertex = 1; }},
        {"figure kept", Target::Control, QEvent::None, Qt::NoButton,
         [](testing::Form1Access f) { f.state().VertexY[2] += 0.5F; }},
        // A pixel left behind by a clear shows only in the picture.
        {"picture", Target::Area, QEvent::MouseButtonPress, Qt::RightButton,
         [](testing::Form1Access f) { f.surface().line(690, 600, 710, 600, 0xFF0000); }},
    };
    return list;
}

// Set by initTestCase(). The filter passes on every message it does not drop, so this has to hold
// the earlier handler by then.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform cannot raise the list's popup or grab the keyboard for it, and a printer
// made to fail says so on every page: expected here, and thousands of times in a long run.
void QuietExpectedWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The first text is matched by its beginning and the second in full, so any other painter
    // warning still comes through.
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        message == QLatin1String("QPainter::begin(): Returned false")) {
        return;
    }
    previousHandler(type, context, message);
}

}  // namespace

// Two tests check the tools themselves, first that the rules notice broken windows, then that
// shrinking finds a known cause. The third plays the random runs, one data row per seed, and turns
// a failure into a report that can be replayed.
class MonkeyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(QuietExpectedWarnings); }

    // Every rule the run relies on can fail: a sound window passes, each corruption is caught.
    void rulesCatchBrokenWindows_data() {
        QTest::addColumn<int>("corruption");
        for (std::size_t i = 0; i < Corruptions().size(); ++i) {
            // The row carries only an index into the list, and its name is the rule, so a failing
            // row says at once which rule did not notice its corruption.
            QTest::newRow(Corruptions()[i].rule) << static_cast<int>(i);
        }
    }
    void rulesCatchBrokenWindows() {
        QFETCH(int, corruption);
        const Corruption& c = Corruptions()[corruption];
        testing::TestWindow window;
        monkey::SentEvent event;
        event.target = c.target;
        event.type = c.type;
        event.button = c.button;
        event.text = QStringLiteral("planted");
        // Taken before the corruption and used for both checks, so rules that compare before with
        // after, such as "figure kept", see the planted change.
        const monkey::Snapshot before = monkey::Take(window);
        // The untouched window has to pass under the very same event description; otherwise a
        // failure below might come from the event and not from the corruption.
        QCOMPARE(monkey::CheckWindow(window, before, event, {}, true), QStringList());
        c.apply(*window.form);
        const QStringList failures = monkey::CheckWindow(window, before, event, {}, true);
        // The pattern is anchored at the start and ends with the colon, so "total" is not
        // satisfied by a failure of "total row". Other failures beside the expected one are
        // allowed.
        QVERIFY2(
            !failures
                 .filter(QRegularExpression(
                     QStringLiteral("^") + QRegularExpression::escape(QString::fromUtf8(c.rule)) + QStringLiteral(":")))
                 .isEmpty(),
            qPrintable(failures.join(QStringLiteral(" | "))));
    }

    // A planted fault that needs three particular clicks among thousands of events is found and
    // shrunk to those clicks, and the shrunk list fails again on its own.
    void plantedFaultShrinksToItsCause() {
        const monkey::ExtraCheck planted = [](const testing::Form1Access& f) {
            const geometry::FigureState& s = f.state();
            return s.GridShown == 1 && s.ExteriorMode == 1 && f.Check3->isChecked()
                       ? QStringLiteral("planted: grid, mode and nonClear")
                       : QString();
        };
        QTemporaryDir pages;
        QVERIFY(pages.isValid());
        std::vector<monkey::Action> actions;
        std::optional<monkey::Failure> failure;
        // Tries seeds 1 to 39 and stops at the first that reaches the fault, leaving `actions`
        // with the list that failed.
        for (quint64 seed = 1; seed < 40 && !failure; ++seed) {
            actions = monkey::Generate(seed, 3000);
            monkey::Statistics stats;
            failure = monkey::Replay(actions, stats, pages, false, planted).failure;
        }
        QVERIFY2(failure.has_value(), "no seed reached the planted fault");
        QCOMPARE(failure->name(), QStringLiteral("planted"));
        // Drops what came after the failure, as it cannot have caused it. The index counts from 0,
        // hence the + 1: a failure at action 41 keeps 42 actions.
        actions.resize(static_cast<std::size_t>(failure->action) + 1);
        int replays = 0;
        // The limit is in milliseconds, so shrinking gets one minute here. It is given the
        // failure's name, which keeps the search on the planted fault.
        const std::vector<monkey::Action> shrunk =
            monkey::Shrink(actions, failure->name(), pages, planted, 60000, &replays);
        // One click each for the grid, the mode and the box is enough, so a longer list means that
        // needless actions were left in.
        QVERIFY2(shrunk.size() <= 3,
                 qPrintable(QStringLiteral("%1 actions left of %2").arg(shrunk.size()).arg(actions.size())));
        monkey::Statistics stats;
        const monkey::RunResult again = monkey::Replay(shrunk, stats, pages, true, planted);
        QVERIFY(again.failure.has_value());
        QCOMPARE(again.failure->name(), QStringLiteral("planted"));
    }

    void randomGestures_data() {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<qint64>("events");
        const QList<quint64> seeds = Seeds();
        const qint64 total = EnvNumber("EXTERIOR_ANGLES_MONKEY_EVENTS", 20000);
        for (quint64 seed : seeds) {
            // The total is split evenly and the remainder dropped: 20000 over four seeds is 5000
            // each, and 10 over three is 3 each. With more seeds than events each seed still gets
            // one.
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed)))
                << seed << std::max<qint64>(1, total / seeds.size());
        }
    }
    void randomGestures() {
        QFETCH(quint64, seed);
        QFETCH(qint64, events);
        QTemporaryDir pages;
        QVERIFY(pages.isValid());
        const std::vector<monkey::Action> actions = monkey::Generate(seed, events);
        monkey::Statistics stats;
        QElapsedTimer timer;
        timer.start();
        // The window and its player live only inside this lambda, so they are gone before
        // shrinking begins.
        const monkey::RunResult run = [&] {
            testing::TestWindow window;
            window.form->show();
            monkey::Player player(window, stats, pages);
            player.eventLimitMs = EnvNumber("EXTERIOR_ANGLES_MONKEY_EVENT_LIMIT_MS", 10000);
            monkey::RunResult result;
            // The limit counts events, not actions. It is tested between actions, so an action
            // that sends several events may carry the count past it.
            for (std::size_t i = 0; i < actions.size() && stats.events < events; ++i) {
                result.failure = player.play(actions[i], static_cast<qint64>(i));
                if (result.failure) {
                    break;
                }
                // Lets Qt deliver what has queued up after every 64th action, first after index 63
                // and then after 127.
                if (i % 64 == 63) {
                    QCoreApplication::processEvents();
                }
            }
            return result;
        }();
        qInfo().noquote()
            << QStringLiteral("monkey seed %1: %2; %3 s").arg(seed).arg(Figures(stats)).arg(timer.elapsed() / 1000.0);
        if (!run.failure) {
            // Guards against a run that passes by doing too little: if the action list ran out
            // before the event count was reached, the test fails.
            QVERIFY(stats.events >= events);
            return;
        }
        const monkey::Failure& failure = *run.failure;
        // Ends with the failing action itself, which the + 1 takes in.
        std::vector<monkey::Action> prefix(actions.begin(), actions.begin() + failure.action + 1);
        int replays = 0;
        const std::vector<monkey::Action> shrunk =
            monkey::Shrink(prefix, failure.name(), pages, {},
                           EnvNumber("EXTERIOR_ANGLES_MONKEY_SHRINK_SECONDS", 120) * 1000, &replays);
        monkey::Statistics replayStats;
        // Plays the shrunk list once more to collect its log for the report and to see whether it
        // still fails by itself.
        const monkey::RunResult again = monkey::Replay(shrunk, replayStats, pages, true);
        // %1 appears twice and both places take the seed. The message and the event go in through
        // one arg() call, so a marker such as %5 inside the message is not replaced by the event's
        // text.
        QString report = QStringLiteral(
                             "seed %1 failed at action %2 (event %3): %4\n  after: %5\n"
                             "  failing prefix: %6 actions, shrunk to %7 actions in %8 replays; reproduce with\n"
                             "  tools/monkey.sh --seeds %1 --events %9\n  shrunk events:\n")
                             .arg(seed)
                             .arg(failure.action)
                             .arg(stats.events)
                             .arg(failure.message, failure.event)
                             .arg(prefix.size())
                             .arg(shrunk.size())
                             .arg(replays)
                             .arg(events);
        for (const QString& line : again.log) {
            report += QStringLiteral("    ") + line + QLatin1Char('\n');
        }
        // Both outcomes are reported, because a failure that does not come back from the same
        // actions depends on something beyond them, and the shrunk list is then a weaker lead.
        report += again.failure ? QStringLiteral("  the shrunk events fail again: ") + again.failure->message
                                : QStringLiteral("  the shrunk events did not fail again");
        QFAIL(qPrintable(report));
    }
};

EXTERIOR_ANGLES_TEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
