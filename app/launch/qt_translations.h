#pragma once
// Qt's own texts in Russian: the buttons of standard button boxes
// ("Отмена", "Закрыть"), the file, colour and print dialogs. They come from
// Qt's translation catalogs (Debian package qt6-translations-l10n); without
// them Qt speaks English, which is all this costs when they are missing.

class QCoreApplication;
class QTranslator;

namespace kelm {

// The catalog's base name in Qt's translation directory.
inline constexpr const char* kQtTranslationCatalog = "qtbase_ru";

// Loads qtbase_ru from QLibraryInfo::path(QLibraryInfo::TranslationsPath)
// and installs it into the application, which owns it. Nullptr when the
// catalog cannot be loaded.
QTranslator* installQtTranslations(QCoreApplication& application);

}  // namespace kelm
