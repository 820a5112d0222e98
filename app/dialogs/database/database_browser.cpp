/*
 * Shows the cards of the current chart database in a dialog that works in one of three modes, and
 * keeps `entries_` parallel to the list widget so that row i always stands for `entries_[i]`. The
 * constructor builds the list, a sort combo for every mode but Group, and a button column for the
 * mode, binding each button to a member operation through `addButton`. `reload` must succeed
 * before the dialog is worth showing. Building or choosing a chart and each completed group
 * command end the dialog with `accept()`.
 */
#include "app/dialogs/database/database_browser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/common/line_input_dialog.h"
#include "app/dialogs/database/card_dialog.h"
#include "app/dialogs/database/database_dialogs.h"
#include "app/frame/qt_text.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/chart_cards.h"

namespace kelm {
namespace {

// Returns a reference to the settings field itself, so each call sees whichever database is
// current at that moment.
const std::string& currentBase() { return programSettings().chartBaseFile; }

}  // namespace

DatabaseBrowser::DatabaseBrowser(BrowserMode mode, QWidget* parent)
    : KeyedDialog(kDatabaseBrowserKey, parent), mode_(mode), list_(new QListWidget(this))
{
    // Group commands act on many rows at once, so only Group mode allows extended selection; Cards
    // and Choose act on the one current row.
    list_->setSelectionMode(mode_ == BrowserMode::Group ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
    list_->setMinimumWidth(480);

    auto* listColumn = new QVBoxLayout;
    if (mode_ != BrowserMode::Group) {
        sortBox_ = new QComboBox(this);
        sortBox_->setObjectName(QStringLiteral("sort"));
        for (const std::string& item : uiListItems("Srt")) {
            sortBox_->addItem(qt(item));
        }
        // A stored choice past the end of the list falls back to the first item. For example, 7
        // with the four items of the list gives index 0.
        const int stored = optionByte(kOptChartListSort);
        sortBox_->setCurrentIndex(stored < sortBox_->count() ? stored : 0);
        // Qt emits `activated` only for a choice the user makes. The `setCurrentIndex` inside
        // `sortBy` therefore does not call `sortBy` a second time.
        connect(sortBox_, &QComboBox::activated, this, [this](int choice) { sortBy(choice); });
        auto* sortRow = new QHBoxLayout;
        sortRow->addWidget(new QLabel(QStringLiteral("Сортировка"), this));
        sortRow->addWidget(sortBox_, 1);
        listColumn->addLayout(sortRow);
    }
    listColumn->addWidget(list_, 1);

    auto* buttonColumn = new QVBoxLayout;
    switch (mode_) {
    case BrowserMode::Cards:
        buildCardsButtons(*buttonColumn);
        // A double-click does the main action of the mode: build the chart in Cards, choose the
        // card in Choose. In Group mode it does nothing.
        connect(list_, &QListWidget::itemDoubleClicked, this, [this] { buildChart(); });
        break;
    case BrowserMode::Group:
        buildGroupButtons(*buttonColumn);
        break;
    case BrowserMode::Choose:
        buildChooseButtons(*buttonColumn);
        connect(list_, &QListWidget::itemDoubleClicked, this, [this] { chooseCurrent(); });
        break;
    }
    // The stretch keeps the buttons packed at the top of the column, however tall the list grows.
    buttonColumn->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    // In Choose mode the accept button goes through `chooseCurrent` and not through
    // `QDialog::accept`. With no current row it does nothing and the dialog stays open.
    if (mode_ == BrowserMode::Choose) {
        QPushButton* choose = buttons->addButton(QStringLiteral("Выбрать"), QDialogButtonBox::AcceptRole);
        choose->setDefault(true);
        buttons->addButton(QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &DatabaseBrowser::chooseCurrent);
    } else {
        buttons->addButton(QDialogButtonBox::Close);
    }
    // Both Cancel and Close map to the reject role, so one connection serves every mode.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    addHelpButton(buttons);

    auto* body = new QHBoxLayout;
    // The list column takes the spare width; the button column keeps its natural width.
    body->addLayout(listColumn, 1);
    body->addLayout(buttonColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
}

void DatabaseBrowser::buildCardsButtons(QBoxLayout& column)
{
    // Buttons appear in the column in the order they are added here.
    addButton(column, QStringLiteral("Построить"), &DatabaseBrowser::buildChart);
    addButton(column, QString::fromUtf8(kNatalChartButton), &DatabaseBrowser::buildNatalChart);
    addButton(column, QStringLiteral("Исправить"), &DatabaseBrowser::editCard);
    addButton(column, QStringLiteral("Новая"), &DatabaseBrowser::newCard);
    addButton(column, QStringLiteral("Удалить"), &DatabaseBrowser::deleteCard);
    addButton(column, QStringLiteral("Комментарий"), &DatabaseBrowser::editDescription);
    addButton(column, QString::fromUtf8(kSearchFromStartButton), &DatabaseBrowser::searchFromStart);
    addButton(column, QString::fromUtf8(kContinueSearchButton), &DatabaseBrowser::continueSearch);
}

void DatabaseBrowser::buildGroupButtons(QBoxLayout& column)
{
    addButton(column, QStringLiteral("Добавить в другую базу"), &DatabaseBrowser::addToDatabase);
    addButton(column, QStringLiteral("Записать в новую базу"), &DatabaseBrowser::writeToNewDatabase);
    addButton(column, QStringLiteral("Перенести в другую базу"), &DatabaseBrowser::moveToDatabase);
    addButton(column, QStringLiteral("Записать в файл"), &DatabaseBrowser::writeToFile);
    addButton(column, QStringLiteral("Удалить из базы"), &DatabaseBrowser::deleteSelected);
    // "Select all" targets the list's own slot, so it is built directly instead of through
    // `addButton`. Like the others, it must not become the auto-default button.
    auto* selectAll = new QPushButton(QStringLiteral("Выделить все"), this);
    selectAll->setAutoDefault(false);
    connect(selectAll, &QPushButton::clicked, list_, &QListWidget::selectAll);
    column.addWidget(selectAll);
}

void DatabaseBrowser::buildChooseButtons(QBoxLayout& column)
{
    addButton(column, QString::fromUtf8(kSearchFromStartButton), &DatabaseBrowser::searchFromStart);
    addButton(column, QString::fromUtf8(kContinueSearchButton), &DatabaseBrowser::continueSearch);
}

QPushButton* DatabaseBrowser::addButton(QBoxLayout& column, const QString& caption,
                                        void (DatabaseBrowser::*operation)())
{
    auto* button = new QPushButton(caption, this);
    // Enter in the list must not press the first button of the column.
    button->setAutoDefault(false);
    // The pointer to member is captured by value, so one lambda shape serves every operation,
    // whatever its name.
    connect(button, &QPushButton::clicked, this, [this, operation] { (this->*operation)(); });
    column.addWidget(button);
    return button;
}

bool DatabaseBrowser::reload()
{
    // `entries_` is replaced only when the load succeeds. A failed reload leaves the earlier rows
    // and keys still matching each other.
    auto loaded = loadCurrentChartList();
    if (!loaded) {
        return false;
    }
    entries_ = std::move(*loaded);
    // The title is rebuilt on every reload, because the current database may have changed since
    // the last one.
    setWindowTitle(qt(chartListTitle()));
    fillList();
    return true;
}

void DatabaseBrowser::fillList()
{
    // The widget is rebuilt from scratch in `entries_` order; `currentKey`, `selectedKeys` and
    // `deleteCard` rely on that alignment.
    list_->clear();
    for (const ChartListEntry& entry : entries_) {
        list_->addItem(qt(entry.line));
    }
    // The group commands act on what the user selects, nothing before that.
    if (!entries_.empty()) {
        // With NoUpdate, row 0 becomes current but stays unselected, so a group command pressed at
        // once reports that nothing is selected. In the other modes row 0 is selected, so Build or
        // Choose works immediately.
        list_->setCurrentRow(0, mode_ == BrowserMode::Group ? QItemSelectionModel::NoUpdate
                                                            : QItemSelectionModel::ClearAndSelect);
    }
}

std::string DatabaseBrowser::currentKey() const
{
    // `currentRow` is -1 when no row is current. The size check also covers a widget row that has
    // no entry. Callers take "" to mean "no card".
    const int row = list_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) {
        return {};
    }
    return entries_[static_cast<std::size_t>(row)].key;
}

std::vector<std::string> DatabaseBrowser::selectedKeys() const
{
    std::vector<std::string> keys;
    // Both counts bound the loop, so a widget longer than `entries_` cannot index past its end.
    for (int row = 0; row < list_->count() && static_cast<std::size_t>(row) < entries_.size(); ++row) {
        if (list_->item(row)->isSelected()) {
            keys.push_back(entries_[static_cast<std::size_t>(row)].key);
        }
    }
    return keys;
}

void DatabaseBrowser::selectKey(const std::string& key)
{
    // A linear search that stops at the first matching key. A key that is absent, such as a card
    // that is no longer listed, leaves the current row as it was.
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&key](const ChartListEntry& entry) { return entry.key == key; });
    if (found != entries_.end()) {
        list_->setCurrentRow(static_cast<int>(found - entries_.begin()),
                             QItemSelectionModel::ClearAndSelect);
    }
}

