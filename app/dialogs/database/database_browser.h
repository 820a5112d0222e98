#pragma once
// The browser of the current chart database (dialog key DBasa, titled with
// DBasaC): the list of its chart cards, one ChartListLine each, in the order
// of the sort choice (the UI list Srt, option byte 46).
//
// Three ways to open it:
// - Cards (command 401): edit, delete and add cards, build a chart or the
//   natal chart from the selected card, the database description, search from
//   the start and continued, the sort choice.
// - Group (command 409): a multiple selection and the group commands: add to
//   another database, write to a new database, move to another database,
//   write to a selection file, delete from the database; "select all". After
//   each group command the browser closes.
// - Choose (the chart entry dialog): search, sort, and the chosen card.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "chart/chart_record.h"
#include "db/chart_cards.h"

class QBoxLayout;
class QComboBox;
class QListWidget;
class QPushButton;

namespace kelm {

inline constexpr const char* kDatabaseBrowserKey = "DBasa";
inline constexpr const char* kSearchDialogKey = "SearBD";
inline constexpr const char* kSearchDialogTitle = "Поиск в базе данных";
inline constexpr const char* kNatalChartButton = "Построить Натальную";
inline constexpr const char* kSearchFromStartButton = "Поиск с начала";
inline constexpr const char* kContinueSearchButton = "Продолжение поиска";
// The input of the selection file name of "write to file".
inline constexpr const char* kSelectionFileDialogKey = "VbB";

enum class BrowserMode { Cards, Group, Choose };

class DatabaseBrowser : public KeyedDialog {
    Q_OBJECT
public:
    // Receives a chart built from a card (computed); the browser closes after it.
    using ChartOpener = std::function<void(const ChartRecord&)>;

    DatabaseBrowser(BrowserMode mode, QWidget* parent = nullptr);

    void setChartOpener(ChartOpener opener) { chartOpener_ = std::move(opener); }

    // Reads the list from the current database. False when the database
    // cannot be opened (warning shown): the browser is not to be shown.
    bool reload();

    BrowserMode mode() const { return mode_; }
    QListWidget* list() const { return list_; }
    QComboBox* sortBox() const { return sortBox_; }

    const std::vector<ChartListEntry>& entries() const { return entries_; }
    // The key of the current line; "" when no line is current.
    std::string currentKey() const;
    // The keys of the selected lines, in list order.
    std::vector<std::string> selectedKeys() const;
    // The line of the key becomes current (and the only one selected).
    void selectKey(const std::string& key);

    // Choose mode: the key of the card chosen ("" until one is).
    const std::string& chosenKey() const { return chosenKey_; }

    // The operations of the buttons.
    void editCard();
    void newCard();
    void deleteCard();
    void buildChart();
    void buildNatalChart();
    void editDescription();
    void searchFromStart();
    void continueSearch();
    void sortBy(int sortChoice);
    void addToDatabase();
    void writeToNewDatabase();
    void moveToDatabase();
    void writeToFile();
    void deleteSelected();
    void chooseCurrent();

private:
    void buildCardsButtons(QBoxLayout& column);
    void buildGroupButtons(QBoxLayout& column);
    void buildChooseButtons(QBoxLayout& column);
    QPushButton* addButton(QBoxLayout& column, const QString& caption, void (DatabaseBrowser::*operation)());
    void fillList();
    void search(std::size_t start);
    void openCard(const std::string& key);
    void openChart(const std::optional<ChartRecord>& chart);
    // The selected keys, or none with the warning CopN when nothing is selected.
    std::optional<std::vector<std::string>> groupKeys() const;

    BrowserMode mode_;
    QListWidget* list_;
    QComboBox* sortBox_ = nullptr;
    std::vector<ChartListEntry> entries_;
    ChartOpener chartOpener_;
    std::string chosenKey_;
};

}  // namespace kelm
