/*
 * Holds the program's single QPrinter in a function-local unique_ptr, created lazily by
 * programPrinter and dropped by resetProgramPrinter. The print dialog, the page set-up dialog and
 * beginPrintout all act on that same object, so each one sees what the others changed.
 */
#include "app/frame/printer_settings.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "app/frame/qt_text.h"
#include "config/ui_texts.h"
#include "platform/messages.h"

namespace kelm {
namespace {

std::unique_ptr<QPrinter>& printerSlot()
{
    // After reset() this is empty, and the next programPrinter call builds a fresh printer with
    // default settings.
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

}  // namespace

QPrinter& programPrinter()
{
    auto& printer = printerSlot();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer;
}

void resetProgramPrinter() { printerSlot().reset(); }

QPrinter* printerForPrintout(QWidget* parent, bool askFirst)
{
    QPrinter& printer = programPrinter();
    // A null default printer means the system names none, so the dialog is shown even when
    // askFirst is false.
    if (askFirst || QPrinterInfo::defaultPrinter().isNull()) {
        QPrintDialog dialog(&printer, parent);
        // Choices accepted in the dialog are stored on the shared printer and stay for later
        // printouts.
        if (dialog.exec() != QDialog::Accepted) {
            return nullptr;
        }
    }
    return &printer;
}

bool beginPrintout(QPainter& painter, QPrinter& printer, const QString& documentName)
{
    printer.setDocName(documentName);
    if (painter.begin(&printer)) {
        return true;
    }
    // An output file name, when set, is named in the warning in preference to the printer name.
    const std::string target =
        printer.outputFileName().isEmpty() ? utf8(printer.printerName()) : utf8(printer.outputFileName());
    showWarning(fillUiText(kCannotOpenFile, {target}));
    return false;
}

bool runPrinterSettings(QWidget* parent)
{
    QPageSetupDialog dialog(&programPrinter(), parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kelm
