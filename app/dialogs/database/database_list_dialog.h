#pragma once
// The list of databases (command 403, key DListB, titled DBasaL): every
// database of the working directory that opens, one line each with its base
// name, description and number of chart cards; the current one selected.
// Delete (after the question DelB), make current, a new database, the
// description of the selected one, and the repair of a damaged one into a
// new database (its report shown; the damaged files stay as they are).

#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "db/chart_cards.h"

class QBoxLayout;
class QListWidget;
class QPushButton;

namespace kelm {

inline constexpr const char* kDatabaseListKey = "DListB";

class DatabaseListDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit DatabaseListDialog(QWidget* parent = nullptr);

    // Reads the databases again; the current one is selected.
    void reload();

    QListWidget* list() const { return list_; }
    const std::vector<DatabaseSummary>& databases() const { return databases_; }
    // The base name of the selected line; "" when none is selected.
    std::string selectedBase() const;

    // The operations of the buttons.
    void deleteSelected();
    void makeSelectedCurrent();
    void createNew();
    void editDescription();
    // The selected database rebuilt from its data file into a new one
    // (repairDatabase), which becomes current when the damaged one was.
    void repairSelected();

private:
    void addButton(QBoxLayout& column, const QString& caption,
                   void (DatabaseListDialog::*operation)());

    QListWidget* list_;
    std::vector<DatabaseSummary> databases_;
};

}  // namespace kelm
