#include "ui/WindowPrinting.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>

namespace ui {

bool RenderWindowOnPage(QWidget* window, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The painter's origin is the top-left corner of the printable area.
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = window->size();
    const double scale = std::min(static_cast<double>(printable.width()) / size.width(),
                                  static_cast<double>(printable.height()) / size.height());
    painter.translate((printable.width() - size.width() * scale) / 2.0, (printable.height() - size.height() * scale) / 2.0);
    painter.scale(scale, scale);
    window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return painter.end();
}

namespace {

PrintOutcome OfferPdf(QWidget* window, const QString& reason) {
    const auto answer = QMessageBox::warning(
        window, QStringLiteral("印刷"),
        reason + QStringLiteral("\n\nプリンターの設定を確かめてから、もう一度「印刷」を押してください。\n"
                                "代わりに、同じページを PDF ファイルとして保存できます。保存しますか？"),
        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Save);
    if (answer != QMessageBox::Save) {
        return PrintOutcome::NotPrinted;
    }
    const QString fileName = QFileDialog::getSaveFileName(window, QStringLiteral("PDF ファイルとして保存"),
                                                          QStringLiteral("外角.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (fileName.isEmpty()) {
        return PrintOutcome::NotPrinted;
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(fileName);
    if (!RenderWindowOnPage(window, pdf)) {
        QMessageBox::critical(window, QStringLiteral("印刷"),
                              QStringLiteral("PDF ファイルを書き込めませんでした。保存先を変えて、もう一度お試しください。"));
        return PrintOutcome::NotPrinted;
    }
    return PrintOutcome::SavedAsPdf;
}

}  // namespace

PrintOutcome PrintWindowToDefaultPrinter(QWidget* window) {
    // With no printer known, Qt would quietly switch to PDF output with no file name and fail later.
    if (QPrinterInfo::availablePrinterNames().isEmpty() || QPrinterInfo::defaultPrinter().isNull()) {
        return OfferPdf(window, QStringLiteral("印刷できませんでした。使えるプリンターが見つかりません。"));
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        return OfferPdf(window, QStringLiteral("印刷できませんでした。プリンターを使う準備ができていません。"));
    }
    if (!RenderWindowOnPage(window, printer)) {
        return OfferPdf(window, QStringLiteral("印刷できませんでした。プリンターがページを受け付けませんでした。"));
    }
    return PrintOutcome::Printed;
}

}  // namespace ui
