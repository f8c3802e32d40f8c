#pragma once
// The services the main window asks of its platform besides drawing: the text-input box, the
// printer, the end of the program and a notice that does not stop the program. The window reaches them through this
// interface so that tests can answer the box and catch the page without a person or a printer.

#include "platform/WholeFiles.h"
#include "text/NameLine.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QImage;
class QInputDialog;
class QWidget;

namespace ui {

enum class SaveOutcome {
    Saved,      // every byte is in the file
    Cancelled,  // the user chose no file
    Failed,     // the write failed; nothing of it is left (the error says why)
};

// Hands the name and the contents of the file the user chose to open.
using OpenedFile = std::function<void(const QString& name, const QByteArray& contents)>;

enum class PrintOutcome {
    Printed,     // the page went to the printer
    Queued,      // the print service took the page, but holds it: the printer is paused
    SavedAsPdf,  // no printer could take it; the user saved it as a PDF file instead
    HandedOver,  // a browser has the page as a PDF file, to print or save as it allows
    NotPrinted,  // nothing went out (the user was told why)
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // A text-input box with the prompt and title, its answer ("" when cancelled) handed to
    // `answered`. A carriage return in the prompt starts a new line. A desktop's box is modal and
    // answers before this returns; a browser has no nested event loop, so its box answers later.
    virtual void askText(QWidget* owner, const QString& prompt, const QString& title,
                         std::function<void(const QString&)> answered) = 0;

    // One landscape page showing `window` as it is on the screen, to the default printer.
    virtual PrintOutcome printWindow(QWidget* window) = 0;

    // Ends the program at once.
    virtual void endProgram() = 0;
    // Whether a screen reader may be listening: Qt's accessibility is on.
    virtual bool readerMayListen() const;

    // A warning box over `owner` that returns at once: the window stays usable while it is open.
    virtual void showNotice(QWidget* owner, const QString& title, const QString& text) = 0;

    // Asks where to keep `contents` (a save dialog with `title`, starting at `suggestedPath`, with
    // the name filter `filter`) and writes it there, whole or not at all; `error` tells why not.
    virtual SaveOutcome saveFile(QWidget* owner, const QString& title, const QString& suggestedPath,
                                 const QString& filter, const QByteArray& contents, QString* error) = 0;
    // Asks for a file to open (an open dialog with `title`, starting in `folder`, with `filter`)
    // and hands it to `opened`, at most kMaxOpenedFileBytes of it (more is handed on empty, with
    // the name); nothing when cancelled. `opened` may run after this returns (a browser's picker).
    virtual void openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                          const OpenedFile& opened) = 0;
    // Whether the file dialogs and the PDF file's are windows of their own, which take the keyboard
    // from the main window while they are open (a desktop's), or the browser's own (a page's).
    virtual bool dialogsTakeTheKeyboard() const { return false; }
    // Puts the image on the clipboard, then tells `done` why it is not there: an empty text when it
    // is. A browser may refuse the write, and answers after this returns.
    virtual void copyImage(const QImage& image, std::function<void(const QString& refusal)> done) = 0;
};

// The services of the platform the program is built for: the desktop's (ui/desktop/DesktopServices.h)
// or a web page's (ui/browser/WebServices.h), whichever side the program links.
std::unique_ptr<PlatformServices> platformServices();

// Sets `dialog` up as the text-input box: its title, the prompt (its line breaks and ampersands as
// written) with the longest answer it takes, and an empty field that stops there.
void setUpInputBox(QInputDialog& dialog, const QString& prompt, const QString& title);

// A non-modal warning box over `owner`, plain text, deleted when closed.
void showNoticeBox(QWidget* owner, const QString& title, const QString& text);

}  // namespace ui
