#include "ui/browser/WebServices.h"

#include "ui/print/PagePainting.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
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

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>

namespace ui {

namespace {

WebServices* gServices = nullptr;
int gSubsetGothic = -1;  // the font database's id of the cut gothic face, until the whole one is in
bool gWholeGothic = false;
bool gFaceRequested = false;
// The copies the browser has not yet answered, by number.
std::map<int, std::function<void(const QString&)>> gCopies;
int gLastCopy = 0;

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
    // iPadOS opens its on-screen keyboard only for a focus given while the tap that asked for the
    // box is being handled. Qt's wasm platform hands a tap's pointer events to the widgets at once,
    // inside the browser's dispatch of them, so this still runs there: the field takes Qt's focus
    // and Qt's input element, named as the field, the browser's, before this returns. Qt focused
    // that element already as the box opened, unnamed: it takes the focus again, so that a reader
    // says the name.
    QLineEdit* field = box->findChild<QLineEdit*>();
    if (field != nullptr) {
        field->setFocus(Qt::OtherFocusReason);
    }
    QAccessibleInterface* iface = field != nullptr ? QAccessible::queryAccessibleInterface(field) : nullptr;
    const QString name = iface != nullptr ? iface->text(QAccessible::Name) : QString();
    emscripten::val input = page().call<emscripten::val>("textBox", true, name.toStdString());
    if (!input.isNull()) {
        input.call<void>("blur");
        input.call<void>("focus");
    }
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
    // A copy the browser has yet to answer ends with the program: its answer, when it comes, would
    // otherwise open a notice no one sees and say it after the program has said that it ends.
    gCopies.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    page().call<void>("programEnded");
    QCoreApplication::exit(0);
}

bool WebServices::readerMayListen() const {
    return QAccessible::isActive() || page()["state"]["screenReader"].as<bool>();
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

// Written by the page itself (Qt's own write keeps its answer to itself), as a PNG, inside the
// gesture that asked for it, which some browsers require; the answer comes when the browser's does.
void WebServices::copyImage(const QImage& image, std::function<void(const QString& refusal)> done) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const int copy = ++gLastCopy;
    gCopies.emplace(copy, std::move(done));
    page().call<void>("copyPicture",
                      emscripten::val(emscripten::typed_memory_view(
                          png.size(), reinterpret_cast<const unsigned char*>(png.constData()))),
                      copy);
}

void WebServices::copied(int copy, bool written) {
    const auto waiting = gCopies.find(copy);
    if (waiting == gCopies.end()) {
        return;
    }
    const auto done = std::move(waiting->second);
    gCopies.erase(waiting);
    done(written ? QString()
                 : text(QT_TRANSLATE_NOOP("ui::WebServices",
                                          "ブラウザーがクリップボードへの書き込みを許可しなかったため、"
                                          "コピーできませんでした。")));
}

}  // namespace ui

namespace {

void faceFailed() { ui::WebServices::faceFailed(); }

void copied(int copy, bool written) { ui::WebServices::copied(copy, written); }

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
    emscripten::function("exteriorAnglesCopied", &copied);
}
