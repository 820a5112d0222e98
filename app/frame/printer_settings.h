#pragma once
// The printer of the program: one QPrinter for every print command, so that
// the page set-up the user makes (command 310, "Настройка принтера") holds for
// every printout until the program ends.

class QPrinter;
class QWidget;

namespace kelm {

inline constexpr int kPrinterSettingsCommand = 310;

// Made at the first use, at high resolution.
QPrinter& programPrinter();
// Forgets the page set-up (tests).
void resetProgramPrinter();

// Command 310: Qt's page set-up dialog on the program's printer; true when
// the user confirmed it.
bool runPrinterSettings(QWidget* parent);

}  // namespace kelm
