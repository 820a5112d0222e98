#pragma once
// The one command table of the program: every command id of the menus
// ("menu.t": the menu bar MMENU, the context menus MKART of chart windows,
// MTEXT of text windows and MGRE of the graphical ephemeris) and the help
// accelerator, with the window that carries it out and whether it is
// available. An unavailable command is shown greyed in every menu, so it is
// never silently ignored; the features behind those are built later.

#include <string_view>
#include <vector>

namespace kelm {

enum class CommandTarget {
    Frame,                    // the main window
    ChartWindow,              // the active chart window (its handleCommand)
    TextWindow,               // the text window whose context menu was used
    GraphicEphemerisWindow,
};

struct CommandEntry {
    int id = 0;
    CommandTarget target = CommandTarget::Frame;
    bool available = false;
    std::string_view feature;  // what the command does
};

// Every entry, in ascending id order; ids are unique.
const std::vector<CommandEntry>& commandTable();

// The entry of the id; nullptr when the table has none.
const CommandEntry* findCommand(int id);

// Whether a menu shows the id enabled: it has an entry and the entry is available.
bool isCommandAvailable(int id);

// Frame commands without a menu entry of their own.
inline constexpr int kDialogHelpCommand = 9;  // F1: help of the active dialog or window

// The frame's commands that are built now.
enum FrameCommand : int {
    kOpenTextFileCommand = 402,
    kCascadeWindowsCommand = 501,
    kTileWindowsCommand = 502,
    kNextWindowCommand = 503,
    kCloseAllWindowsCommand = 504,
    kGeneralHelpCommand = 601,
    kHelpProgramCommand = 602,
};

// The text window's commands (its context menu MTEXT).
enum TextWindowCommand : int {
    kExportTextCommand = 3001,
    kPrintTextCommand = 3002,
    kCopyAllTextCommand = 3003,
    kSaveTextAsCommand = 3004,
    kLargerTextFontCommand = 3005,
    kSmallerTextFontCommand = 3006,
    kCloseTextWindowCommand = 3010,
};

}  // namespace kelm
