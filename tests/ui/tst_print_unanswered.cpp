// "印刷" while the print service is there but does not answer. CUPS_SERVER points at a socket of the
// test's own; the window must keep repainting while the print path waits, show that printing is
// under way, and give the no-printer message with the PDF offer within a few seconds.
#include "tests/support/TestSupport.h"

#include "ui/print/WindowPrinting.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Counts the window's paints and the longest time between two of them.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* watched) {
        watched->installEventFilter(this);
        clock.start();
    }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    int paints = 0;
    void restart() {
        last = clock.elapsed();
        longestGap = 0;
        paints = 0;
    }
    void gapUntilNow() { longestGap = std::max(longestGap, clock.elapsed() - last); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            gapUntilNow();
            last = clock.elapsed();
            ++paints;
        }
        return false;
    }
};

}  // namespace

class PrintUnansweredTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QLocalServer server_;
    QList<QLocalSocket*> held_;
    QString mode_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QString socket = dir_.filePath(QStringLiteral("cups.sock"));
        // Before anything asks the print service: libcups reads the server once per thread.
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        QVERIFY(server_.listen(socket));
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = server_.nextPendingConnection()) {
                if (mode_ == QLatin1String("hangs up")) {
                    client->disconnectFromServer();
                    client->deleteLater();
                } else {
                    held_.push_back(client);  // read nothing, answer nothing
                }
            }
        });
    }

    void unansweredService_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("accepts, never answers") << QStringLiteral("silent");
        QTest::newRow("accepts, hangs up") << QStringLiteral("hangs up");
    }
    void unansweredService() {
        QFETCH(QString, mode);
        mode_ = mode;
        QStringList offered;
        ui::PrintDialogs dialogs;
        qint64 offeredAt = -1;
        QElapsedTimer clock;
        dialogs.offerPdf = [&](QWidget*, const QString& message) {
            offeredAt = clock.elapsed();
            offered.push_back(message);
            return false;
        };
        ui::WindowPrinting printing(dialogs);
        testing::TestWindow window;
        window.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
        window.services->onPrint = [&](QWidget* shown) { return printing.printWindow(shown); };
        window.services->answers = {QStringLiteral("太郎")};

        // Something asks the window to repaint every 100 ms, as a moving pointer or an uncovered
        // window would; the paints must keep coming while the print path waits.
        PaintWatch watch(window.form.get());
        bool underWaySeen = false;
        QTimer nudge;
        nudge.setInterval(100);
        connect(&nudge, &QTimer::timeout, this, [&] {
            window.form->update();
            if (auto* busy = window.form->findChild<QProgressDialog*>(QStringLiteral("printingUnderWay"))) {
                underWaySeen = underWaySeen || busy->isVisible();
            }
        });
        nudge.start();
        watch.restart();
        clock.start();
        window->Command6->click();
        watch.gapUntilNow();
        const qint64 took = clock.elapsed();
        nudge.stop();

        QCOMPARE(int(window->lastPrintOutcome()), int(ui::PrintOutcome::NotPrinted));
        QCOMPARE(offered.size(), 1);
        QVERIFY2(offered.front().contains(QStringLiteral("プリンターが見つからない")), qPrintable(offered.front()));
        QVERIFY(offered.front().contains(QStringLiteral("PDF")));
        QVERIFY2(offeredAt >= 0 && offeredAt < ui::kPrintServiceTimeoutMs + 3000,
                 qPrintable(QStringLiteral("the message came after %1 ms").arg(offeredAt)));
        QVERIFY2(took < ui::kPrintServiceTimeoutMs + 3000, qPrintable(QStringLiteral("printing took %1 ms").arg(took)));
        if (mode == QLatin1String("silent")) {
            // It waited for the service, and the window went on painting all the while.
            QVERIFY2(took >= 1000, qPrintable(QStringLiteral("gave up after %1 ms").arg(took)));
            QVERIFY(underWaySeen);
            QVERIFY2(watch.paints >= took / 1000,
                     qPrintable(QStringLiteral("%1 paints in %2 ms").arg(watch.paints).arg(took)));
        }
        QVERIFY2(watch.longestGap < 1000, qPrintable(QStringLiteral("no paint for %1 ms").arg(watch.longestGap)));
        qDeleteAll(held_);
        held_.clear();
    }
};

EXTERIOR_ANGLES_TEST_MAIN(PrintUnansweredTest)
#include "tst_print_unanswered.moc"
