#pragma once
// The services of the main window in a web page (Qt for WebAssembly). The page's script
// (web/page.js) does what the browser has to: the whole Japanese face fetched while the name box is
// open; the page that says the program has ended.

#include "ui/services/PlatformServices.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

class QInputDialog;

namespace ui {

class WebServices : public PlatformServices {
public:
    WebServices();
    ~WebServices() override;

    // The desktop's box, opened window-modal; Qt's own input element takes what is typed or
    // composed into it. While the box is open the whole gothic face is fetched: the answer is
    // handed on once it is in, so that any name shows and prints in it.
    void askText(QWidget* owner, const QString& prompt, const QString& title,
                 std::function<void(const QString&)> answered) override;
    // One landscape A4 page showing `window`, written by QPdfWriter and handed to the browser as a
    // download ("多角形の外角.pdf"), to open and print or keep. HandedOver once the browser has it;
    // NotPrinted (with a notice) when the page could not be written.
    PrintOutcome printWindow(QWidget* window) override;
    // Closes the windows, has the page say that the program has ended (with a button that starts
    // it again) and ends the application's event loop.
    void endProgram() override;
    // The page has switched Qt's elements for screen readers on (it does at every start unless told
    // not to). Qt's platform gives the browser those elements without ever counting its
    // accessibility as on.
    bool readerMayListen() const override;
    void showNotice(QWidget* owner, const QString& title, const QString& text) override;
    // A download of the file under the suggested name, the browser's picker, the page's clipboard.
    SaveOutcome saveFile(QWidget* owner, const QString& title, const QString& suggestedPath, const QString& filter,
                         const QByteArray& contents, QString* error) override;
    void openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                  const OpenedFile& opened) override;
    void copyImage(const QImage& image, std::function<void(const QString& refusal)> done) override;

    // The page's calls into the program (web/page.js, through the module's exported functions).
    static void faceArrived(const QByteArray& face);
    static void faceFailed();
    // The browser's answer to copy number `copy`: whether the clipboard now holds it.
    static void copied(int copy, bool written);

private:
    void finishWhenFaceIsIn();

    QPointer<QInputDialog> box_;
    std::function<void(const QString&)> answered_;
    QString answer_;
    bool answerPending_ = false;
};

// Registers the interface's faces built into the program (cut to the characters the interface
// shows, so that the first paint does not wait for whole faces) with the font database. Call after
// the application object exists and before ui::prepareApplication.
void registerBundledFaces();

}  // namespace ui