// ---- Cards -------------------------------------------------------------------

void DatabaseBrowser::openCard(const std::string& key)
{
    // An empty key means a new card, so the dialog starts from default fields. For an existing key
    // the card is read first, and if the read fails no dialog opens.
    CardFields card;
    if (!key.empty()) {
        const auto stored = readChartCard(key);
        if (!stored) {
            return;
        }
        card = *stored;
    }
    CardDialog dialog(key, card, this);
    // Reload runs only on accept, and `selectKey` runs only when the reload succeeded. `cardKey()`
    // can be a new key when the card was saved as a new one, so that new card becomes current.
    if (dialog.exec() == QDialog::Accepted && reload()) {
        selectKey(dialog.cardKey());
    }
}

void DatabaseBrowser::editCard()
{
    const std::string key = currentKey();
    if (!key.empty()) {
        openCard(key);
    }
}

void DatabaseBrowser::newCard() { openCard({}); }

void DatabaseBrowser::deleteCard()
{
    // The row is taken before the key. `currentKey` is non-empty only when the row is within
    // `entries_`, so erasing at that row is valid.
    const int row = list_->currentRow();
    const std::string key = currentKey();
    if (key.empty() || !deleteChartCard(key)) {
        return;
    }
    // Both sides are removed at the same row, which keeps them aligned without a reload.
    // `takeItem` hands the item over to the caller, so it is deleted here.
    entries_.erase(entries_.begin() + row);
    delete list_->takeItem(row);
}

