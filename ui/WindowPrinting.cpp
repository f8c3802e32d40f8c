#include "ui/WindowPrinting.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// The job's and the PDF's title. Never the pupil's name: job titles end up in the print service's
// logs and queue listings.
const QString kDocumentName = QStringLiteral("多角形の外角");
const QString kBoxTitle = QStringLiteral("印刷");

}  // namespace

bool RenderWindowOnPage(QWidget* window, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The drawing area's picture is exact pixels: JPEG would smear its one-pixel lines and colours.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The painter's origin is the top-left corner of the printable area.
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = window->size();
    const double scale = std::min(static_cast<double>(printable.width()) / size.width(),
                                  static_cast<double>(printable.height()) / size.height());
    painter.translate((printable.width() - size.width() * scale) / 2.0, (printable.height() - size.height() * scale) / 2.0);
    // QWidget::render straight onto a printer goes through one device-resolution bitmap of the whole
    // window; recorded into a picture first, the widgets' text and lines reach the page as text and
    // lines. A picture plays itself enlarged by the ratio of the device's resolution to its own.
    QPicture picture;
    window->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.scale(scale * picture.logicalDpiX() / printer.logicalDpiX(), scale * picture.logicalDpiY() / printer.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    return painter.end() && printer.printerState() != QPrinter::Error;
}

PrintDialogs DesktopPrintDialogs() {
    PrintDialogs dialogs;
    dialogs.offerPdf = [](QWidget* window, const QString& message) {
        QMessageBox box(QMessageBox::Warning, kBoxTitle, message, QMessageBox::NoButton, window);
        QPushButton* save = box.addButton(QStringLiteral("PDF ファイルに保存"), QMessageBox::AcceptRole);
        QPushButton* skip = box.addButton(QStringLiteral("保存しない"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(skip);
        box.exec();
        return box.clickedButton() == save;
    };
    dialogs.choosePdfFile = [](QWidget* window) {
        QFileDialog dialog(window, QStringLiteral("PDF ファイルとして保存"), QDir::homePath(),
                           QStringLiteral("PDF ファイル (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(kDocumentName + QStringLiteral(".pdf"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    };
    dialogs.tell = [](QWidget* window, const QString& message) {
        QMessageBox::warning(window, kBoxTitle, message);
    };
    return dialogs;
}

WindowPrinting::WindowPrinting(PrintDialogs dialogs) : dialogs_(std::move(dialogs)) {}

PrintOutcome WindowPrinting::PrintWindow(QWidget* window) {
    if (!outputFile_.isEmpty()) {
        QPrinter file(QPrinter::HighResolution);
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setOutputFileName(outputFile_);
        file.setDocName(kDocumentName);
        return RenderWindowOnPage(window, file) ? PrintOutcome::Printed : PrintOutcome::NotPrinted;
    }
    // With no printer known, Qt quietly switches to PDF output with no file name, still calls the
    // printer valid, and only fails when the page is started: ask the print service first.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (QPrinterInfo::availablePrinterNames().isEmpty() || defaultPrinter.isNull()) {
        return OfferPdf(window, QStringLiteral("使えるプリンターが見つからないため、印刷できませんでした。\n"
                                               "プリンターをつないで電源を入れ、このパソコンにプリンターが設定されているか"
                                               "確かめてから、もう一度「印刷」を押してください。"));
    }
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setDocName(kDocumentName);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        return OfferPdf(window, QStringLiteral("プリンター「%1」を使う準備ができていないため、印刷できませんでした。\n"
                                               "プリンターの設定を確かめてから、もう一度「印刷」を押してください。")
                                    .arg(defaultPrinter.printerName()));
    }
    if (!RenderWindowOnPage(window, printer)) {
        return OfferPdf(window, QStringLiteral("プリンター「%1」がページを受け付けなかったため、印刷できませんでした。\n"
                                               "プリンターの電源と設定を確かめてから、もう一度「印刷」を押してください。")
                                    .arg(defaultPrinter.printerName()));
    }
    return PrintOutcome::Printed;
}

PrintOutcome WindowPrinting::OfferPdf(QWidget* window, const QString& what) {
    const QString message = what + QStringLiteral("\n\n代わりに、同じページを PDF ファイルとして保存できます。保存しますか？");
    if (!dialogs_.offerPdf || !dialogs_.offerPdf(window, message)) {
        return PrintOutcome::NotPrinted;
    }
    const QString fileName = dialogs_.choosePdfFile ? dialogs_.choosePdfFile(window) : QString();
    if (fileName.isEmpty()) {
        return PrintOutcome::NotPrinted;
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(fileName);
    pdf.setDocName(kDocumentName);
    if (!RenderWindowOnPage(window, pdf)) {
        if (dialogs_.tell) {
            dialogs_.tell(window, QStringLiteral("PDF ファイル「%1」を書き込めなかったため、ページは保存されていません。\n"
                                                 "保存先を変えて、もう一度「印刷」を押してください。")
                                      .arg(QDir::toNativeSeparators(fileName)));
        }
        return PrintOutcome::NotPrinted;
    }
    return PrintOutcome::SavedAsPdf;
}

}  // namespace ui
