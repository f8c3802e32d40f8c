#pragma once
// Printing the whole window on one landscape page of the system's default printer, and what the
// user is told and offered when the page cannot go out.

#include "platform/PrintService.h"
#include "ui/print/PagePainting.h"
#include "ui/services/PlatformServices.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace ui {

// renderWindowOnPage onto one page of `printer`, at its resolution; false also when the printer
// reports an error.
bool renderWindowOnPage(QWidget* window, QPrinter& printer);

// Writes one landscape page showing `window` into the PDF file `fileName` with writeWholeFile: a file
// system that is full or read-only leaves no empty or partial file behind and any old file as it
// was. False with `error` set to the cause when the file could not be written.
bool saveWindowAsPdf(QWidget* window, const QString& fileName, QString* error);

// How the print path speaks to the user when a page cannot go out. Each member may be left empty:
// an empty `offerPdf` declines, an empty `choosePdfFile` cancels, an empty `tell` says nothing, so a
// partly answered set never opens a box that waits for a person.
struct PrintDialogs {
    // Shows `message` (what happened and what to do) and asks whether to save the page as a PDF
    // file instead; true to save.
    std::function<bool(QWidget* window, const QString& message)> offerPdf;
    // The PDF file to write the page into; "" when the user cancels.
    std::function<QString(QWidget* window)> choosePdfFile;
    // Reports a failure after which nothing more is offered, or a page that waits at the printer.
    std::function<void(QWidget* window, const QString& message)> tell;
};

// Message boxes and the save dialog, in Japanese. The boxes show their messages as plain text, so a
// file or printer name in them is shown as it is spelled.
PrintDialogs desktopPrintDialogs();

class WindowPrinting {
public:
    explicit WindowPrinting(PrintDialogs dialogs = desktopPrintDialogs());

    // Sends the page to this PDF file instead of the default printer; "" restores the printer.
    // Lets a test catch the page exactly as the print path lays it out.
    void setOutputFile(const QString& pdfFile) { outputFile_ = pdfFile; }

    // One landscape page showing `window` to the default printer. Printed only once the print
    // service has taken the job; Queued when it took it for a paused printer (the user is told);
    // otherwise the user is told why and offered a PDF file. The print service is asked off the
    // window's thread, with a time limit, while the window shows that printing is under way.
    PrintOutcome printWindow(QWidget* window);

private:
    PrintOutcome offerPdf(QWidget* window, const QString& what);

    PrintOutcome printOnDefault(QWidget* window);

    PrintDialogs dialogs_;
    QString outputFile_;
};

}  // namespace ui