void DatabaseBrowser::openChart(const std::optional<ChartRecord>& chart)
{
    // An empty optional means no chart could be built from the card, and the browser stays open.
    if (!chart) {
        return;
    }
    // The opener is optional: without one, the dialog still closes as accepted.
    if (chartOpener_) {
        chartOpener_(*chart);
    }
    accept();
}

void DatabaseBrowser::buildChart()
{
    const std::string key = currentKey();
    if (!key.empty()) {
        openChart(buildChartFromCard(key));
    }
}

void DatabaseBrowser::buildNatalChart()
{
    const std::string key = currentKey();
    if (!key.empty()) {
        openChart(buildNatalChartFromCard(key));
    }
}

void DatabaseBrowser::editDescription()
{
    // The title comes from `chartListTitle()` again only when the description was actually stored.
    if (editDatabaseDescription(currentBase(), this)) {
        setWindowTitle(qt(chartListTitle()));
    }
}

void DatabaseBrowser::chooseCurrent()
{
    // With no current row the dialog stays open and `chosenKey_` keeps its earlier value.
    const std::string key = currentKey();
    if (key.empty()) {
        return;
    }
    chosenKey_ = key;
    accept();
}

// ---- Search and sort -----------------------------------------------------------

void DatabaseBrowser::search(std::size_t start)
{
    // The last pattern from the settings fills the input, and `askLine` edits it in place.
    // Cancelling ends the search without moving the selection.
    std::string pattern = programSettings().chartSearchPattern;
    if (!askLine(kSearchDialogKey, kSearchDialogTitle, uiText("Obr"), pattern, this)) {
        return;
    }
    // The search starts at `start` in `entries_`. When nothing matches, the current row stays
    // where it was.
    if (const auto found = searchChartList(entries_, pattern, start)) {
        list_->setCurrentRow(static_cast<int>(*found), QItemSelectionModel::ClearAndSelect);
        // The found row may lie outside the visible part of the list, so the list scrolls to it.
        list_->scrollToItem(list_->currentItem());
    }
}

