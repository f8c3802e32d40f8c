#include "ui/print/WindowPrinting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <utility>

namespace ui {

namespace {

// The job's and the PDF's title. Never the pupil's name: job titles end up in the print service's
// logs and queue listings.
const char* const kDocumentName = QT_TRANSLATE_NOOP("ui::Printing", "多角形の外角");
const char* const kBoxTitle = QT_TRANSLATE_NOOP("ui::Printing", "印刷");

const char* const kNoPrinter =
    QT_TRANSLATE_NOOP("ui::Printing",
                      "使えるプリンターが見つからないため、印刷できませんでした。\n"
                      "プリンターをつないで電源を入れ、このパソコンにプリンターが設定されているか確かめてから、"
                      "もう一度「印刷」を押してください。");
const char* const kNoDefault =
    QT_TRANSLATE_NOOP("ui::Printing",
                      "プリンターは設定されていますが、いつも使うプリンター（既定のプリンター）が決まっていないため、"
                      "印刷できませんでした。\n"
                      "システムのプリンターの設定で既定のプリンターを選んでから、もう一度「印刷」を押してください。");
// %1: the printer's name.
const char* const kNotAccepting = QT_TRANSLATE_NOOP(
    "ui::Printing",
    "プリンター「%1」は今、印刷を受け付けない設定になっているため、印刷できませんでした。\n"
    "システムのプリンターの設定でこのプリンターの受け付けを再開してから、もう一度「印刷」を押してください。");
const char* const kNotReady = QT_TRANSLATE_NOOP("ui::Printing",
                                                "プリンター「%1」を使う準備ができていないため、印刷できませんでした。\n"
                                                "プリンターの設定を確かめてから、もう一度「印刷」を押してください。");
const char* const kPageRefused =
    QT_TRANSLATE_NOOP("ui::Printing",
                      "プリンター「%1」がページを受け付けなかったため、印刷できませんでした。\n"
                      "プリンターの電源と設定を確かめてから、もう一度「印刷」を押してください。");
// %1: the printer's name, %2: what the print service said.
const char* const kJobRefused =
    QT_TRANSLATE_NOOP("ui::Printing",
                      "プリンター「%1」の印刷サービスがページを受け付けなかったため、印刷できませんでした（%2）。\n"
                      "プリンターの設定を確かめてから、もう一度「印刷」を押してください。");
const char* const kPaused = QT_TRANSLATE_NOOP(
    "ui::Printing",
    "ページはプリンター「%1」の順番待ちに入りましたが、プリンターが一時停止しているため、まだ印刷されていません。\n"
    "システムのプリンターの設定でこのプリンターを再開すると印刷されます。");
// %1: the file's name, %2: why it could not be written.
const char* const kPdfNotWritten =
    QT_TRANSLATE_NOOP("ui::Printing",
                      "PDF ファイル「%1」を書き込めなかったため、ページは保存されていません（%2）。\n"
                      "保存先を変えて、もう一度「印刷」を押してください。");

// Why a page to save could not be drawn.
const char* const kPageNotMade = QT_TRANSLATE_NOOP("ui::Printing", "ページを作れませんでした");

// The printing's texts in the interface's language.
QString printing(const char* source) { return QCoreApplication::translate("ui::Printing", source); }

// Runs `work` on a thread of its own while this thread's event loop goes on (the window repaints,
// its timers run), and returns its result. `cancel` becomes true if the loop is asked to end.
template <typename Result, typename Work>
Result whileTheWindowRuns(Work work) {
    std::atomic<bool> cancel{false};
    Result result{};
    QThread* thread = QThread::create([&] { result = work(&cancel); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [&] { cancel = true; });
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    return result;
}

// "印刷しています…" over the window while the print service is asked and the page handed over.
class PrintingUnderWay {
public:
    explicit PrintingUnderWay(QWidget* window)
        : dialog_(QCoreApplication::translate("ui::Printing", "印刷しています…"), QString(), 0, 0, window) {
        dialog_.setObjectName(QStringLiteral("printingUnderWay"));
        dialog_.setWindowTitle(printing(kBoxTitle));
        dialog_.setCancelButton(nullptr);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(0);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.show();
    }
    void close() { dialog_.hide(); }

private:
    QProgressDialog dialog_;
};

void showPlainMessage(QWidget* window, QMessageBox::Icon icon, const QString& message) {
    QMessageBox box(icon, printing(kBoxTitle), message, QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

bool renderWindowOnPage(QWidget* window, QPrinter& printer) {
    return renderWindowOnPage(window, printer, printer.resolution()) && printer.printerState() != QPrinter::Error;
}

bool saveWindowAsPdf(QWidget* window, const QString& fileName, QString* error) {
    // The page as a PDF printer would lay it out: its paper and resolution.
    QPrinter reference(QPrinter::HighResolution);
    reference.setOutputFormat(QPrinter::PdfFormat);
    // Made whole in memory first: QPdfWriter does not say when its device refuses a write, and the
    // file then goes to the disk as every other file of the program does.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool rendered = false;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(printing(kDocumentName));
        writer.setResolution(reference.resolution());
        writer.setPageLayout(reference.pageLayout());
        rendered = renderWindowOnPage(window, writer, writer.resolution());
    }
    if (!rendered || pdf.isEmpty()) {
        if (error != nullptr) {
            *error = printing(kPageNotMade);
        }
        return false;
    }
    return writeWholeFile(fileName, pdf, error);
}

PrintDialogs desktopPrintDialogs() {
    PrintDialogs dialogs;
    dialogs.offerPdf = [](QWidget* window, const QString& message) {
        QMessageBox box(QMessageBox::Warning, printing(kBoxTitle), message, QMessageBox::NoButton, window);
        box.setTextFormat(Qt::PlainText);
        QPushButton* save =
            box.addButton(QCoreApplication::translate("ui::Printing", "PDF ファイルに保存"), QMessageBox::AcceptRole);
        QPushButton* skip =
            box.addButton(QCoreApplication::translate("ui::Printing", "保存しない"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(skip);
        box.exec();
        return box.clickedButton() == save;
    };
    dialogs.choosePdfFile = [](QWidget* window) {
        QFileDialog dialog(window, QCoreApplication::translate("ui::Printing", "PDF ファイルとして保存"),
                           QDir::homePath(), QCoreApplication::translate("ui::Printing", "PDF ファイル (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(printing(kDocumentName) + QStringLiteral(".pdf"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    };
    dialogs.tell = [](QWidget* window, const QString& message) {
        showPlainMessage(window, QMessageBox::Warning, message);
    };
    return dialogs;
}

WindowPrinting::WindowPrinting(PrintDialogs dialogs) : dialogs_(std::move(dialogs)) {}

PrintOutcome WindowPrinting::printWindow(QWidget* window) {
    if (!outputFile_.isEmpty()) {
        QPrinter file(QPrinter::HighResolution);
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setOutputFileName(outputFile_);
        file.setDocName(printing(kDocumentName));
        return renderWindowOnPage(window, file) ? PrintOutcome::Printed : PrintOutcome::NotPrinted;
    }
    return printOnDefault(window);
}

PrintOutcome WindowPrinting::printOnDefault(QWidget* window) {
    PrintingUnderWay underWay(window);
    const int timeout = kPrintServiceTimeoutMs;
    const PrintServiceState state = whileTheWindowRuns<PrintServiceState>(
        [timeout](const std::atomic<bool>* cancel) { return askPrintService(timeout, cancel); });
    const QString name = state.name;
    switch (state.answer) {
    case PrintServiceState::Answer::NoAnswer:
    case PrintServiceState::Answer::NoPrinters:
        underWay.close();
        return offerPdf(window, printing(kNoPrinter));
    case PrintServiceState::Answer::NoDefault:
        underWay.close();
        return offerPdf(window, printing(kNoDefault));
    case PrintServiceState::Answer::Default:
        break;
    }
    if (!state.accepting) {
        underWay.close();
        return offerPdf(window, printing(kNotAccepting).arg(name));
    }
    // The service has just answered: the toolkit's own questions to it (the printer's paper and
    // options, and the job itself when the page ends) go to a service that is there.
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        underWay.close();
        return offerPdf(window, printing(kNotReady).arg(name));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(printing(kDocumentName));
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        underWay.close();
        return offerPdf(window, printing(kNotReady).arg(name));
    }
    if (!renderWindowOnPage(window, printer)) {
        underWay.close();
        return offerPdf(window, printing(kPageRefused).arg(name));
    }
    // The toolkit hands the page over when the document ends and keeps the answer to itself: the
    // page went out only if the service raised no error and a new job of this user is in the queue.
    const QString refusal = lastServiceError();
    const int before = state.latestJobId;
    const int newest = refusal.isEmpty() ? whileTheWindowRuns<int>([timeout, name](const std::atomic<bool>* cancel) {
        return latestJobId(name, timeout, cancel);
    })
                                         : -1;
    underWay.close();
    if (!refusal.isEmpty()) {
        return offerPdf(window, printing(kJobRefused).arg(name, refusal));
    }
    if (newest <= before) {
        return offerPdf(window, printing(kPageRefused).arg(name));
    }
    if (state.stopped) {
        if (dialogs_.tell) {
            dialogs_.tell(window, printing(kPaused).arg(name));
        }
        return PrintOutcome::Queued;
    }
    return PrintOutcome::Printed;
}

PrintOutcome WindowPrinting::offerPdf(QWidget* window, const QString& what) {
    const QString message =
        what + QCoreApplication::translate("ui::Printing",
                                           "\n\n代わりに、同じページを PDF ファイルとして保存できます。保存しますか？");
    if (!dialogs_.offerPdf || !dialogs_.offerPdf(window, message)) {
        return PrintOutcome::NotPrinted;
    }
    const QString fileName = dialogs_.choosePdfFile ? dialogs_.choosePdfFile(window) : QString();
    if (fileName.isEmpty()) {
        return PrintOutcome::NotPrinted;
    }
    QString error;
    if (!saveWindowAsPdf(window, fileName, &error)) {
        if (dialogs_.tell) {
            dialogs_.tell(window, printing(kPdfNotWritten).arg(QDir::toNativeSeparators(fileName), error));
        }
        return PrintOutcome::NotPrinted;
    }
    return PrintOutcome::SavedAsPdf;
}

}  // namespace ui
