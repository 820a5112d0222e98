#pragma once
// The program's two font files, installed from the working directory for the
// time the program runs (application fonts: no other program sees them, and
// nothing stays installed after the process ends):
//   atm.ttf      the symbol font: signs, bodies, angles, lots and aspects.
//                It is a copy of Symbola; app/wheel/symbol_font_table.h
//                says which Unicode text draws each symbol.
//   daycour.ttf  the monospaced font of the text windows. Its own family
//                (DejaVu Sans Mono as shipped) is also registered under the
//                face name "Day New", the default text font face of the
//                settings, so that name finds this font.

#include <QString>
#include <QStringList>

namespace kelm {

inline constexpr const char* kSymbolFontFile = "atm.ttf";
inline constexpr const char* kTextFontFile = "daycour.ttf";
// The family the symbol glyphs are drawn with when atm.ttf is not installed:
// the system's own copy of Symbola, when there is one.
inline constexpr const char* kFallbackSymbolFamily = "Symbola";

// Installs both files; for each file that cannot be installed, the warning of
// the UI text "NoF%s" with the file name. A file installed before by this
// process is removed first, so installing twice leaves it installed once.
void installProgramFonts();

// Removes both fonts and the "Day New" name.
void removeProgramFonts();

// The family that draws the symbol glyphs: that of atm.ttf when installed.
QString symbolFontFamily();

// The families of daycour.ttf when installed; empty otherwise.
QStringList textFontFamilies();

}  // namespace kelm