void DatabaseBrowser::searchFromStart() { search(0); }

void DatabaseBrowser::continueSearch()
{
    // The search goes on from the row after the current one: with row 3 current it starts at 4.
    // With no current row it starts at 0.
    const int row = list_->currentRow();
    search(row < 0 ? 0 : static_cast<std::size_t>(row) + 1);
}

void DatabaseBrowser::sortBy(int sortChoice)
{
    // The current key is remembered before the reload reorders the rows, so the same card can be
    // made current again afterwards.
    const std::string current = currentKey();
    setChartListSortChoice(sortChoice);
    // This keeps the combo in step when `sortBy` is called from code. The null check is needed
    // because Group mode has no combo.
    if (sortBox_ != nullptr && sortBox_->currentIndex() != sortChoice) {
        sortBox_->setCurrentIndex(sortChoice);
    }
    // The reload reads the list again in the new order. An empty list, or a failed reload, selects
    // nothing.
    if (reload() && !current.empty()) {
        selectKey(current);
    }
}

// ---- Group commands --------------------------------------------------------------

std::optional<std::vector<std::string>> DatabaseBrowser::groupKeys() const
{
    // Every group command starts here. With an empty selection the warning is shown once, and the
    // command stops.
    std::vector<std::string> keys = selectedKeys();
    if (keys.empty()) {
        uiWarning("CopN");
        return std::nullopt;
    }
    return keys;
}

void DatabaseBrowser::addToDatabase()
{
    const auto keys = groupKeys();
    if (!keys) {
        return;
    }
    // Cancelling the database choice copies nothing and leaves the browser open.
    if (const auto target = chooseDatabaseBase(this)) {
        copyCardsToDatabase(*keys, *target);
        accept();
    }
}

void DatabaseBrowser::writeToNewDatabase()
{
    const auto keys = groupKeys();
    if (!keys) {
        return;
    }
    // A cancelled or blank name stops the command before anything is written.
    if (const auto name = askNewDatabaseName(this)) {
        copyCardsToNewDatabase(*keys, *name);
        accept();
    }
}

void DatabaseBrowser::moveToDatabase()
{
    const auto keys = groupKeys();
    if (!keys) {
        return;
    }
    if (const auto target = chooseDatabaseBase(this)) {
        moveCardsToDatabase(*keys, *target);
        accept();
    }
}

void DatabaseBrowser::writeToFile()
{
    const auto keys = groupKeys();
    if (!keys) {
        return;
    }
    std::string typed;
    // The input is asked again until `selectionFileName` accepts a name or the user cancels.
    // `typed` keeps the last text, so each new prompt shows it.
    while (askLine(kSelectionFileDialogKey, uiText("VbB"), uiText("NamF"), typed, this)) {
        if (const auto fileName = selectionFileName(typed)) {
            writeCardsToFile(*keys, *fileName);
            accept();
            return;
        }
    }
}

void DatabaseBrowser::deleteSelected()
{
    const auto keys = groupKeys();
    if (!keys) {
        return;
    }
    // The selected cards are deleted without a further question, and then the browser closes.
    deleteChartCards(*keys);
    accept();
}

}  // namespace kelm
