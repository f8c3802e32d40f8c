#pragma once
// The interface's language: Japanese, the design's, or English. The texts in the code are the
// Japanese ones; English comes from the built-in catalogue (ui/translations/exterior_angles_en.ts).

#include <QString>

namespace ui {

enum class Language { Japanese, English };

// English for a locale or language tag that names English ("en", "en_US.UTF-8", "en-GB",
// "en_GB@euro"); Japanese for every other one and for none ("C", "C.UTF-8", "POSIX", "ja_JP", "de_DE").
Language interfaceLanguage(const QString& localeName);

// The locale the desktop asks for messages, as gettext reads it: the first set of LC_ALL,
// LC_MESSAGES and LANG, and then LANGUAGE's first entry, if set, unless that locale is C or POSIX.
// In the browser: navigator.language, the browser's first preferred language.
QString environmentLocaleName();

Language currentLanguage();

// Installs or removes the English catalogue (and Qt's own Japanese one for its dialogs); Qt tells
// every widget with a QEvent::LanguageChange. Needs the application object.
void setInterfaceLanguage(Language language);

}  // namespace ui
