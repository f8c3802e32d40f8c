// "印刷" against a real print service: a scheduler of the test's own (tests/system/private_cupsd.sh,
// its own folders and Unix socket, CUPS_SERVER pointing at it), with queues whose backend writes each
// job into a file. Each case sets up its queues, prints through the real print path and checks what
// the user was told and what reached the printer. Nothing of the machine's own print set-up is used.
#include "tests/support/TestSupport.h"

#include "ui/print/WindowPrinting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString Tool(const char* name) {
    QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(QString::fromLatin1(name),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }
    return path;
}

}  // namespace

class PrintQueuesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess scheduler_;
    QString skip_;
    int queues_ = 0;

    // Runs an administration tool against the private scheduler; "" when it succeeded.
    QString admin(const char* tool, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Tool(tool), arguments);
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            return QStringLiteral("%1 %2: %3")
                .arg(QString::fromLatin1(tool), arguments.join(QLatin1Char(' ')),
                     QString::fromLocal8Bit(process.readAll()));
        }
        return QString();
    }
    QString output(const char* tool, const QStringList& arguments) {
        QProcess process;
        process.start(Tool(tool), arguments);
        process.waitForFinished(20000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    QStringList jobFiles() const {
        return QDir(dir_->filePath(QStringLiteral("out"))).entryList({QStringLiteral("job-*.prn")}, QDir::Files);
    }
    // A fresh queue of the private scheduler, accepting and idle.
    QString addQueue(const QString& stem) {
        const QString name = stem + QString::number(++queues_);
        const QString error =
            admin("lpadmin", {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("testfile:/"), QStringLiteral("-m"), QStringLiteral("raw")});
        return error.isEmpty() ? name : QString();
    }

private slots:
    void initTestCase() {
        const QString cupsd = Tool("cupsd");
        if (cupsd.isEmpty() || Tool("lpadmin").isEmpty()) {
            skip_ = QStringLiteral("cupsd or lpadmin is not installed (packages cups-daemon, cups-client)");
            return;
        }
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        const QString socket = dir_->filePath(QStringLiteral("cups.sock"));
        // Before anything asks the print service: libcups reads the server once per thread.
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A paused queue holds one job at most: the next one is refused after the queue was asked.
        environment.insert(QStringLiteral("PRIVATE_CUPSD_MAX_JOBS_PER_PRINTER"), QStringLiteral("1"));
        scheduler_.setProcessEnvironment(environment);
        scheduler_.setProcessChannelMode(QProcess::MergedChannels);
        scheduler_.start(QStringLiteral("bash"),
                         {QStringLiteral(EXTERIOR_ANGLES_SOURCE_DIR "/tests/system/private_cupsd.sh"), dir_->path()});
        QVERIFY(scheduler_.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!output("lpstat", {QStringLiteral("-r")}).contains(QStringLiteral("is running"))) {
            if (scheduler_.state() != QProcess::Running || waited.elapsed() > 20000) {
                skip_ =
                    QStringLiteral("the private cupsd did not start: ") + QString::fromLocal8Bit(scheduler_.readAll());
                return;
            }
            QTest::qWait(100);
        }
    }
    void cleanupTestCase() {
        if (scheduler_.state() == QProcess::Running) {
            scheduler_.terminate();
            if (!scheduler_.waitForFinished(10000)) {
                scheduler_.kill();
                scheduler_.waitForFinished();
            }
        }
    }

    // Each queue state: what the window keeps, what the user is told or offered, and whether a page
    // reached the printer's backend.
    void queueStates_data() {
        QTest::addColumn<QString>("setup");  // accepting | rejecting | stopped | refused | no-default
        QTest::addColumn<QString>("stem");   // the queue's name, before its number
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("said");  // in the offer or the message; "" for silence
        QTest::addColumn<bool>("pageOut");
        QTest::newRow("accepting") << "accepting"
                                   << "classroom" << int(ui::PrintOutcome::Printed) << QString() << true;
        // A queue name with markup and a place marker: shown as it is spelled, never substituted.
        QTest::newRow("rejecting jobs") << "rejecting"
                                        << "q%1<b>&amp;x" << int(ui::PrintOutcome::NotPrinted)
                                        << QStringLiteral("印刷を受け付けない") << false;
        QTest::newRow("paused printer") << "stopped"
                                        << "paused" << int(ui::PrintOutcome::Queued) << QStringLiteral("一時停止")
                                        << false;
        // The queue looked ready, but the service refused the job itself.
        QTest::newRow("job refused") << "refused"
                                     << "full" << int(ui::PrintOutcome::NotPrinted)
                                     << QStringLiteral("印刷サービスがページを受け付けなかった") << false;
        QTest::newRow("printers, no default")
            << "no-default"
            << "spare" << int(ui::PrintOutcome::NotPrinted) << QStringLiteral("既定のプリンターを選んで") << false;
    }
    void queueStates() {
        if (!skip_.isEmpty()) {
            QSKIP(qPrintable(skip_));
        }
        QFETCH(QString, setup);
        QFETCH(QString, stem);
        QFETCH(int, outcome);
        QFETCH(QString, said);
        QFETCH(bool, pageOut);

        // Start from no default at all: every queue made so far goes.
        for (const QString& line :
             output("lpstat", {QStringLiteral("-e")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QCOMPARE(admin("lpadmin", {QStringLiteral("-x"), line.trimmed()}), QString());
        }
        const QString queue = addQueue(stem);
        QVERIFY2(!queue.isEmpty(), "lpadmin could not add the queue");
        QVERIFY(!addQueue(QStringLiteral("other")).isEmpty());
        if (setup != QLatin1String("no-default")) {
            QCOMPARE(admin("lpadmin", {QStringLiteral("-d"), queue}), QString());
        }
        if (setup == QLatin1String("rejecting")) {
            QCOMPARE(admin("cupsreject", {queue}), QString());
        }
        if (setup == QLatin1String("stopped") || setup == QLatin1String("refused")) {
            QCOMPARE(admin("cupsdisable", {queue}), QString());
        }
        if (setup == QLatin1String("refused")) {
            // The one job a paused queue may hold.
            QCOMPARE(admin("lp", {QStringLiteral("-d"), queue, QStringLiteral("/etc/hostname")}), QString());
        }
        const QStringList filesBefore = jobFiles();
        const int jobsBefore =
            output("lpstat", {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue})
                .count(QLatin1Char('\n'));

        testing::PrintAnswers answers;
        ui::WindowPrinting printing(answers.dialogs());
        testing::TestWindow window;
        window.services->onPrint = [&](QWidget* shown) { return printing.printWindow(shown); };
        window.services->answers = {QStringLiteral("太郎")};
        window->Command6->click();

        QCOMPARE(int(window->lastPrintOutcome()), outcome);
        const QStringList spoken = answers.offered + answers.told;
        if (said.isEmpty()) {
            QVERIFY2(spoken.isEmpty(), qPrintable(spoken.join(QLatin1Char('|'))));
        } else {
            QCOMPARE(spoken.size(), 1);
            QVERIFY2(spoken.front().contains(said), qPrintable(spoken.front()));
            if (setup != QLatin1String("no-default")) {
                QVERIFY2(spoken.front().contains(QStringLiteral("「") + queue + QStringLiteral("」")),
                         qPrintable(spoken.front()));
            }
        }
        // A refused page is offered as a PDF file; a queued one is not.
        QCOMPARE(answers.offered.size(), outcome == int(ui::PrintOutcome::NotPrinted) ? 1 : 0);
        QCOMPARE(window->Label7->caption(), QStringLiteral("名前：太郎"));

        const int jobsAfter =
            output("lpstat", {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue})
                .count(QLatin1Char('\n'));
        const bool queued = outcome == int(ui::PrintOutcome::Queued);
        if (pageOut) {
            QTRY_VERIFY_WITH_TIMEOUT(jobFiles().size() == filesBefore.size() + 1, 20000);
            const QString page = dir_->filePath(QStringLiteral("out/") + jobFiles().last());
            QFile file(page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.read(5) == "%PDF-", "the job is not the PDF page");
        } else {
            // Give a page that should not exist the time to arrive.
            QTest::qWait(1500);
            QCOMPARE(jobFiles(), filesBefore);
            // "lpstat -W all" lists pending and completed jobs alike: a queued page is one more job.
            QCOMPARE(jobsAfter, jobsBefore + (queued ? 1 : 0));
        }
    }
};

EXTERIOR_ANGLES_TEST_MAIN(PrintQueuesTest)
#include "tst_print_queues.moc"
