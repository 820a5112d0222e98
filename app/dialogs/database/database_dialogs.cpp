/*
 * Turns the main window's database command ids into dialogs, each of which asks the user and then
 * passes the answer to the database layer. Every file or directory choice goes through
 * `chooseFile`, which calls the chooser installed by `setFileChooser` if one is set and otherwise
 * a Qt dialog. An empty returned path means the user cancelled. Browsers run modally on the stack
 * and only after `reload()` succeeds. `chartOpenerOf` supplies the callback that turns a chart
 * built from a card into the frame's entry chart and a chart window.
 */
#include "app/dialogs/database/database_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "app/dialogs/common/line_input_dialog.h"
#include "app/dialogs/database/database_browser.h"
#include "app/dialogs/database/database_list_dialog.h"
#include "app/frame/qt_text.h"
#include "app/frame/shell_state.h"
#include "app/frame/window_host.h"
#include "app/frame/window_titles.h"
#include "chart/orb_set.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_imports.h"
#include "db/chart_cards.h"
#include "db/orb_assignments.h"
#include "platform/blanks.h"

namespace kelm {
namespace {

FileChooser& installedChooser()
{
    // A function-local static is created on first use. Its empty `std::function` means that no
    // replacement chooser is installed.
    static FileChooser chooser;
    return chooser;
}

std::string standardFileDialog(const FileChoiceRequest& request)
{
    // The filter applies only to file choices; a directory choice ignores it. A cancelled Qt
    // dialog gives an empty `QString`, and so an empty path.
    const QString chosen =
        request.kind == FileChoiceKind::Directory
            ? QFileDialog::getExistingDirectory(request.parent, QString(), qt(request.directory))
            : QFileDialog::getOpenFileName(request.parent, QString(), qt(request.directory),
                                           qt(request.filter));
    return utf8(chosen);
}

void runBrowser(WindowHost& frame, BrowserMode mode)
{
    DatabaseBrowser browser(mode, frame.dialogParent());
    // A failed reload means the database could not be opened, and no browser is shown.
    if (!browser.reload()) {
        return;
    }
    // The opener is needed only if a chart is built, so it is attached after the list has loaded.
    browser.setChartOpener(chartOpenerOf(frame));
    browser.exec();
}

void runDatabaseList(WindowHost& frame)
{
    DatabaseListDialog dialog(frame.dialogParent());
    dialog.exec();
}

CardFileFormat importFormatOf(int commandId)
{
    // Only the Kelmar-8 import reads card sections; the Vex and selection imports read lines.
    return commandId == kImportKelmar8Command ? CardFileFormat::Sections : CardFileFormat::Lines;
}

const char* importFilterOf(int commandId)
{
    switch (commandId) {
    case kImportKelmar8Command:
        return kKelmar8FileFilter;
    case kImportVexCommand:
        return kVexFileFilter;
    // The selection-file filter is also the default for any other id. `runDatabaseCommand` passes
    // only the three import ids here.
    default:
        return kSelectionFileFilter;
    }
}

}  // namespace

void runDatabaseCommand(WindowHost& frame, int commandId)
{
    switch (commandId) {
    case kOpenDatabaseCommand:
        runBrowser(frame, BrowserMode::Cards);
        break;
    case kViewDatabaseCommand:
        runBrowser(frame, BrowserMode::Group);
        break;
    case kDatabaseListCommand:
        runDatabaseList(frame);
        break;
    case kChooseDatabaseFileCommand:
        // The browser opens only when the user actually picked a database file.
        if (chooseCurrentDatabase(frame.dialogParent())) {
            runBrowser(frame, BrowserMode::Cards);
        }
        break;
    case kCreateDatabaseCommand:
        createDatabaseAsked(frame.dialogParent());
        break;
    case kImportKelmar8Command:
    case kImportVexCommand:
    case kImportSelectionCommand:
        importChosenCardFile(commandId, frame.dialogParent());
        break;
    case kChooseDatabaseDirectoryCommand:
        chooseDatabaseDirectory(frame.dialogParent());
        break;
    // Ids outside the database commands are ignored on purpose.
    default:
        break;
    }
}

std::function<void(const ChartRecord&)> chartOpenerOf(WindowHost& frame)
{
    // The frame is captured by reference, so the returned function must not be called after the
    // frame is gone.
    return [&frame](const ChartRecord& chart) {
        // The entry chart is updated before the window opens, so it holds the built chart once the
        // window exists.
        entryChart() = chart;
        frame.openChartWindow(chart, orbFileForKind(chart.chartKind), chartWindowTitle(chart));
    };
}

std::optional<CardFields> chooseChartCard(QWidget* parent)
{
    DatabaseBrowser browser(BrowserMode::Choose, parent);
    // `exec` runs only if the reload succeeded. An accepted dialog with no chosen key also yields
    // none.
    if (!browser.reload() || browser.exec() != QDialog::Accepted || browser.chosenKey().empty()) {
        return std::nullopt;
    }
    // The card is read by its key after the browser has been closed.
    return readChartCard(browser.chosenKey());
}

// ---- Choosing files ----------------------------------------------------------

void setFileChooser(FileChooser chooser) { installedChooser() = std::move(chooser); }

std::string chooseFile(const FileChoiceRequest& request)
{
    const FileChooser& chooser = installedChooser();
    // An empty chooser falls back to the standard Qt dialogs.
    return chooser ? chooser(request) : standardFileDialog(request);
}

// ---- The steps of the commands -------------------------------------------------

std::string databaseDialogDirectory()
{
    const std::string& directory = programSettings().chartBaseDirectory;
    // An unset directory setting means the current working directory.
    return directory.empty() ? utf8(QDir::currentPath()) : directory;
}

std::optional<std::string> chooseDatabaseBase(QWidget* parent)
{
    FileChoiceRequest request;
    request.parent = parent;
    request.directory = databaseDialogDirectory();
    request.filter = kDatabaseFileFilter;
    const std::string path = chooseFile(request);
    // An empty path is the chooser's cancel.
    if (path.empty()) {
        return std::nullopt;
    }
    return databaseBaseOfFile(path);
}

std::string databaseBaseOfFile(const std::string& path)
{
    // A database of the working directory is named as the list of databases
    // names it, so that it shows there as the current one.
    const QFileInfo chosen(qt(path));
    // Suppose the working directory holds `mycharts.bod`. Then a path to that file gives
    // "mycharts". A file anywhere else keeps its directory, for example `/tmp/archive/old`.
    if (chosen.absoluteDir() == QDir::current()) {
        return databaseBaseFromPath(utf8(chosen.fileName()));
    }
    return databaseBaseFromPath(path);
}

bool chooseCurrentDatabase(QWidget* parent)
{
    const auto base = chooseDatabaseBase(parent);
    if (!base) {
        return false;
    }
    makeDatabaseCurrent(*base);
    return true;
}

std::optional<std::string> askNewDatabaseName(QWidget* parent)
{
    std::string name;
    if (!askLine("CreatBD", uiText("CrBD"), uiText("NewBD"), name, parent)) {
        return std::nullopt;
    }
    // Blanks are trimmed, so " gamma " becomes "gamma" and an input of blanks only counts as no
    // name.
    name = std::string(trimmed(name));
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

bool createDatabaseAsked(QWidget* parent)
{
    const auto name = askNewDatabaseName(parent);
    // Creation is attempted only after a name was given.
    return name && createChartDatabase(*name);
}

bool editDatabaseDescription(const std::string& baseName, QWidget* parent)
{
    // The stored description must be readable first; otherwise no input is shown.
    const auto description = databaseDescription(baseName);
    if (!description) {
        return false;
    }
    // The input starts with the current description, so the user edits it instead of retyping it.
    std::string text = *description;
    if (!askLine("CommBD", baseName, uiText("VComm"), text, parent)) {
        return false;
    }
    return setDatabaseDescription(baseName, text);
}

bool chooseDatabaseDirectory(QWidget* parent)
{
    FileChoiceRequest request;
    request.kind = FileChoiceKind::Directory;
    request.parent = parent;
    request.directory = databaseDialogDirectory();
    const std::string directory = chooseFile(request);
    // A cancelled directory choice leaves DIRBASA unchanged.
    if (directory.empty()) {
        return false;
    }
    setDatabaseDirectory(directory);
    return true;
}

bool importChosenCardFile(int commandId, QWidget* parent)
{
    // The refusal comes before any file dialog, so a refused import never asks for a file.
    if (refusedAsReferenceDatabase(programSettings().chartBaseFile)) {
        return false;
    }
    FileChoiceRequest request;
    request.parent = parent;
    request.directory = databaseDialogDirectory();
    request.filter = importFilterOf(commandId);
    const std::string fileName = chooseFile(request);
    if (fileName.empty()) {
        return false;
    }
    // Only the result's `fileRead` flag decides the return value.
    return importCardFile(fileName, importFormatOf(commandId)).fileRead;
}

}  // namespace kelm
