/*
 * Loads Qt's Russian catalog and installs it into the application, which is the translator's
 * parent.
 */
#include "app/launch/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelm {

QTranslator* installQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QString::fromLatin1(kQtTranslationCatalog),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // A translator that failed to load or install is deleted at once instead of staying on the
        // application.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace kelm
