// kelm, the main program: prepares the working directory, runs the start-up
// steps and the event loop. Its one optional argument is a card database
// (".bod") to make current, as the desktop passes it.
//
// One environment variable serves the tests of the drawing and a look at the
// program where there is no screen: KELM_SCREENSHOT names a PNG file into
// which the main window is saved once start-up is done; the program then ends
// with status 0 (1 when the file cannot be written), without the close
// question. Such a run has no user: its messages go to standard error.

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "app/dialogs/database/database_dialogs.h"
#include "app/frame/main_window.h"
#include "app/frame/qt_platform.h"
#include "app/frame/qt_text.h"
#include "app/launch/qt_translations.h"
#include "app/launch/single_instance.h"
#include "app/launch/startup.h"
#include "app/launch/working_directory.h"
#include "astro/ephemeris.h"
#include "db/chart_cards.h"
#include "platform/messages.h"
#include "platform/shipped_data.h"

namespace {

// The working directory chosen, seeded from the program directory and made
// current; the fatal box when there is none to work in.
void enterWorkingDirectory()
{
    const auto directory = kelm::chooseWorkingDirectory(kelm::launcherEnvironment());
    if (!directory) {
        kelm::fatalError("Не задан рабочий каталог: нет ни KELMAR_HOME, ни XDG_DATA_HOME, ни HOME");
    }
    const std::filesystem::path dataDirectory =
        kelm::shippedDataDirectory(kelm::utf8(QCoreApplication::applicationDirPath()));
    const auto report = kelm::prepareWorkingDirectory(dataDirectory, *directory,
                                                      kelm::standardEphemerisDirectories());
    if (!report) {
        std::string message = kelm::kCannotOpenFile;
        message.replace(message.find("%s"), 2, directory->string());
        kelm::fatalError(message);
    }
    for (const std::string& failed : report->failedFiles) {
        kelm::journal("Kelmar: shipped file %s not copied into the working directory",
                      failed.c_str());
    }
}

void saveScreenshotAndQuit(kelm::MainWindow& frame, const QString& fileName)
{
    QCoreApplication::sendPostedEvents();
    const bool saved = frame.grab().save(fileName, "PNG");
    QCoreApplication::exit(saved ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (kelm::installQtTranslations(application) == nullptr) {
        // Qt's buttons and dialogs stay in English; the program works all the same.
        kelm::journal("Kelmar: Qt translations %s not found", kelm::kQtTranslationCatalog);
    }
    // The core formats and reads numbers with printf and strtod: the decimal
    // point stays '.', whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");

    const char* screenshot = std::getenv("KELM_SCREENSHOT");
    kelm::QtPlatform platform(screenshot != nullptr ? kelm::UserPresence::Absent
                                                    : kelm::userPresenceOfThisDisplay());
    kelm::installPlatform(&platform);
    enterWorkingDirectory();

    kelm::ProgramStartup startup(kelm::instanceLockPath());
    kelm::runStartup(startup);
    kelm::MainWindow& frame = *startup.mainWindow();
    // A card database handed by the desktop (a double-click on a ".bod" file)
    // becomes the current database, as if chosen with the open dialog.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments.at(1).endsWith(QStringLiteral(".bod"), Qt::CaseInsensitive)) {
        kelm::makeDatabaseCurrent(kelm::databaseBaseOfFile(kelm::utf8(QFileInfo(arguments.at(1)).absoluteFilePath())));
    }
    platform.setReportViewer([&frame](const kelm::ShownReport& report) { frame.showReport(report); });

    if (screenshot != nullptr) {
        const QString fileName = QString::fromLocal8Bit(screenshot);
        QTimer::singleShot(0, &frame, [&frame, fileName] { saveScreenshotAndQuit(frame, fileName); });
    }
    const int status = QApplication::exec();
    kelm::installPlatform(nullptr);
    return status;
}
