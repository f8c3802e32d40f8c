#pragma once
// The interface names two Japanese fonts that no Linux system has under these names; map them to
// Debian's IPA fonts, then to Noto CJK, so that sizes given in points look as designed.

#include <QString>
#include <QStringList>

namespace ui {

extern const QString kGothic;  // "ＭＳ Ｐゴシック"
extern const QString kMincho;  // "ＭＳ Ｐ明朝"

// The installed family that stands in for the interface font `design` (kGothic or kMincho), by its
// English family name ("IPAPGothic"), which finds it at once whatever the locale lists it as;
// `design` itself when none of its stand-ins is installed (any other
// name is given back as it is). Needs the application object.
QString interfaceFamily(const QString& design);

// Installs the substitutions and makes the proportional gothic at 9 pt the application's default
// font, as a Japanese desktop has it. Call once after the application object exists.
void installInterfaceFonts();

// Sets the interface's language from the desktop's (text/Language.h): Qt's own Japanese translations,
// so that standard dialogs (the input box's buttons, message boxes, file dialogs) speak Japanese, or
// the English catalogue. Safe to call more than once; missing files change nothing.
void installTranslations();

// The Debian packages that would give the interface a Japanese face where none of the faces that
// stand in for one of its two fonts is installed (fonts-ipafont-gothic for the gothic,
// fonts-ipafont-mincho for the mincho); empty when both have one. Needs the application object.
QStringList missingJapaneseFontPackages();

// The notice of missing Japanese fonts, in the interface's language; `install` is the command that
// installs them.
QString missingFontsTitle();
QString missingFontsText(const QString& install);

// Everything the program sets up on its application object before the main window exists: its
// names, the Fusion style, the interface fonts and the translations, and a left-to-right layout
// whatever a translation asks for. The program, its tests and its benchmarks all start this way.
void prepareApplication();

}  // namespace ui
