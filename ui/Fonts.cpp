#include "ui/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

namespace ui {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

void InstallInterfaceFonts() {
    QFont::insertSubstitutions(kGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(kMincho, {QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")});
    QFont::insertSubstitutions(QStringLiteral("MS PMincho"), {QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")});
    QFont defaultFont(kGothic);
    defaultFont.setPointSizeF(9.0);
    QApplication::setFont(defaultFont);
}

void InstallJapaneseTranslations() {
    static bool installed = false;
    if (installed || QCoreApplication::instance() == nullptr) {
        return;
    }
    installed = true;
    // qtbase holds every standard dialog and button text the window uses (Debian's
    // qt6-translations-l10n); the meta catalogue qt_ja would only pull it in again with others.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("exterior-angles"));
    // No application display name: on X11 and Wayland Qt appends it to every window title, and the
    // main window's title must read exactly as it sets it.
    QApplication::setDesktopFileName(QStringLiteral("exterior-angles"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    InstallInterfaceFonts();
    InstallJapaneseTranslations();
}

}  // namespace ui
