#include "ui/window/Fonts.h"

#include "text/Language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

namespace ui {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

namespace {

// The installed faces that stand in for each interface font, in order of preference.
QStringList gothicFaces() { return {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")}; }
QStringList minchoFaces() { return {QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")}; }

// The first of `faces` that is really installed, by that name; empty when none is. A face answers
// to each of its family names, but fontconfig lists it by the one in the desktop's language: on a
// Japanese desktop IPA's gothic is listed as "IPA Pゴシック", and "IPAPGothic" is only another name
// of it. QFontDatabase::hasFamily resolves such names to the listed family, and a name that
// resolves to no listed family (a face that is not installed) is not taken.
QString installedFace(const QStringList& faces) {
    for (const QString& face : faces) {
        if (QFontDatabase::hasFamily(face)) {
            return face;
        }
    }
    return {};
}

bool anyInstalled(const QStringList& faces) { return !installedFace(faces).isEmpty(); }

}  // namespace

QString interfaceFamily(const QString& design) {
    // Named by a name the installed face answers to, in any locale, a face is found at once; the
    // design's name would first send the font database through a failed match and fontconfig's
    // search for fallbacks before the substitutions reach the same face.
    static const QString gothic = installedFace(gothicFaces());
    static const QString mincho = installedFace(minchoFaces());
    const QString& installed = design == kMincho ? mincho : design == kGothic ? gothic : design;
    return installed.isEmpty() ? design : installed;
}

void installInterfaceFonts() {
    QFont::insertSubstitutions(kGothic, gothicFaces());
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), gothicFaces());
    QFont::insertSubstitutions(kMincho, minchoFaces());
    QFont::insertSubstitutions(QStringLiteral("MS PMincho"), minchoFaces());
    QFont defaultFont(interfaceFamily(kGothic));
    defaultFont.setPointSizeF(9.0);
    QApplication::setFont(defaultFont);
}

void installTranslations() {
    // Qt's own texts follow the interface's language: Japanese (qtbase holds every standard dialog
    // and button text the window uses, Debian's qt6-translations-l10n), or English.
    setInterfaceLanguage(interfaceLanguage(environmentLocaleName()));
}

QStringList missingJapaneseFontPackages() {
    QStringList packages;
    if (!anyInstalled(gothicFaces())) {
        packages << QStringLiteral("fonts-ipafont-gothic");
    }
    if (!anyInstalled(minchoFaces())) {
        packages << QStringLiteral("fonts-ipafont-mincho");
    }
    return packages;
}

QString missingFontsTitle() { return QCoreApplication::translate("ui::Fonts", "日本語フォントがありません"); }

QString missingFontsText(const QString& install) {
    return QCoreApplication::translate("ui::Fonts",
                                       "日本語のゴシック体または明朝体のフォントが見つからないため、"
                                       "文字が正しい大きさや形で表示されません。\n\n"
                                       "次のコマンドでインストールしてから、もう一度起動してください。\n\n") +
           install;
}

void prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("exterior-angles"));
    // No application display name: on X11 and Wayland Qt appends it to every window title, and the
    // main window's title must read exactly as it sets it.
    QApplication::setDesktopFileName(QStringLiteral("exterior-angles"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installInterfaceFonts();
    installTranslations();
    // The window's controls stand where the design puts them, read from left to right. A
    // translation that asks for right to left (its QT_LAYOUT_DIRECTION) does not mirror them:
    // a direction set explicitly is kept when the language changes.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace ui
