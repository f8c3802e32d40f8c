// "印刷" and its print path: the name box, the name label, the snapshot that later clears restore,
// the page itself (caught as a PDF file and rasterized), and what happens when no printer exists.
//
// The whole process talks to a print service that does not exist (CUPS_SERVER points at a missing
// socket), so no test can reach a real printer of the machine it runs on.
#include "tests/support/TestSupport.h"
#include "ui/desktop/DesktopServices.h"

#include "ui/access/KeyboardAccess.h"
#include "ui/print/WindowPrinting.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

namespace {

const QString kPrompt = QStringLiteral("名前を入力してください。") + QChar(13) + QChar(13) +
                        QStringLiteral("名前を入力しないと印刷できません。");
constexpr QRgb kPaperWhite = 0xFFFFFF;
constexpr QRgb kWindowGreen = 0xC0FFC0;
constexpr QRgb kWedgeYellow = 0xFFFF00;
constexpr QRgb kStrokeBlue = 0x0000FF;

// Window coordinates of a drawing-area point: the drawing area lies at (8, 48) in the window.
QPoint OnWindow(int x, int y) { return {x + 8, y + 48}; }

bool Near(QRgb seen, QRgb expected, int tolerance = 40) {
    return std::abs(qRed(seen) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(seen) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(seen) - qBlue(expected)) <= tolerance;
}

// One rasterized page and the rectangle the window occupies on it, found from the window's green.
struct Page {
    QImage image;
    QRect window;
    QRgb at(QPoint windowPoint) const {
        const double sx = window.width() / 1024.0;
        const double sy = window.height() / 687.0;
        const int x = window.left() + static_cast<int>(std::lround((windowPoint.x() + 0.5) * sx - 0.5));
        const int y = window.top() + static_cast<int>(std::lround((windowPoint.y() + 0.5) * sy - 0.5));
        return image.pixel(x, y) & 0xFFFFFFU;
    }
    // Whether any pixel of the window rectangle `area` is dark.
    bool hasInk(QRect area) const {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb c = at({x, y});
                if (qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100) {
                    return true;
                }
            }
        }
        return false;
    }
};

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Every page of `pdf` at 100 dpi, in order; empty when poppler could not read it.
QList<Page> Rasterize(const QString& pdf) {
    QTemporaryDir out;
    QProcess process;
    process.start(Tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf,
                                     out.filePath(QStringLiteral("page"))});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    QList<Page> pages;
    for (const QString& name : QDir(out.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name)) {
        Page page;
        page.image = QImage(out.filePath(name)).convertToFormat(QImage::Format_RGB32);
        int left = page.image.width(), top = page.image.height(), right = -1, bottom = -1;
        for (int y = 0; y < page.image.height(); ++y) {
            for (int x = 0; x < page.image.width(); ++x) {
                if (Near(page.image.pixel(x, y) & 0xFFFFFFU, kWindowGreen, 12)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        page.window = QRect(QPoint(left, top), QPoint(right, bottom));
        pages.push_back(page);
    }
    return pages;
}

QString Run(const char* tool, const QStringList& arguments) {
    QProcess process;
    process.start(Tool(tool), arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Draws a thick blue stroke into the drawing area's image where the initial figure leaves it white.
void DrawStroke(testing::Form1Access form, int y) {
    form.surface().setDrawWidth(15);
    form.surface().line(560, y, 760, y, kStrokeBlue);
    form.gamen->showImageChanges();
}

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Before anything asks the print service: libcups reads the server once.
        qputenv("CUPS_SERVER", QByteArrayLiteral("/nonexistent/exterior-angles-test/cups.sock"));
        QVERIFY2(QPrinterInfo::availablePrinterNames().isEmpty(), "the test process still sees a printer");
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    }

    void promptLines_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("lines");
        QTest::newRow("the print prompt")
            << kPrompt << QStringLiteral("名前を入力してください。\n\n名前を入力しないと印刷できません。");
        // A CR LF pair is one line break, not two.
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        // A line feed alone is already a break; a CR after it starts one more line.
        QTest::newRow("LF then CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
        QTest::newRow("trailing CR") << QStringLiteral("a\r") << QStringLiteral("a\n");
    }
    void promptLines() {
        QFETCH(QString, prompt);
        QFETCH(QString, lines);
        QCOMPARE(ui::promptLines(prompt), lines);
    }

    // The handler asks with the prompt as the design words it: two sentences joined by two CRs.
    void printAsksForTheName() {
        testing::TestWindow window;
        window->Command6->click();
        QCOMPARE(window.services->prompts, QStringList{kPrompt});
        QCOMPARE(window.services->prompts.front().count(QChar(13)), 2);
        QVERIFY(!window.services->prompts.front().contains(QChar(10)));
        QCOMPARE(window.services->titles, QStringList{QStringLiteral("印刷")});
    }

    // The desktop's box: title, the prompt on separate lines with an empty one between, Japanese
    // buttons, an empty field, and "" whenever the box is cancelled.
    void desktopInputBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("answer");
        QTest::newRow("typed and confirmed") << QStringLiteral("山田 太郎") << true << QStringLiteral("山田 太郎");
        QTest::newRow("confirmed empty") << QString() << true << QString();
        // Cancelling drops what was typed.
        QTest::newRow("typed then cancelled") << QStringLiteral("山田") << false << QString();
        // A long paste stops at the limit the box states; line breaks are the handler's to mend.
        QTest::newRow("pasted 100,000 characters")
            << QString(100000, QChar(0x3042)) << true << QString(ui::kNameMaxLength, QChar(0x3042));
        QTest::newRow("pasted with line breaks")
            << QStringLiteral("山田\n太郎\t") << true << QStringLiteral("山田\n太郎\t");
    }
    void desktopInputBox() {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(QString, answer);
        testing::TestWindow window;
        ui::DesktopServices desktop;
        QString title, label, field = QStringLiteral("not seen"), okText, cancelText;
        const auto poll = testing::AnswerModalBox<QInputDialog>([&](QInputDialog* box) {
            title = box->windowTitle();
            label = box->findChild<QLabel*>()->text();
            field = box->findChild<QLineEdit*>()->text();
            auto* buttons = box->findChild<QDialogButtonBox*>();
            okText = buttons->button(QDialogButtonBox::Ok)->text();
            cancelText = buttons->button(QDialogButtonBox::Cancel)->text();
            QLineEdit* edit = box->findChild<QLineEdit*>();
            edit->clear();
            if (!typed.isEmpty()) {
                QGuiApplication::clipboard()->setText(typed);
                edit->paste();
            }
            if (confirm) {
                buttons->button(QDialogButtonBox::Ok)->click();
            } else {
                buttons->button(QDialogButtonBox::Cancel)->click();
            }
        });
        const QString got = desktop.inputBox(window.form.get(), kPrompt, QStringLiteral("印刷"));
        QCOMPARE(got, answer);
        QCOMPARE(title, QStringLiteral("印刷"));
        QCOMPARE(label,
                 QStringLiteral("名前を入力してください。\n\n名前を入力しないと印刷できません。\n（%1 文字まで）")
                     .arg(ui::kNameMaxLength));
        QCOMPARE(field, QString());
        QVERIFY2(cancelText.contains(QStringLiteral("キャンセル")), qPrintable(cancelText));
        QVERIFY2(okText.contains(QStringLiteral("OK")), qPrintable(okText));
    }

    // Cancel and an empty answer look the same to the handler: "" stops it before anything changes.
    void emptyAnswerChangesNothing() {
        testing::TestWindow window;
        window->Command6->click();  // no answer: ""
        window.services->answers = {QStringLiteral("太郎")};
        window->Command6->click();
        const QImage imageBefore = window->surface().image();
        const QString captionBefore = window->Label7->caption();
        window.services->answers = {QString()};
        window->Command6->click();
        QCOMPARE(window.services->prompts.size(), 3);
        QCOMPARE(window.services->printRequests, 1);
        QCOMPARE(window->Label7->caption(), captionBefore);
        QCOMPARE(window->surface().image(), imageBefore);

        testing::TestWindow fresh;
        fresh->Command6->click();
        QCOMPARE(fresh.services->printRequests, 0);
        QCOMPARE(fresh->Label7->caption(), QString());
        QVERIFY(!fresh->Label7->isVisible());
        QVERIFY(!fresh->surface().hasBackground());
    }

    // Any non-empty answer is printed after "名前：" exactly as typed, never read as markup.
    void nameIsShownAsTyped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");  // what follows "名前："
        QTest::newRow("plain") << QStringLiteral("山田太郎") << QStringLiteral("山田太郎");
        // Spaces only are not empty.
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("   ");
        QTest::newRow("bold markup") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
        // Rich text would load a local file into the label.
        QTest::newRow("image markup") << QStringLiteral("<img src=\"file:///etc/hostname\">")
                                      << QStringLiteral("<img src=\"file:///etc/hostname\">");
        QTest::newRow("ampersand") << QStringLiteral("A&B") << QStringLiteral("A&B");
        // The label stays one line: each run of breaks and control characters is one space.
        QTest::newRow("pasted lines") << QStringLiteral("山田\r\n太郎\n\n花子\r") << QStringLiteral("山田 太郎 花子 ");
        QTest::newRow("tabs and controls") << QStringLiteral("A\tB\x01\x7F\u2028C") << QStringLiteral("A B C");
        QTest::newRow("100,000 characters")
            << QString(100000, QLatin1Char('W')) << QString(ui::kNameMaxLength, QLatin1Char('W'));
        QTest::newRow("longest full-width")
            << QString(100000, QChar(0xFF37)) << QString(ui::kNameMaxLength, QChar(0xFF37));
        QTest::newRow("emoji at the limit") << QString(ui::kNameMaxLength - 1, QLatin1Char('a')) + QStringLiteral("🎉")
                                            << QString(ui::kNameMaxLength - 1, QLatin1Char('a'));
    }
    void nameIsShownAsTyped() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        testing::TestWindow window;
        window.services->answers = {name};
        window->Command6->click();
        QCOMPARE(window.services->printRequests, 1);
        QCOMPARE(window->Label7->caption(), QStringLiteral("名前：") + shown);
        // One line, inside the drawing area.
        QLabel* label = window->Label7->widget();
        QVERIFY2(label->height() < 2 * label->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(label->height())));
        QVERIFY2(label->geometry().right() < window->gamen->width(),
                 qPrintable(QString::number(label->geometry().right())));
        QCOMPARE(window->Label7->widget()->textFormat(), Qt::PlainText);
        QVERIFY(window->Label7->isVisible());
        QCOMPARE(window->Label7->widget()->pos(), QPoint(8, 8));
        QVERIFY(window->surface().hasBackground());
    }

    // The page as the print path lays it out: one landscape page per print showing the window,
    // text kept as text; the second print's snapshot still holds what the first one took.
    void pagesShowTheWindow() {
        if (Tool("pdftoppm").isEmpty()) {
            QSKIP("pdftoppm (poppler-utils) is not installed");
        }
        QTemporaryDir pages;
        testing::TestWindow window;
        window.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
        testing::PrintAnswers answers;
        ui::WindowPrinting printing(answers.dialogs());
        int printed = 0;
        window.services->onPrint = [&](QWidget* shown) {
            printing.setOutputFile(pages.filePath(QStringLiteral("print-%1.pdf").arg(++printed)));
            return printing.printWindow(shown);
        };

        QCOMPARE(testing::PixelRgb(*window.form, 660, 540), kPaperWhite);  // the stroke goes on white
        QCOMPARE(testing::PixelRgb(*window.form, 12, 12), kPaperWhite);    // and so does the name
        DrawStroke(*window.form, 540);
        window.services->answers = {QStringLiteral("Yamada Taro")};
        window->Command6->click();
        QCOMPARE(window->lastPrintOutcome(), ui::PrintOutcome::Printed);

        window->Command1->click();  // "初期画面": the stroke stays, from the snapshot
        window.services->answers = {QStringLiteral("Suzuki")};
        window->Command6->click();
        QCOMPARE(window->lastPrintOutcome(), ui::PrintOutcome::Printed);
        QCOMPARE(printed, 2);
        QVERIFY(answers.offered.isEmpty());

        for (int print = 1; print <= 2; ++print) {
            const QString file = pages.filePath(QStringLiteral("print-%1.pdf").arg(print));
            const QList<Page> rasters = Rasterize(file);
            QCOMPARE(rasters.size(), 1);
            const Page& page = rasters.front();
            QVERIFY2(page.image.width() > page.image.height(), "the page is not landscape");
            // The window fills the printable width or height and keeps its aspect.
            QVERIFY2(page.window.width() > page.image.width() * 3 / 4, "the window does not fill the page");
            QVERIFY(std::abs(page.window.width() * 687.0 / 1024.0 - page.window.height()) < 3.0);
            QVERIFY(Near(page.at({870, 300}), kWindowGreen));
            QVERIFY(Near(page.at(OnWindow(800, 600)), kPaperWhite));
            QVERIFY(Near(page.at(OnWindow(390, 102)), kWedgeYellow));  // vertex A's wedge
            QVERIFY(Near(page.at(OnWindow(660, 540)), kStrokeBlue));
            QVERIFY2(page.hasInk(QRect(OnWindow(8, 8), QSize(40, 14))), "no name label on the page");
            // Rendered widgets, not a screen grab: the captions are text with fonts.
            if (!Tool("pdffonts").isEmpty()) {
                // Two header lines, then one line per font.
                const QStringList fonts = Run("pdffonts", {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                QVERIFY2(fonts.size() > 2, "the page holds no text, only a picture");
            }
        }
        QCOMPARE(window->surface().background().pixel(660, 540) & 0xFFFFFFU, kStrokeBlue);
    }

    // A keyboard user prints with the drawing area focused: the focus ring round it is the screen's,
    // not the page's.
    void focusRingIsNotPrinted() {
        if (Tool("pdftoppm").isEmpty()) {
            QSKIP("pdftoppm (poppler-utils) is not installed");
        }
        QTemporaryDir pages;
        testing::TestWindow window;
        testing::ShowActive(window.form.get());
        testing::PrintAnswers answers;
        ui::WindowPrinting printing(answers.dialogs());
        printing.setOutputFile(pages.filePath(QStringLiteral("print.pdf")));
        window.services->onPrint = [&](QWidget* shown) { return printing.printWindow(shown); };
        window->gamen->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->gamen, '1');
        const auto* ring = window.form->findChild<QWidget*>(QStringLiteral("focusRing"));
        QVERIFY(ring != nullptr && ring->isVisible());
        // The ring's band left of the drawing area, on the screen.
        const QPoint band(5, 300);
        QCOMPARE(window.form->grab().toImage().pixel(band) & 0xFFFFFFU, ui::FocusRing::color().rgb() & 0xFFFFFFU);
        window.services->answers = {QStringLiteral("太郎")};
        window->Command6->click();
        QCOMPARE(window->lastPrintOutcome(), ui::PrintOutcome::Printed);
        const QList<Page> rasters = Rasterize(pages.filePath(QStringLiteral("print.pdf")));
        QCOMPARE(rasters.size(), 1);
        QVERIFY2(Near(rasters.front().at(band), kWindowGreen),
                 qPrintable(QString::number(rasters.front().at(band), 16)));
    }

    // After a print, every reset brings back that print's snapshot behind the fresh figure; before
    // any print it brings back white.
    void resetRestoresTheSnapshot() {
        testing::TestWindow window;
        DrawStroke(*window.form, 560);
        window->Command1->click();
        QCOMPARE(testing::PixelRgb(*window.form, 660, 560), kPaperWhite);

        DrawStroke(*window.form, 560);
        window.services->answers = {QStringLiteral("花子")};
        window->Command6->click();
        window->Command1->click();
        QCOMPARE(testing::PixelRgb(*window.form, 660, 560), kStrokeBlue);
        QCOMPARE(testing::PixelRgb(*window.form, 390, 102), kWedgeYellow);
        QCOMPARE(testing::PixelRgb(*window.form, 800, 600), kPaperWhite);
        QCOMPARE(window->Label7->caption(), QStringLiteral("名前：花子"));
    }

    // The desktop's boxes show a message exactly as given: a name in it with markup, entities and
    // place markers is neither formatted nor substituted.
    void desktopBoxesShowPlainText_data() {
        QTest::addColumn<bool>("offer");
        QTest::newRow("the PDF offer") << true;
        QTest::newRow("a failure") << false;
    }
    void desktopBoxesShowPlainText() {
        QFETCH(bool, offer);
        const QString message =
            QStringLiteral("PDF ファイル「/tmp/%1 %2 <b>x</b>&amp;.pdf」を書き込めませんでした。\n<i>%3</i>");
        testing::TestWindow window;
        const ui::PrintDialogs dialogs = ui::desktopPrintDialogs();
        QString shown;
        Qt::TextFormat format = Qt::RichText;
        const auto poll = testing::AnswerModalBox<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            format = box->textFormat();
            box->buttons().constLast()->click();
        });
        if (offer) {
            dialogs.offerPdf(window.form.get(), message);
        } else {
            dialogs.tell(window.form.get(), message);
        }
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, message);
    }

    // With no printer the user is told, may save the same page as a PDF file, and the program goes
    // on with the name and the snapshot set; nothing is ever called printed.
    void noPrinter_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("file");  // "" cancels the save dialog; relative to a fresh folder
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("told");
        QTest::addColumn<QString>("where");  // "", or the kind of folder the file goes into
        QTest::newRow("declined") << false << QString() << int(ui::PrintOutcome::NotPrinted) << 0 << QString();
        QTest::newRow("save dialog cancelled")
            << true << QString() << int(ui::PrintOutcome::NotPrinted) << 0 << QString();
        QTest::newRow("saved") << true << QStringLiteral("page.pdf") << int(ui::PrintOutcome::SavedAsPdf) << 0
                               << QString();
        // A folder that does not exist: the PDF cannot be written, and the user hears so.
        QTest::newRow("unwritable file") << true << QStringLiteral("missing/page.pdf")
                                         << int(ui::PrintOutcome::NotPrinted) << 1 << QString();
        // The name is told as it is spelled: no markup, no substitution of its place markers.
        QTest::newRow("unwritable, name with markup") << true << QStringLiteral("missing/%1 %2 <b>x</b>&amp;.pdf")
                                                      << int(ui::PrintOutcome::NotPrinted) << 1 << QString();
        // The page fits in no file system that is full, or lets this process write no more than 8 KiB:
        // no empty or partial file is left behind.
        QTest::newRow("full file system")
            << true << QStringLiteral("page.pdf") << int(ui::PrintOutcome::NotPrinted) << 1 << QStringLiteral("full");
        QTest::newRow("file size limit") << true << QStringLiteral("page.pdf") << int(ui::PrintOutcome::NotPrinted) << 1
                                         << QStringLiteral("size limit");
        QTest::newRow("read-only folder") << true << QStringLiteral("page.pdf") << int(ui::PrintOutcome::NotPrinted)
                                          << 1 << QStringLiteral("read-only");
    }
    void noPrinter() {
        QFETCH(bool, save);
        QFETCH(QString, file);
        QFETCH(int, outcome);
        QFETCH(int, told);
        QFETCH(QString, where);
        QTemporaryDir top;
        // The folder the file goes into: a small or read-only file system of its own where asked.
        const QString folderPath = top.filePath(QStringLiteral("into"));
        QVERIFY(QDir().mkpath(folderPath));
        struct Unmount {
            QString path;
            ~Unmount() {
                if (!path.isEmpty()) {
                    QProcess::execute(QStringLiteral("umount"), {path});
                }
            }
        } unmount;
        if (where == QLatin1String("full") || (where == QLatin1String("read-only") && geteuid() == 0)) {
            // Root writes into any folder whatever its permissions; only a mount stops it.
            const QString options =
                where == QLatin1String("full") ? QStringLiteral("size=16k") : QStringLiteral("ro,size=64k");
            if (geteuid() != 0 ||
                QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                   QStringLiteral("tmpfs"), folderPath}) != 0) {
                QSKIP("a small file system of its own needs root and mount");
            }
            unmount.path = folderPath;
        } else if (where == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(folderPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QDir folder(folderPath);
        testing::PrintAnswers answers;
        answers.save = save;
        answers.file = file.isEmpty() ? QString() : folder.filePath(file);
        ui::WindowPrinting printing(answers.dialogs());
        testing::TestWindow window;
        window.services->onPrint = [&](QWidget* shown) { return printing.printWindow(shown); };
        window.services->answers = {QStringLiteral("太郎")};
        rlimit sizeLimit{};
        if (where == QLatin1String("size limit")) {
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &sizeLimit), 0);
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
            rlimit lowered = sizeLimit;
            lowered.rlim_cur = 8192;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &lowered), 0);
        }
        window->Command6->click();
        if (where == QLatin1String("size limit")) {
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &sizeLimit), 0);
        }

        QCOMPARE(answers.offered.size(), 1);
        QVERIFY2(answers.offered.front().contains(QStringLiteral("プリンターが見つからない")),
                 qPrintable(answers.offered.front()));
        QVERIFY(answers.offered.front().contains(QStringLiteral("PDF")));
        QVERIFY(!answers.offered.front().contains(QStringLiteral("太郎")));
        QCOMPARE(answers.told.size(), told);
        QCOMPARE(int(window->lastPrintOutcome()), outcome);
        QCOMPARE(window->Label7->caption(), QStringLiteral("名前：太郎"));
        QVERIFY(window->surface().hasBackground());
        if (outcome == int(ui::PrintOutcome::SavedAsPdf) && !Tool("pdftoppm").isEmpty()) {
            const QList<Page> rasters = Rasterize(answers.file);
            QCOMPARE(rasters.size(), 1);
            QVERIFY(rasters.front().image.width() > rasters.front().image.height());
            QVERIFY(Near(rasters.front().at(OnWindow(390, 102)), kWedgeYellow));
        } else if (!answers.file.isEmpty()) {
            QVERIFY(!QFileInfo::exists(answers.file));
            // Nor any temporary file beside it.
            QCOMPARE(QDir(folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
        }
        if (told > 0) {
            QVERIFY2(answers.told.front().contains(QStringLiteral("「") + QDir::toNativeSeparators(answers.file) +
                                                   QStringLiteral("」")),
                     qPrintable(answers.told.front()));
        }
        QFile::setPermissions(folderPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

EXTERIOR_ANGLES_TEST_MAIN(PrintingTest)
#include "tst_printing.moc"
