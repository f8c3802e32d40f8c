#include "ui/browser/WebServices.h"

#include "ui/print/PagePainting.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QTimer>

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace ui {

namespace {

WebServices* gServices = nullptr;
int gSubsetGothic = -1;  // the font database's id of the cut gothic face, until the whole one is in
bool gWholeGothic = false;
bool gFaceRequested = false;

const QString kPdfName = QStringLiteral("多角形の外角.pdf");

// A text of the page's services in the interface's language.
QString text(const char* japanese) { return QCoreApplication::translate("ui::WebServices", japanese); }

emscripten::val page() { return emscripten::val::global("exteriorAngles"); }

// Loads `face` into the font database in place of the cut gothic face, under the same family, so
// that every widget now finds every character in it.
void takeWholeGothic(const QByteArray& face) {
    const int id = QFontDatabase::addApplicationFontFromData(face);
    if (id < 0) {
        return;
    }
    if (gSubsetGothic >= 0) {
        QFontDatabase::removeApplicationFont(gSubsetGothic);
        gSubsetGothic = -1;
    }
    gWholeGothic = true;
}

}  // namespace

void registerBundledFaces() {
    for (const char* name : {":/fonts/ipagp.ttf", ":/fonts/ipamp.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(name));
        if (QLatin1String(name) == QLatin1String(":/fonts/ipagp.ttf")) {
            gSubsetGothic = id;
        }
    }
}

std::unique_ptr<PlatformServices> platformServices() { return std::make_unique<WebServices>(); }

WebServices::WebServices() { gServices = this; }

WebServices::~WebServices() {
    if (gServices == this) {
        gServices = nullptr;
    }
}

void WebServices::askText(QWidget* owner, const QString& prompt, const QString& title,
                          std::function<void(const QString&)> answered) {
    if (box_ != nullptr) {
        return;  // one box at a time
    }
    if (!gWholeGothic && !gFaceRequested) {
        gFaceRequested = true;
        page().call<void>("fetchWholeFace");
    }
    answered_ = std::move(answered);
    answerPending_ = false;
    auto* box = new QInputDialog(owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    setUpInputBox(*box, prompt, title);
    box_ = box;
    QObject::connect(box, &QDialog::finished, box, [this, box](int result) {
        page().call<void>("textBox", false, std::string());
        answer_ = result == QDialog::Accepted ? box->textValue() : QString();
        answerPending_ = true;
        finishWhenFaceIsIn();
    });
    box->open();
    // The page hands the browser's focus to Qt's input element, named as the field.
    QTimer::singleShot(0, box, [box] {
        QLineEdit* field = box->findChild<QLineEdit*>();
        if (field != nullptr) {
            field->clearFocus();
            field->setFocus(Qt::OtherFocusReason);
        }
        QAccessibleInterface* iface = field != nullptr ? QAccessible::queryAccessibleInterface(field) : nullptr;
        const QString name = iface != nullptr ? iface->text(QAccessible::Name) : QString();
        page().call<void>("textBox", true, name.toStdString());
    });
}

void WebServices::finishWhenFaceIsIn() {
    if (!answerPending_) {
        return;
    }
    // A name that was given waits for the whole face; a cancelled box does not.
    if (!answer_.isEmpty() && !gWholeGothic && gFaceRequested) {
        return;
    }
    answerPending_ = false;
    auto answered = std::move(answered_);
    answered_ = nullptr;
    if (answered) {
        answered(answer_);
    }
}

void WebServices::faceArrived(const QByteArray& face) {
    takeWholeGothic(face);
    gFaceRequested = false;
    if (gServices != nullptr) {
        gServices->finishWhenFaceIsIn();
    }
}

void WebServices::faceFailed() {
    gFaceRequested = false;
    if (gServices != nullptr) {
        const bool waiting = gServices->answerPending_ && !gServices->answer_.isEmpty();
        gServices->finishWhenFaceIsIn();
        if (waiting) {
            gServices->showNotice(QApplication::activeWindow(), text(QT_TRANSLATE_NOOP("ui::WebServices", "印刷")),
                                  text(QT_TRANSLATE_NOOP("ui::WebServices",
                                                         "名前の文字のフォントを読み込めませんでした。"
                                                         "名前の一部の文字が正しく表示されないことがあります。")));
        }
    }
}

PrintOutcome WebServices::printWindow(QWidget* window) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bool rendered = false;
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("多角形の外角"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        rendered = renderWindowOnPage(window, writer, writer.resolution());
    }
    if (!rendered || pdf.data().isEmpty()) {
        showNotice(window, text(QT_TRANSLATE_NOOP("ui::WebServices", "印刷")),
                   text(QT_TRANSLATE_NOOP("ui::WebServices", "印刷するページを作れませんでした。")));
        return PrintOutcome::NotPrinted;
    }
    QFileDialog::saveFileContent(pdf.data(), kPdfName);
    showNotice(window, text(QT_TRANSLATE_NOOP("ui::WebServices", "印刷")),
               text(QT_TRANSLATE_NOOP("ui::WebServices",
                                      "印刷するページを PDF ファイル「%1」にして、ブラウザーに渡しました。"
                                      "ダウンロードされたファイルを開いて印刷してください。"))
                   .arg(kPdfName));
    return PrintOutcome::HandedOver;
}

void WebServices::endProgram() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    page().call<void>("programEnded");
    QCoreApplication::exit(0);
}

void WebServices::showNotice(QWidget* owner, const QString& title, const QString& text) {
    showNoticeBox(owner, title, text);
}

SaveOutcome WebServices::saveFile(QWidget* /*owner*/, const QString& /*title*/, const QString& suggestedPath,
                                  const QString& /*filter*/, const QByteArray& contents, QString* /*error*/) {
    // The browser's download is the page's only way to a file: it keeps the whole file or none.
    QFileDialog::saveFileContent(contents, QFileInfo(suggestedPath).fileName());
    return SaveOutcome::Saved;
}

void WebServices::openFile(QWidget* /*owner*/, const QString& /*title*/, const QString& /*folder*/,
                           const QString& filter, const OpenedFile& opened) {
    // The browser's file picker; its answer comes after this returns, and none when it is cancelled.
    QFileDialog::getOpenFileContent(filter, [opened](const QString& name, const QByteArray& contents) {
        if (name.isEmpty()) {
            return;
        }
        opened(name, contents.size() > kMaxOpenedFileBytes ? QByteArray() : contents);
    });
}

void WebServices::copyImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

}  // namespace ui

namespace {

void faceFailed() { ui::WebServices::faceFailed(); }

// The whole face as the page fetched it: a Uint8Array, copied into the program's memory at once.
void faceArrived(emscripten::val bytes) {
    const unsigned length = bytes["length"].as<unsigned>();
    QByteArray face(static_cast<qsizetype>(length), Qt::Uninitialized);
    emscripten::val memory(emscripten::typed_memory_view(length, reinterpret_cast<unsigned char*>(face.data())));
    memory.call<void>("set", bytes);
    ui::WebServices::faceArrived(face);
}

}  // namespace

EMSCRIPTEN_BINDINGS(exterior_angles_page) {
    emscripten::function("exteriorAnglesFaceArrived", &faceArrived);
    emscripten::function("exteriorAnglesFaceFailed", &faceFailed);
}
