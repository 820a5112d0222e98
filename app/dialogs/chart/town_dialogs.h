#pragma once
// The town dialogs: the town search behind every "Города..." button (the
// search text "DSTown", then the list "Выбор города"), and the town
// reference of command 407 ("Справочник городов") with its town card
// ("Карточка города"). The towns themselves live in db/towns.h.

#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "db/towns.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelm {

// The list "Выбор города" (key Town): one line "%s  %s %s" per town, the
// first selected. The town chosen, none when cancelled or the list is empty.
std::optional<TownEntry> chooseTownFromList(const std::vector<TownEntry>& towns, QWidget* parent);

// The "Города..." button: asks for the beginning of the name (key DSTown,
// prefilled with the search text of the settings, which keeps the new one),
// lists the towns found and gives the values of the chosen one at the local
// moment (Julian day). The chosen town is remembered for the return charts.
// None when cancelled or nothing was found (warnings Noab, notown shown).
std::optional<TownPlace> findTown(QWidget* parent, double moment, bool withSummerTime);

// The fields of a dialog that a town fills.
struct TownFields {
    QLineEdit* place = nullptr;
    QLineEdit* latitude = nullptr;
    QLineEdit* longitude = nullptr;
    QLineEdit* correction = nullptr;  // hours, UT minus local time
};

// The "Города..." button of a dialog: findTown, then the chosen town's name,
// coordinates and correction at the moment go into the fields. The town,
// none when nothing was chosen (the fields stay as they were).
std::optional<TownPlace> fillFromTown(QWidget* parent, double moment, bool withSummerTime,
                                      const TownFields& fields);

// "Карточка города" (key SPTown): the fields 7, 5, 6, 2, 4 and the summer-time
// rule from the list SumT. "Записать" checks the numbers, stores the card
// (saveTownCard) and closes the dialog; a refused card keeps it open.
class TownCardDialog : public KeyedDialog {
    Q_OBJECT
public:
    // A new card (town empty) or the card of the town to edit.
    explicit TownCardDialog(const std::optional<TownEntry>& town, QWidget* parent = nullptr);

    // The card stored by "Записать", none before.
    const std::optional<TownEntry>& savedTown() const { return saved_; }

    QLineEdit* nameField() const { return name_; }
    QLineEdit* latitudeField() const { return latitude_; }
    QLineEdit* longitudeField() const { return longitude_; }
    QLineEdit* zoneCodeField() const { return zoneCode_; }
    QLineEdit* fixedZoneField() const { return fixedZone_; }
    QComboBox* summerTimeBox() const { return summerTime_; }
    QPushButton* saveButton() const { return save_; }

public slots:
    // "Записать".
    void saveCard();

private:
    TownCardInput input() const;
    bool checkNumbers() const;

    std::string editedKey_;
    std::optional<TownEntry> saved_;
    QLineEdit* name_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QLineEdit* zoneCode_;
    QLineEdit* fixedZone_;
    QComboBox* summerTime_;
    QPushButton* save_ = nullptr;
};

// "Справочник городов" (key SPTown): the town cards in key order with the
// buttons "Новый", "Корректировка" and "Удаление", and a search field above
// the list: as the user types, the list shows only the towns whose names
// begin with the text (in either case) and the first of them is selected;
// Enter goes on into the list.
class TownReferenceDialog : public KeyedDialog {
    Q_OBJECT
public:
    TownReferenceDialog(std::vector<TownEntry> towns, QWidget* parent = nullptr);

    const std::vector<TownEntry>& towns() const { return towns_; }
    QListWidget* list() const { return list_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }

public slots:
    void newTown();
    void editTown();
    void deleteTown();

private:
    // Shows the list again from the database, the town of the key selected.
    void reload(const std::string& selectedKey);
    void showTowns(const std::string& selectedKey);
    void updateButtons();
    // Shows the towns that the search text begins; with selectFirst the
    // first of them becomes the selection.
    void applySearch(bool selectFirst);

    std::vector<TownEntry> towns_;
    QListWidget* list_;
    QLineEdit* search_;
    QPushButton* new_;
    QPushButton* edit_;
    QPushButton* delete_;
};

inline constexpr int kTownReferenceCommand = 407;

// Command 407: opens abasa for writing (warning Noab when it cannot) and
// shows the town reference.
void openTownReference(QWidget* parent);

}  // namespace kelm
