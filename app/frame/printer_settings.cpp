#include "app/frame/printer_settings.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <memory>

namespace kelm {
namespace {

std::unique_ptr<QPrinter>& printerSlot()
{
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

bool runPrinterSettings(QWidget* parent)
{
    QPageSetupDialog dialog(&programPrinter(), parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kelm
