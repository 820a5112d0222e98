#pragma once
// The printer of the program: one QPrinter for every print command, so that
// the page set-up the user makes (command 310, "Настройка принтера") holds for
// every printout until the program ends.

class QPainter;
class QPrinter;
class QString;
class QWidget;

namespace kelm {

inline constexpr int kPrinterSettingsCommand = 310;

// Made at the first use, at high resolution.
QPrinter& programPrinter();
// Forgets the page set-up (tests).
void resetProgramPrinter();

// The program's printer for a printout: after the print dialog when the
// settings ask for it (askFirst) or the system has no printer, so that the
// printout can still go into a file; nullptr when the user cancels the dialog.
QPrinter* printerForPrintout(QWidget* parent, bool askFirst);

// Begins painting on the printer, with the document name; false with the
// warning "Не открывается файл %s" (the output file, else the printer) when
// it cannot.
bool beginPrintout(QPainter& painter, QPrinter& printer, const QString& documentName);

// Command 310: Qt's page set-up dialog on the program's printer; true when
// the user confirmed it.
bool runPrinterSettings(QWidget* parent);

}  // namespace kelm
