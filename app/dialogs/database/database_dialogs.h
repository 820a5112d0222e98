#pragma once
// The commands of the chart databases in the main window: the browser of the
// current database (cards, charts, search, sort, group commands), the list of
// databases, creating and choosing a database, the directory of databases and
// the imports of card files. The dialogs are a shell over db/chart_cards.h and
// db/card_imports.h: every change to a database happens there.

#include <functional>
#include <optional>
#include <string>

#include "chart/chart_record.h"
#include "db/card_database.h"

class QWidget;

namespace kelm {

class WindowHost;

// The database commands of the main window.
enum DatabaseCommand : int {
    kOpenDatabaseCommand = 401,             // the browser with the card buttons
    kDatabaseListCommand = 403,
    kChooseDatabaseFileCommand = 404,       // then the browser
    kCreateDatabaseCommand = 405,
    kImportKelmar8Command = 406,            // "*.uwd", card sections
    kImportVexCommand = 408,                // "*.zbs", semicolon lines
    kViewDatabaseCommand = 409,             // the browser with the group commands
    kImportSelectionCommand = 418,          // "*.vbu", semicolon lines
    kChooseDatabaseDirectoryCommand = 419,
};

// Carries out one of the database commands for the frame (charts built from
// cards open as its chart windows). Other ids do nothing.
void runDatabaseCommand(WindowHost& frame, int commandId);

// What a chart built from a card becomes in the frame: the entry chart, and
// a chart window titled with its name and kind, with the orb file of its kind.
std::function<void(const ChartRecord&)> chartOpenerOf(WindowHost& frame);

// The "Из Базы..." button of the chart entry dialog: the browser of the
// current database for picking one chart card; the chosen card (UTF-8
// fields, field 1 its key), none when the user cancels or the database
// cannot be opened (warning shown). The database is closed again on return.
std::optional<CardFields> chooseChartCard(QWidget* parent);

// ---- Choosing files ----------------------------------------------------------
// The file and directory choices go through one replaceable function, so that
// tests choose without a native dialog that would wait for a user.

enum class FileChoiceKind { OpenFile, Directory };

struct FileChoiceRequest {
    FileChoiceKind kind = FileChoiceKind::OpenFile;
    QWidget* parent = nullptr;
    std::string directory;  // where the dialog starts
    std::string filter;     // Qt name filters, ";;" between them; "" for a directory
};

// The chosen path, "" when the user cancelled.
using FileChooser = std::function<std::string(const FileChoiceRequest&)>;
// An empty chooser restores the standard dialogs of Qt.
void setFileChooser(FileChooser chooser);
std::string chooseFile(const FileChoiceRequest& request);

// The name filters of the file dialogs.
inline constexpr const char* kDatabaseFileFilter = "Базы данных(*.bod)";
inline constexpr const char* kKelmar8FileFilter = "База Kelmar-8(*.uwd)";
inline constexpr const char* kVexFileFilter = "База Vex(*.zbs)";
inline constexpr const char* kSelectionFileFilter = "Выборки Kelmar(*.vbu);;Все файлы (*.*)";

// ---- The steps of the commands -------------------------------------------------

// The directory the database and import dialogs start in: DIRBASA, or the
// working directory when it is not set.
std::string databaseDialogDirectory();

// The open-file dialog for a database file (filter "Базы данных(*.bod)",
// starting in DIRBASA); the base name to use for the chosen file: the path
// without its extension, without its directory when that is the working
// directory. None when the user cancelled.
std::optional<std::string> chooseDatabaseBase(QWidget* parent);
// The base name to use for a database file chosen by path (the open-file
// dialog, or the desktop opening a ".bod" file in the program).
std::string databaseBaseOfFile(const std::string& path);
// Command 404's choice: the chosen database becomes current (BASA). False
// when the user cancelled.
bool chooseCurrentDatabase(QWidget* parent);

// The one-line input dialog CreatBD (title CrBD, prompt NewBD) for the base
// name of a new database; none when cancelled or left blank.
std::optional<std::string> askNewDatabaseName(QWidget* parent);
// Command 405: asks the name and creates the database, which becomes current.
// False when cancelled or refused (warnings shown).
bool createDatabaseAsked(QWidget* parent);

// The one-line input dialog CommBD (titled with the base name, prompt VComm)
// for the description of the database, which it stores. False when
// cancelled or not stored.
bool editDatabaseDescription(const std::string& baseName, QWidget* parent);

// Command 419: the directory dialog; the choice becomes DIRBASA.
bool chooseDatabaseDirectory(QWidget* parent);

// Commands 406, 408 and 418: the open-file dialog with the command's filter,
// then the import of the chosen file into the current database. False when
// the user cancelled or the file could not be read.
bool importChosenCardFile(int commandId, QWidget* parent);

}  // namespace kelm
