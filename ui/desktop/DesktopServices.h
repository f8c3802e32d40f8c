#pragma once
// The services of the main window on a desktop.

#include "ui/services/PlatformServices.h"

#include <memory>

namespace ui {

class WindowPrinting;

// The real services: QInputDialog, the system's default printer (CUPS through Qt PrintSupport; a
// build without print support says that it cannot print), and the application's event loop.
class DesktopServices : public PlatformServices {
public:
    DesktopServices();
    ~DesktopServices() override;
    // The modal box (setUpInputBox); returns the typed text, "" when cancelled.
    QString inputBox(QWidget* owner, const QString& prompt, const QString& title);
    void askText(QWidget* owner, const QString& prompt, const QString& title,
                 std::function<void(const QString&)> answered) override;
    PrintOutcome printWindow(QWidget* window) override;
    // Leaves every event loop; the program's main returns 0.
    void endProgram() override;
    // A non-modal QMessageBox, deleted when closed.
    void showNotice(QWidget* owner, const QString& title, const QString& text) override;
    // Qt's own file dialogs (in Japanese), then writeWholeFile and readWholeFile.
    SaveOutcome saveFile(QWidget* owner, const QString& title, const QString& suggestedPath, const QString& filter,
                         const QByteArray& contents, QString* error) override;
    void openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                  const OpenedFile& opened) override;
    // The application's clipboard.
    bool dialogsTakeTheKeyboard() const override { return true; }
    void copyImage(const QImage& image, std::function<void(const QString& refusal)> done) override;

private:
#ifdef EXTERIOR_ANGLES_PRINT_SUPPORT
    std::unique_ptr<WindowPrinting> printing_;
#endif
};

}  // namespace ui
