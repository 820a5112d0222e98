/*
 * Implements the report window. The constructor sets the text font and loads the report file
 * through reload, which converts the file's bytes to UTF-8 and keeps the scroll position. Commands
 * go through runCommand, which checks the command table for an available TextWindow entry and then
 * dispatches by id. A double-click is resolved in activateLine in a fixed order: catalog entry
 * editing, then the moment of a dated listing line, then a ref= name. The last two are passed to
 * the surrounding frame by signals.
 */
#include "app/textwin/text_window.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "app/frame/command_table.h"
#include "app/frame/printer_settings.h"
#include "app/frame/qt_menus.h"
#include "app/frame/qt_text.h"
#include "config/menu.h"
#include "config/settings.h"
#include "forecast/forecast_report.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "texts/entry_editing.h"
#include "texts/report_lines.h"

namespace kelm {
namespace {

// Point sizes stay within 1..200 both from the settings and when the user steps the size: a
// setting of 0 gives 1, and 250 gives 200.
constexpr int kSmallestPointSize = 1;
constexpr int kLargestPointSize = 200;

QFont textFont()
{
    QFont font(qt(programSettings().textFontFace));
    // The style hint and fixed pitch steer font matching towards a monospace face when the chosen
    // face is not available.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(std::clamp(programSettings().textFontSize, kSmallestPointSize, kLargestPointSize));
    return font;
}

}  // namespace

std::optional<std::string> referencedFile(const std::string& name)
{
    // "other.txt" passes; "../x.txt" and "a/b" are refused by the '/' check, and "." and ".." by
    // name.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

TextWindow::TextWindow(ShownReport report, std::optional<ChartRecord> chart, QWidget* parent)
    : QPlainTextEdit(parent), report_(std::move(report)), chart_(std::move(chart))
{
    // The window is deleted when it closes, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qt(report_.title));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(textFont());
    // When the file cannot be read, reload shows the warning itself and leaves the window empty.
    reload();
}

bool TextWindow::reload()
{
    // The scroll value is taken before the text is replaced and set back afterwards; a value
    // beyond the new maximum is clamped by the scroll bar.
    const int scrolled = verticalScrollBar()->value();
    const auto bytes = readFileBytes(report_.fileName);
    if (!bytes) {
        setPlainText(QString());
        showWarningF(kCannotOpenFile, report_.fileName.c_str());
        return false;
    }
    setPlainText(qt(ansiFileTextToUtf8(*bytes)));
    verticalScrollBar()->setValue(scrolled);
    return true;
}

bool TextWindow::handlesCommand(int commandId)
{
    const CommandEntry* entry = findCommand(commandId);
    // An unknown id, an id for another window kind, or one marked unavailable is refused.
    return entry != nullptr && entry->target == CommandTarget::TextWindow && entry->available;
}

bool TextWindow::runCommand(int commandId)
{
    if (!handlesCommand(commandId)) {
        return false;
    }
    // The default covers an id that passes the table check but has no case here.
    switch (commandId) {
    case kExportTextCommand:
        exportReport(report_.fileName);
        return true;
    case kPrintTextCommand:
        print();
        return true;
    case kCopyAllTextCommand:
        QGuiApplication::clipboard()->setText(toPlainText());
        return true;
    case kSaveTextAsCommand:
        saveAs();
        return true;
    case kLargerTextFontCommand:
        changeFontSize(+1);
        return true;
    case kSmallerTextFontCommand:
        changeFontSize(-1);
        return true;
    case kCloseTextWindowCommand:
        closeWindow();
        return true;
    default:
        return false;
    }
}

void TextWindow::activateLine(int lineIndex)
{
    // A line index past the end gives an invalid block, and nothing happens.
    const QTextBlock block = document()->findBlockByNumber(lineIndex);
    if (!block.isValid()) {
        return;
    }
    const std::string line = utf8(block.text());
    // The catalog check comes first, so a listing line with a catalog key is never followed as a
    // reference; only a successful edit causes a reload.
    if (const auto entry = catalogKeyForLine(report_.lineKind, line)) {
        if (editCatalogKey(entry->sourceCatalog, entry->key)) {
            reload();
        }
        return;
    }
    // Only a dated listing that has a chart turns a leading moment into a transit chart; otherwise
    // the line falls through to the reference check.
    if (report_.lineKind == kDatedListingLineKind && chart_) {
        if (const auto localJd = momentAtLineStart(line)) {
            emit momentActivated(transitChartAt(*chart_, *localJd));
            return;
        }
    }
    if (const auto name = referenceInLine(line)) {
        // A name with a directory part gives the cannot-open warning instead of the signal.
        if (const auto file = referencedFile(*name)) {
            emit referenceActivated(qt(*file));
        } else {
            showWarningF(kCannotOpenFile, name->c_str());
        }
    }
}

void TextWindow::printTo(QPrinter& printer) const { document()->print(&printer); }

void TextWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The click position is mapped to a text cursor, whose block number is the line index.
    activateLine(cursorForPosition(event->position().toPoint()).blockNumber());
}

void TextWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is built anew for each right-click from the MTEXT menu key and deletes itself once
    // closed.
    QMenu* menu = makeContextMenu(kTextWindowMenuKey, this, [this](int id) { runCommand(id); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextWindow::changeFontSize(int stepPoints)
{
    QFont changed = font();
    // At 200 points a step of +1 stays at 200; at 1 point a step of -1 stays at 1.
    changed.setPointSize(std::clamp(changed.pointSize() + stepPoints, kSmallestPointSize, kLargestPointSize));
    setFont(changed);
}

void TextWindow::saveAs()
{
    // An empty name means the dialog was cancelled.
    const QString target = QFileDialog::getSaveFileName(this, windowTitle());
    if (target.isEmpty()) {
        return;
    }
    QSaveFile file(target);
    // The text is saved as UTF-8, whatever the encoding of the report file.
    if (!file.open(QIODevice::WriteOnly) || file.write(toPlainText().toUtf8()) < 0 || !file.commit()) {
        showWarningF(kCannotWriteFile, utf8(target).c_str());
    }
}

void TextWindow::print()
{
    // programPrinter gives a reference, so the setup chosen in the dialog stays on that printer
    // for later prints.
    QPrinter& printer = programPrinter();
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        printTo(printer);
    }
}

void TextWindow::closeWindow()
{
    // Inside an MDI area the subwindow is closed, which removes it from the area's window list; a
    // window standing alone closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->close();
    } else {
        close();
    }
}

}  // namespace kelm
