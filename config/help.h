#pragma once
// Help sections: the help file "kelmw.lrn" (cp866) and the help files it names.
//
//   @@name         searches the file name after the files already listed; a
//                  name is a relative path inside the working directory (no
//                  "..", nothing absolute), a file named twice is read once,
//                  and at most kMaxHelpFiles files take part
//   @key1 "k 2"    starts a section with these keys (blank- or tab-separated,
//                  a double-quoted key may hold blanks)
//   @              ends a section; so does any other line beginning with '@'
//   (other lines)  the text of the section they are in; outside sections
//                  they are ignored
//
// Each dialog's help button (command id 9) shows the section of the dialog's key.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr const char* kHelpFile = "kelmw.lrn";
inline constexpr std::size_t kMaxHelpFiles = 32;
inline constexpr const char* kGeneralHelpKey = "GenHelp";  // command 601
inline constexpr int kHelpCommandId = 9;                    // F1 and the help buttons of dialogs

// The lines (converted to UTF-8) of the first section, in file order, whose
// keys include the key; none when no section has it or no help file opens.
std::optional<std::vector<std::string>> helpSection(std::string_view key);

struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Where the help window goes over the main window: from 35 % of its width,
// 0.65 of its width wide, 80 pixels below its top, 100 pixels shorter (never
// less than nothing).
WindowRect helpWindowRect(const WindowRect& mainWindow);

}  // namespace kelm
