#pragma once
// The text window: one report file shown line by line in the text font (the
// face of the settings, "Day New" unless chosen otherwise, at the size hT),
// with the context menu MTEXT and the double-click on a line:
//   - in a degree, asteroid or star listing (line kinds 3, 4, 5) the catalog
//     entry behind the line is edited in the text editor, and the window
//     reads its file again;
//   - a line holding "ref=name>" opens the file of that name of the working
//     directory in another text window (the name is at most 12 characters,
//     a DOS file name; a name with a directory part is refused).

#include <QPlainTextEdit>
#include <optional>
#include <string>

#include "chart/chart_record.h"
#include "platform/platform.h"

class QPrinter;

namespace kelm {

class TextWindow : public QPlainTextEdit {
    Q_OBJECT
public:
    TextWindow(ShownReport report, std::optional<ChartRecord> chart, QWidget* parent = nullptr);

    const ShownReport& report() const { return report_; }
    const std::optional<ChartRecord>& chart() const { return chart_; }

    // Reads the file again (keeping the scroll position); a file that cannot
    // be read gives the warning "Не открывается файл %s" and an empty window.
    bool reload();

    // The text window's commands of the command table (MTEXT). False for an
    // id the window does not carry out.
    bool runCommand(int commandId);
    static bool handlesCommand(int commandId);

    // What a double-click on the line (0 = first) does.
    void activateLine(int lineIndex);

    // Prints the text on the printer as it is set up.
    void printTo(QPrinter& printer) const;

    int fontPointSize() const { return font().pointSize(); }

signals:
    // A "ref=" line was double-clicked: the file to open in another text window.
    void referenceActivated(const QString& fileName);
    // A line of a dated listing was double-clicked: the transit chart of the
    // moment it begins with, from the report's chart.
    void momentActivated(const ChartRecord& chart);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void changeFontSize(int stepPoints);
    void saveAs();
    void print();
    void closeWindow();

    ShownReport report_;
    std::optional<ChartRecord> chart_;
};

// The file a "ref=" name refers to: the name itself when it is a bare file
// name (no '/', not "." or ".."); none otherwise.
std::optional<std::string> referencedFile(const std::string& name);

}  // namespace kelm
