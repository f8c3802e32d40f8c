/*
 * Carries out the desktop's text prompts, printing, notices and program exit. Prompts block in a
 * modal dialog and pass their answer to a callback, while printing goes to an owned helper or, in
 * a build without print support, ends in a notice.
 */
#include "ui/desktop/DesktopServices.h"

#ifdef EXTERIOR_ANGLES_PRINT_SUPPORT
#include "ui/print/WindowPrinting.h"
#endif

#include <QApplication>
#include <QInputDialog>

namespace ui {

std::unique_ptr<PlatformServices> platformServices() { return std::make_unique<DesktopServices>(); }

#ifdef EXTERIOR_ANGLES_PRINT_SUPPORT
DesktopServices::DesktopServices() : printing_(std::make_unique<WindowPrinting>()) {}
#else
DesktopServices::DesktopServices() = default;
#endif

// Defined here because the header only declares WindowPrinting, and unique_ptr needs the complete
// type to delete it.
DesktopServices::~DesktopServices() = default;

QString DesktopServices::inputBox(QWidget* owner, const QString& prompt, const QString& title) {
    QInputDialog dialog(owner);
    setUpInputBox(dialog, prompt, title);
    if (dialog.exec() != QDialog::Accepted) {
        // A cancelled box and an accepted empty text both give an empty string, so callers cannot
        // tell them apart by isEmpty().
        return QString();
    }
    return dialog.textValue();
}

void DesktopServices::askText(QWidget* owner, const QString& prompt, const QString& title,
                              std::function<void(const QString&)> answered) {
    // The callback runs before askText returns, also after a cancel.
    answered(inputBox(owner, prompt, title));
}

#ifdef EXTERIOR_ANGLES_PRINT_SUPPORT
PrintOutcome DesktopServices::printWindow(QWidget* window) { return printing_->printWindow(window); }
#else
PrintOutcome DesktopServices::printWindow(QWidget* window) {
    // Built without Qt PrintSupport: the press is answered, not lost.
    showNotice(window, QCoreApplication::translate("ui::Printing", "印刷"),
               QCoreApplication::translate("ui::Printing", "このプログラムは印刷できないように作られています。"));
    return PrintOutcome::NotPrinted;
}
#endif

void DesktopServices::endProgram() { QCoreApplication::exit(0); }

void DesktopServices::showNotice(QWidget* owner, const QString& title, const QString& text) {
    showNoticeBox(owner, title, text);
}

}  // namespace ui
