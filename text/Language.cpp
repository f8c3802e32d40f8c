/*
 * Settles whether the interface speaks Japanese or English and swaps Qt's translators to match.
 * The locale is read from the environment, or from the browser in a WebAssembly build, and its
 * name is reduced to one of two languages. A switch records the choice in gLanguage, then takes
 * one translator out and puts the other in. Both translators are loaded once, at the first switch,
 * and kept for later ones.
 */
#include "text/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#ifdef Q_OS_WASM
#include <emscripten/val.h>
#endif

namespace ui {

namespace {

Language gLanguage = Language::Japanese;

// Loaded on the first call and parented to the application object, which must therefore exist by
// then. A failed load only warns: the empty translator is still returned, and lookups fall back to
// the Japanese source texts.
QTranslator* englishCatalogue() {
    static QTranslator* translator = [] {
        auto* catalogue = new QTranslator(QCoreApplication::instance());
        if (!catalogue->load(QStringLiteral(":/i18n/exterior_angles_en.qm"))) {
            qWarning("exterior-angles: the English catalogue is missing from the program");
        }
        return catalogue;
    }();
    return translator;
}

// Qt's own dialogs and buttons in Japanese (Debian's qt6-translations-l10n).
QTranslator* qtJapanese() {
    static QTranslator* translator = [] {
        auto* catalogue = new QTranslator(QCoreApplication::instance());
        // A program without Qt's translations installed beside it (the web page's) carries them in.
        if (!catalogue->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            !catalogue->load(QStringLiteral("qtbase_ja"), QStringLiteral(":/i18n"))) {
            // The null is kept in the static, so a failed load is not tried again, and
            // setInterfaceLanguage skips a null translator.
            delete catalogue;
            return static_cast<QTranslator*>(nullptr);
        }
        return catalogue;
    }();
    return translator;
}

}  // namespace

Language interfaceLanguage(const QString& localeName) {
    const QString name = localeName.trimmed();
    if (!name.startsWith(QLatin1String("en"), Qt::CaseInsensitive)) {
        return Language::Japanese;
    }
    if (name.size() == 2) {
        return Language::English;
    }
    // A name that starts with "en" and is not two long has a third character, so at(2) is in
    // range. It must be a separator: "en-GB" passes, while a three-letter code such as "enm" stays
    // Japanese.
    const QChar next = name.at(2);
    return next == QLatin1Char('_') || next == QLatin1Char('-') || next == QLatin1Char('.') || next == QLatin1Char('@')
               ? Language::English
               : Language::Japanese;
}

QString environmentLocaleName() {
#ifdef Q_OS_WASM
    // In the browser the language is the browser's own (its first preferred language), which
    // the page follows as a desktop follows its locale.
    const emscripten::val language = emscripten::val::global("navigator")["language"];
    return language.isString() ? QString::fromStdString(language.as<std::string>()) : QString();
#else
    QString locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to nothing counts as unset, and locale ends up empty when all three are.
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty()) {
            break;
        }
    }
    const bool plain = locale.isEmpty() || locale == QLatin1String("C") || locale.startsWith(QLatin1String("C.")) ||
                       locale == QLatin1String("POSIX");
    const QString languages = qEnvironmentVariable("LANGUAGE");
    if (!plain && !languages.isEmpty()) {
        // With LANG=ja_JP.UTF-8 and LANGUAGE=en:ja this gives "en". An empty first entry, as in
        // ":en", leaves the locale standing.
        const QString first = languages.section(QLatin1Char(':'), 0, 0);
        if (!first.isEmpty()) {
            return first;
        }
    }
    return locale;
#endif
}

Language currentLanguage() { return gLanguage; }

void setInterfaceLanguage(Language language) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    // gLanguage starts as Japanese with no translator installed, so without this flag a first call
    // asking for Japanese would return before installing Qt's Japanese texts.
    static bool installed = false;
    if (installed && language == gLanguage) {
        return;
    }
    installed = true;
    // Set before the translators change, because each change sends LanguageChange, and code that
    // rebuilds its texts then asks currentLanguage().
    gLanguage = language;
    QTranslator* const japanese = qtJapanese();
    QTranslator* const english = englishCatalogue();
    QTranslator* const leaving = language == Language::English ? japanese : english;
    QTranslator* const coming = language == Language::English ? english : japanese;
    if (leaving != nullptr) {
        QCoreApplication::removeTranslator(leaving);
    }
    if (coming != nullptr) {
        QCoreApplication::installTranslator(coming);
    }
}

}  // namespace ui
