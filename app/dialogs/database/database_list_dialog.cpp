/*
 * Shows the databases from listDatabases as fixed-width lines beside a column of buttons that make
 * one current, create, comment on, delete or repair it. Row i of list_ and databases_[i] describe
 * the same database, because reload rebuilds both together. Each operation reads the chosen name
 * through selectedBase and calls reload after a change, so the rows and the current mark stay in
 * step.
 */
#include "app/dialogs/database/database_list_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/database/database_dialogs.h"
#include "app/frame/qt_text.h"
#include "config/ui_texts.h"
#include "db/database_repair.h"
#include "platform/messages.h"

namespace kelm {

DatabaseListDialog::DatabaseListDialog(QWidget* parent)
    : KeyedDialog(kDatabaseListKey, parent), list_(new QListWidget(this))
{
    setWindowTitle(qt(uiText("DBasaL")));
    // The lines are columns of fixed width.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for 60 characters of the fixed font.
    list_->setMinimumWidth(list_->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('0'))));

    auto* buttonColumn = new QVBoxLayout;
    addButton(*buttonColumn, QStringLiteral("Сделать текущей"), &DatabaseListDialog::makeSelectedCurrent);
    addButton(*buttonColumn, QStringLiteral("Новая"), &DatabaseListDialog::createNew);
    addButton(*buttonColumn, QStringLiteral("Комментарий"), &DatabaseListDialog::editDescription);
    addButton(*buttonColumn, QStringLiteral("Удалить"), &DatabaseListDialog::deleteSelected);
    addButton(*buttonColumn, QStringLiteral("Восстановить"), &DatabaseListDialog::repairSelected);
    buttonColumn->addStretch(1);
    // Double-clicking a row does the same as the first button.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { makeSelectedCurrent(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(buttonColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    reload();
}

void DatabaseListDialog::addButton(QBoxLayout& column, const QString& caption,
                                   void (DatabaseListDialog::*operation)())
{
    auto* button = new QPushButton(caption, this);
    // Turned off so that Enter does not press whichever button last had focus.
    button->setAutoDefault(false);
    // The member pointer is captured by value, so this one helper serves all five buttons.
    connect(button, &QPushButton::clicked, this, [this, operation] { (this->*operation)(); });
    column.addWidget(button);
}

void DatabaseListDialog::reload()
{
    // The entry marked current gets its row selected. If no entry is current, no row is selected
    // after the clear.
    databases_ = listDatabases();
    list_->clear();
    for (const DatabaseSummary& database : databases_) {
        list_->addItem(qt(databaseListLine(database)));
        if (database.isCurrent) {
            list_->setCurrentRow(list_->count() - 1);
        }
    }
}

std::string DatabaseListDialog::selectedBase() const
{
    const int row = list_->currentRow();
    // An empty name means there is nothing to act on: there is no current row, the row lies past
    // databases_, or the user has deselected it. Every caller tests for empty first.
    if (row < 0 || static_cast<std::size_t>(row) >= databases_.size() ||
        !list_->item(row)->isSelected()) {
        return {};
    }
    return databases_[static_cast<std::size_t>(row)].baseName;
}

void DatabaseListDialog::deleteSelected()
{
    const std::string base = selectedBase();
    // The list is refreshed only when deleteDatabase returns true.
    if (!base.empty() && deleteDatabase(base)) {
        reload();
    }
}

void DatabaseListDialog::makeSelectedCurrent()
{
    const std::string base = selectedBase();
    if (!base.empty()) {
        makeDatabaseCurrent(base);
        reload();
    }
}

void DatabaseListDialog::createNew()
{
    if (createDatabaseAsked(this)) {
        reload();
    }
}

void DatabaseListDialog::editDescription()
{
    const std::string base = selectedBase();
    if (!base.empty() && editDatabaseDescription(base, this)) {
        reload();
    }
}

void DatabaseListDialog::repairSelected()
{
    const std::string base = selectedBase();
    if (base.empty()) {
        return;
    }
    // This is read before the repair and depends on selectedBase having checked that the row is in
    // range.
    const bool wasCurrent = databases_[static_cast<std::size_t>(list_->currentRow())].isCurrent;
    const DatabaseRepair repair = repairDatabase(base);
    std::string report = repairReport(base, repair);
    // A repaired base that was current hands the current mark to repair.newName, and the report
    // says so.
    if (repair.done && wasCurrent) {
        makeDatabaseCurrent(repair.newName);
        report += "Текущая база данных теперь " + repair.newName + ".\n";
    }
    showInformation(report);
    // This reloads unconditionally, unlike delete, create and edit, which reload only when their
    // call returns true.
    reload();
}

}  // namespace kelm
