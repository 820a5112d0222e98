#pragma once
// Messages to the user and the journal "jur.jur" of the working directory.

#include <string>

#include "platform/product.h"

namespace kelm {

inline constexpr const char* kWarningCaption = "Предупреждение";
inline constexpr const char* kFatalCaption = "Аварийное завершение";
inline constexpr const char* kInformationCaption = kProductName;
// The caption of the program's yes/no questions.
inline constexpr const char* kQuestionCaption = kProductName;
inline constexpr const char* kJournalFileName = "jur.jur";
// The common message for a file that cannot be opened; the argument is its name.
inline constexpr const char* kCannotOpenFile = "Не открывается файл %s";
// The common message for a file that cannot be written completely.
inline constexpr const char* kCannotWriteFile = "Не записывается файл %s";

// A warning box, then the text is appended to the journal.
void showWarning(const std::string& text);
// Formats into a buffer of 400 bytes (longer results are cut) and calls showWarning.
void showWarningF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An information box; nothing is journalled.
void showInformation(const std::string& text);
// The fatal box, then the process ends with exit code 1.
[[noreturn]] void fatalError(const std::string& text);
// A yes/no question with the given caption.
bool askYesNo(const std::string& caption, const std::string& question);

// Appends one formatted line to the journal. The first entry of each run of the
// program is preceded by a line "*****". The file is opened and closed per entry.
void journal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void journalText(const std::string& text);

// Forgets that this run already wrote to the journal (tests start a "new run").
void resetJournalState();

}  // namespace kelm
