/*
 * Installs the two font files as application fonts and keeps their ids in one process-wide record.
 * That record lets a reinstall replace a font instead of adding it twice, and the family queries
 * read what is installed now. The text font's families are also bound to the default text face
 * name through Qt's font substitution.
 */
#include "app/launch/program_fonts.h"

#include <QFont>
#include <QFontDatabase>

#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// Qt's addApplicationFont returns -1 on failure, so a failed install and no install share one
// state.
constexpr int kNotInstalled = -1;

struct InstalledFonts {
    int symbolFontId = kNotInstalled;
    int textFontId = kNotInstalled;
};

InstalledFonts& installed()
{
    // A function-local static, created on first use and kept until the process ends.
    static InstalledFonts fonts;
    return fonts;
}

void removeFont(int& id)
{
    if (id != kNotInstalled) {
        QFontDatabase::removeApplicationFont(id);
        id = kNotInstalled;
    }
}

void installFont(const char* fileName, int& id)
{
    // Removing first means a second call leaves each font installed once.
    removeFont(id);
    id = QFontDatabase::addApplicationFont(QString::fromUtf8(fileName));
    if (id == kNotInstalled) {
        showWarning(fillUiText(uiText("NoF%s"), {fileName}));
    }
}

QStringList familiesOf(int id)
{
    return id == kNotInstalled ? QStringList() : QFontDatabase::applicationFontFamilies(id);
}

}  // namespace

void installProgramFonts()
{
    installFont(kSymbolFontFile, installed().symbolFontId);
    installFont(kTextFontFile, installed().textFontId);
    // The old substitution goes first, so a reinstall, or a text font that fails this time, leaves
    // no stale family behind the face name.
    QFont::removeSubstitutions(QString::fromUtf8(kDefaultTextFontFace));
    const QStringList textFamilies = familiesOf(installed().textFontId);
    if (!textFamilies.isEmpty()) {
        QFont::insertSubstitutions(QString::fromUtf8(kDefaultTextFontFace), textFamilies);
    }
}

void removeProgramFonts()
{
    QFont::removeSubstitutions(QString::fromUtf8(kDefaultTextFontFace));
    removeFont(installed().symbolFontId);
    removeFont(installed().textFontId);
}

QString symbolFontFamily()
{
    const QStringList families = familiesOf(installed().symbolFontId);
    // Without atm.ttf the symbols are drawn with a system family of that name, if the system has
    // one.
    return families.isEmpty() ? QString::fromUtf8(kFallbackSymbolFamily) : families.front();
}

QStringList textFontFamilies() { return familiesOf(installed().textFontId); }

}  // namespace kelm
