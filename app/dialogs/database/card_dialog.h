#pragma once
// The card dialog "Карточка из базы данных" (key DKart): one chart card of the
// current database with its name, date and time (six parts), coordinates,
// place, time zone, comment, sex and level of initiation (the UI list
// StPosv); the town search "Города..." fills place, coordinates and zone;
// saving it under its key or as a new card, and its notes in the external
// text editor ("Блокнот").

#include <optional>
#include <string>

#include "app/dialogs/common/keyed_dialog.h"
#include "db/card_database.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelm {

inline constexpr const char* kCardDialogKey = "DKart";
inline constexpr const char* kCardDialogTitle = "Карточка из базы данных";
inline constexpr const char* kSaveCardButton = "Записать";
inline constexpr const char* kSaveNewCardButton = "Записать новую";
inline constexpr const char* kCardNotesButton = "Блокнот";
inline constexpr const char* kCardTownsButton = "Города...";
inline constexpr const char* kInitiationLevelLabel = "Уровень посвящения";
// Warnings of a card that cannot be meant (UI texts).
inline constexpr const char* kBadCardDateKey = "ErDat";
inline constexpr const char* kBadCardCoordinatesKey = "ErKrd";
inline constexpr const char* kBadCardZoneKey = "ErZon";

// The card as the dialog's fields show it (UTF-8 texts). An absent field
// shows a single blank, so do the date and time parts of an absent date or time.
struct CardForm {
    std::string name;
    std::string day, month, year;
    std::string hour, minute, second;
    std::string latitude;   // degrees.minutes, north positive
    std::string longitude;  // degrees.minutes, east positive
    std::string place;
    std::string zone;       // UT minus local time, hours
    std::string comment;
    bool female = false;
    int initiationLevel = 0;  // index into StPosv
};

CardForm cardFormOf(const CardFields& card);

enum class CardFormProblem { None, Date, Coordinates, Zone };

struct CardFormReading {
    std::optional<CardFields> card;
    CardFormProblem problem = CardFormProblem::None;
    // For a date problem, the warning: "Такой даты нет: 31.02.2001",
    // "Такого времени нет: 25:00:00" (UI texts NoDate, NoTime), or the text
    // of ErDat when a part is no whole number.
    std::string dateProblem;
};

// The local moment of the form's date and time (a Julian day), or the
// warning of what is wrong with them, as in CardFormReading.
struct CardFormMoment {
    std::optional<double> localJd;
    std::string problem;
};
CardFormMoment cardFormMoment(const CardForm& form);

// The card of the form: the given card (its other fields kept) with fields
// 2-9, 16 and 17 from the form; texts without their surrounding blanks. The
// date "DD.MM.YYYY" must exist in the calendar (year 0 does not) and the
// time, whose parts left blank are 0, must be one of the day; the
// coordinates, when given, are degrees.minutes numbers with minutes below 60
// within 90 (latitude) and 360 (longitude) degrees, stored "%.2f", a
// longitude beyond 180 as the same place within -180..180; the zone,
// when given, a number of hours within a day, stored "%.2f". None with the
// first problem found otherwise.
CardFormReading cardFromForm(const CardForm& form, CardFields card);

class CardDialog : public KeyedDialog {
    Q_OBJECT
public:
    // The card (UTF-8 fields) of the key; an empty key for a new card.
    CardDialog(std::string key, const CardFields& card, QWidget* parent = nullptr);

    // The key the card has in the database: the key it was opened with or
    // the key it was last written under; "" for a new card not yet written.
    const std::string& cardKey() const { return key_; }

    CardForm form() const;
    void setForm(const CardForm& form);

    // "Записать": the card under its key (a new key for a new card). On
    // success the dialog is accepted; a card that cannot be meant gets its
    // warning and nothing is written.
    bool save();
    // "Записать новую": the card under a new key, whatever key it had.
    bool saveAsNew();
    // "Блокнот": the notes of the card in the external text editor. A card
    // not yet written has no key to file its notes under: the button is off.
    bool editNotes();
    // "Города...": the town search at the moment of the form (summer time
    // included) fills place, coordinates and zone; a form without a moment
    // gets its warning instead.
    void findTown();

    QLineEdit* field(const char* objectName) const;

private:
    bool write(const std::string& key);
    void updateNotesButton();

    std::string key_;
    CardFields card_;
    QButtonGroup* sex_ = nullptr;
    QRadioButton* male_ = nullptr;
    QRadioButton* female_ = nullptr;
    QComboBox* level_ = nullptr;
    QPushButton* notesButton_ = nullptr;
};

}  // namespace kelm
