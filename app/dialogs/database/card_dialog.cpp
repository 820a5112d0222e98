/*
 * Turns a chart card into the texts of the card dialog's fields and back, checking date,
 * coordinates and zone on the way back, and shows that form in a dialog. The constructor builds
 * the fields, each found later by its object name through field(), and fills them with
 * setForm(cardFormOf(card)); form() reads them back. Both save buttons go through write(). It runs
 * cardFromForm over the form and the kept card, then either shows the warning of the first problem
 * or writes the card and accepts the dialog. The town search reads the date through the same
 * formDate, so a date the save refuses is refused there with the same warning.
 */
#include "app/dialogs/database/card_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "app/dialogs/chart/town_dialogs.h"
#include "app/frame/qt_text.h"
#include "astro/calendar.h"
#include "astro/place_coordinates.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_text.h"
#include "db/chart_cards.h"
#include "platform/blanks.h"
#include "platform/messages.h"
#include "platform/number_text.h"
#include "platform/text_format.h"
#include "texts/entry_editing.h"

namespace kelm {
namespace {

// An absent card field shows as one blank rather than empty; cardFromForm trims every text it
// reads, so the blank reads back as empty.
constexpr const char* kAbsentFieldText = " ";
constexpr double kMaxLatitudeDeg = 90.0;
// East longitudes up to a full turn still name one place (200 E is 160 W),
// as the card files of other programs and the town lookup have them; the card
// keeps that place within -180..180.
constexpr double kMaxLongitudeDeg = 360.0;
constexpr double kMaxZoneHours = 24.0;
constexpr int kMinutesPerDegree = 60;

std::string shownText(std::string_view text)
{
    return text.empty() ? std::string(kAbsentFieldText) : std::string(text);
}


// A whole number filling the text (blanks around it allowed); none otherwise.
std::optional<int> wholeNumber(std::string_view text)
{
    // from_chars must consume all of the trimmed text: " 12 " gives 12, while "1a" stops at the
    // 'a'. An empty text, or a number too large for int, gives none. A leading '-' is read, a '+'
    // is not.
    const std::string_view digits = trimmed(text);
    int value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// A time part: blank is 0.
std::optional<int> timePart(std::string_view text)
{
    // A blank hour, minute or second counts as 0, so hour "12" with minute and second left blank
    // is 12:00:00. A part with other text must still be a whole number.
    if (trimmed(text).empty()) {
        return 0;
    }
    return wholeNumber(text);
}

// A decimal number filling the text, ',' read as the decimal point.
std::optional<double> decimalNumber(std::string_view text)
{
    // The comma is swapped for a point, so "55,45" reads as 55.45. The fixed format takes no
    // exponent, so "1e2" stops at the 'e' and is refused; results that are not finite are refused
    // too.
    std::string number(trimmed(text));
    for (char& c : number) {
        if (c == ',') {
            c = '.';
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    if (number.empty() || result.ec != std::errc() || result.ptr != number.data() + number.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string twoDigits(int value) { return formatString("%02d", value); }

std::string fourDigits(int value) { return formatString("%04d", value); }

struct FormDate {
    std::optional<CalendarDate> date;
    std::string problem;  // the warning when there is no date
};

// The date and time of the form, read by the strict reader of the dates a
// person hands the system, so that the warning says what is wrong: a day the
// calendar does not have, a time outside the day.
FormDate formDate(const CardForm& form)
{
    const auto day = wholeNumber(form.day);
    const auto month = wholeNumber(form.month);
    const auto year = wholeNumber(form.year);
    const auto hour = timePart(form.hour);
    const auto minute = timePart(form.minute);
    const auto second = timePart(form.second);
    if (!day || !month || !year || !hour || !minute || !second) {
        // Any part that is no whole number gets the general ErDat warning before the calendar is
        // consulted.
        return {std::nullopt, uiText(kBadCardDateKey)};
    }
    // The parts are put back, zero-padded, into the text form the strict reader takes. Day 31,
    // month 2, year 2001 and hour 12 give "31.02.2001 12:00:00", for which the reader's problem
    // text names the missing day. Year 0 pads to "0000".
    const std::string text = twoDigits(*day) + "." + twoDigits(*month) + "." + fourDigits(*year) +
                             " " + twoDigits(*hour) + ":" + twoDigits(*minute) + ":" +
                             twoDigits(*second);
    const GivenMoment given = readGivenDateTime(text, false);
    if (!given.problem.empty()) {
        return {std::nullopt, given.problem};
    }
    // Only a moment the reader accepts becomes the date, built from the parsed parts.
    return {CalendarDate{*day, *month, *year, *hour, *minute, *second}, {}};
}

enum class Coordinate { Latitude, Longitude };

// A degrees.minutes coordinate as the card stores it ("%.2f"); "" for a blank
// text, none for one that is no such coordinate within the limit.
std::optional<std::string> coordinateText(std::string_view text, Coordinate kind)
{
    // A blank coordinate means the card has none and is stored as ""; it is not an error.
    const double maxDegrees = kind == Coordinate::Latitude ? kMaxLatitudeDeg : kMaxLongitudeDeg;
    if (trimmed(text).empty()) {
        return std::string();
    }
    const auto value = decimalNumber(text);
    if (!value) {
        return std::nullopt;
    }
    // Checked as stored: 55.599 is stored 55.60, which has 60 minutes.
    const double hundredths = std::round(std::fabs(*value) * 100.0);
    const double minutes = std::fmod(hundredths, 100.0);
    // The check uses the rounded hundredths. For a latitude, 90.01 is 9001 hundredths, beyond
    // 9000. 37.75 has 75 minutes and is refused. fabs sets the sign aside, so -200.30 passes as
    // 200.30.
    if (hundredths > maxDegrees * 100.0 || minutes >= kMinutesPerDegree) {
        return std::nullopt;
    }
    // The rounded value gets its sign back, and a longitude is then folded: 200.30 becomes -159.30
    // and -200.30 becomes 159.30, while 180 stays 180.00.
    const double stored = std::copysign(hundredths / 100.0, *value);
    return fixedText(kind == Coordinate::Longitude ? foldedLongitude(stored) : stored, 2);
}

std::optional<std::string> zoneText(std::string_view text)
{
    if (trimmed(text).empty()) {
        return std::string();
    }
    const auto value = decimalNumber(text);
    // A zone has no minutes part to check, only its size: -3 and 3,5 pass, 25 is refused.
    if (!value || std::fabs(*value) > kMaxZoneHours) {
        return std::nullopt;
    }
    return fixedText(*value, 2);
}

QLineEdit* addLineField(QWidget* owner, const char* objectName, int maxChars = 0)
{
    auto* field = new QLineEdit(owner);
    field->setObjectName(QString::fromUtf8(objectName));
    // A positive maxChars limits both the characters and the width: room for maxChars + 2 zeros
    // plus 12 pixels, so the two-character day field is as wide as "0000". Without a limit the
    // field keeps its default width. The object name set above is what field() looks the field up
    // by.
    if (maxChars > 0) {
        field->setMaxLength(maxChars);
        field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QString(maxChars + 2, QLatin1Char('0'))) + 12);
    }
    return field;
}

// Three parts of a date or time on one row, with their separator between them.
QHBoxLayout* partsRow(QWidget* owner, const char* separator, QLineEdit* first, QLineEdit* second,
                      QLineEdit* third)
{
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(new QLabel(QString::fromUtf8(separator), owner));
    row->addWidget(second);
    row->addWidget(new QLabel(QString::fromUtf8(separator), owner));
    row->addWidget(third);
    // The stretch keeps the three narrow parts together at the row's left.
    row->addStretch(1);
    return row;
}

}  // namespace

CardForm cardFormOf(const CardFields& card)
{
    CardForm form;
    form.name = shownText(card[kCardNameField]);
    const std::string_view date = card[kCardDateField];
    // Date and time are split into three pieces at their separators. Each piece is trimmed, and a
    // missing piece shows as one blank.
    form.day = shownText(trimmed(cardFieldPiece(date, '.', 0)));
    form.month = shownText(trimmed(cardFieldPiece(date, '.', 1)));
    form.year = shownText(trimmed(cardFieldPiece(date, '.', 2)));
    const std::string_view time = card[kCardTimeField];
    form.hour = shownText(trimmed(cardFieldPiece(time, ':', 0)));
    form.minute = shownText(trimmed(cardFieldPiece(time, ':', 1)));
    form.second = shownText(trimmed(cardFieldPiece(time, ':', 2)));
    form.latitude = shownText(card[kCardLatitudeField]);
    form.longitude = shownText(card[kCardLongitudeField]);
    form.place = shownText(card[kCardPlaceField]);
    form.zone = shownText(card[kCardZoneField]);
    form.comment = shownText(card[kCardCommentField]);
    // Any nonzero sex number means female, and a negative level reads as 0.
    form.female = cardNumber(card[kCardSexField]) != 0.0;
    form.initiationLevel = std::max(0, static_cast<int>(cardNumber(card[kCardInitiationLevelField])));
    return form;
}

CardFormMoment cardFormMoment(const CardForm& form)
{
    const FormDate read = formDate(form);
    if (!read.date) {
        return {std::nullopt, read.problem};
    }
    // The Julian day is of the local date and time as typed; no zone is applied here.
    return {julianDayFromCalendar(*read.date), {}};
}

CardFormReading cardFromForm(const CardForm& form, CardFields card)
{
    // The checks run in the order date, coordinates, zone, and only the first failure is returned.
    // The card arrives as a copy, so its fields that are not on the form pass through unchanged.
    const FormDate read = formDate(form);
    if (!read.date) {
        return {std::nullopt, CardFormProblem::Date, read.problem};
    }
    const std::optional<CalendarDate>& date = read.date;
    const auto latitude = coordinateText(form.latitude, Coordinate::Latitude);
    const auto longitude = coordinateText(form.longitude, Coordinate::Longitude);
    // A failing latitude and a failing longitude give the same Coordinates problem, with no text
    // of its own.
    if (!latitude || !longitude) {
        return {std::nullopt, CardFormProblem::Coordinates, {}};
    }
    const auto zone = zoneText(form.zone);
    if (!zone) {
        return {std::nullopt, CardFormProblem::Zone, {}};
    }
    card[kCardNameField] = trimmed(form.name);
    // Date and time are written back zero-padded from the parsed parts, so a day typed "5" is
    // stored as "05".
    card[kCardDateField] =
        twoDigits(date->day) + "." + twoDigits(date->month) + "." + fourDigits(date->year);
    card[kCardTimeField] =
        twoDigits(date->hour) + ":" + twoDigits(date->minute) + ":" + twoDigits(date->second);
    card[kCardLatitudeField] = *latitude;
    card[kCardLongitudeField] = *longitude;
    card[kCardPlaceField] = trimmed(form.place);
    card[kCardZoneField] = *zone;
    card[kCardCommentField] = trimmed(form.comment);
    card[kCardSexField] = form.female ? "1" : "0";
    // The stored level is never below 0.
    card[kCardInitiationLevelField] = std::to_string(std::max(0, form.initiationLevel));
    return {card, CardFormProblem::None, {}};
}

// ---- The dialog ----------------------------------------------------------------

CardDialog::CardDialog(std::string key, const CardFields& card, QWidget* parent)
    : KeyedDialog(kCardDialogKey, parent), key_(std::move(key)), card_(card)
{
    // The dialog's help key is always kCardDialogKey and is what key() returns. key_ holds the
    // card's own key, returned by cardKey(), which is a separate thing.
    setWindowTitle(QString::fromUtf8(kCardDialogTitle));

    // The fields are made one statement each: Tab follows the order in which
    // they are made, and the arguments of one call may be made in any order.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Имя"), addLineField(this, "name"));
    QLineEdit* const day = addLineField(this, "day", 2);
    QLineEdit* const month = addLineField(this, "month", 2);
    QLineEdit* const year = addLineField(this, "year", 5);
    form->addRow(QStringLiteral("Дата"), partsRow(this, ".", day, month, year));
    QLineEdit* const hour = addLineField(this, "hour", 2);
    QLineEdit* const minute = addLineField(this, "minute", 2);
    QLineEdit* const second = addLineField(this, "second", 2);
    form->addRow(QStringLiteral("Время местное"), partsRow(this, ":", hour, minute, second));
    form->addRow(QStringLiteral("Широта"), addLineField(this, "latitude", 7));
    form->addRow(QStringLiteral("Долгота"), addLineField(this, "longitude", 7));
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(addLineField(this, "place"), 1);
    auto* townsButton = new QPushButton(QString::fromUtf8(kCardTownsButton), this);
    townsButton->setObjectName(QStringLiteral("towns"));
    // With auto-default off, Enter in a field keeps pressing the default "Записать" rather than
    // this button.
    townsButton->setAutoDefault(false);
    connect(townsButton, &QPushButton::clicked, this, &CardDialog::findTown);
    placeRow->addWidget(townsButton);
    form->addRow(QStringLiteral("Город"), placeRow);
    form->addRow(QStringLiteral("Поправка (час)"), addLineField(this, "zone", 7));
    form->addRow(QStringLiteral("Комментарий"), addLineField(this, "comment"));

    male_ = new QRadioButton(QStringLiteral("Муж"), this);
    male_->setObjectName(QStringLiteral("male"));
    female_ = new QRadioButton(QStringLiteral("Жен"), this);
    female_->setObjectName(QStringLiteral("female"));
    sex_ = new QButtonGroup(this);
    sex_->addButton(male_);
    sex_->addButton(female_);
    auto* sexRow = new QHBoxLayout;
    sexRow->addWidget(male_);
    sexRow->addWidget(female_);
    sexRow->addStretch(1);
    form->addRow(QStringLiteral("Пол"), sexRow);

    level_ = new QComboBox(this);
    level_->setObjectName(QStringLiteral("level"));
    // The combo index is the level stored on the card, so the order of this list is the meaning of
    // the stored numbers.
    for (const std::string& item : uiListItems("StPosv")) {
        level_->addItem(qt(item));
    }
    form->addRow(QString::fromUtf8(kInitiationLevelLabel), level_);

    auto* buttons = new QDialogButtonBox(this);
    // The action role keeps the box from accepting the dialog itself: only write() accepts, and
    // only after a card was written.
    QPushButton* saveButton = buttons->addButton(QString::fromUtf8(kSaveCardButton), QDialogButtonBox::ActionRole);
    saveButton->setDefault(true);
    QPushButton* saveNewButton =
        buttons->addButton(QString::fromUtf8(kSaveNewCardButton), QDialogButtonBox::ActionRole);
    notesButton_ = buttons->addButton(QString::fromUtf8(kCardNotesButton), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    addHelpButton(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(saveNewButton, &QPushButton::clicked, this, [this] { saveAsNew(); });
    connect(notesButton_, &QPushButton::clicked, this, [this] { editNotes(); });
    // Only Cancel has the reject role here, so it alone emits rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    setForm(cardFormOf(card_));
    // A new card has an empty key, so the notes button starts off until the first successful
    // write.
    updateNotesButton();
}

QLineEdit* CardDialog::field(const char* objectName) const
{
    // The lookup is by object name among all children, and a name not made in the constructor
    // gives nullptr. form() and setForm() pass only the names made there.
    return findChild<QLineEdit*>(QString::fromUtf8(objectName));
}

CardForm CardDialog::form() const
{
    const auto text = [this](const char* name) { return utf8(field(name)->text()); };
    CardForm form;
    form.name = text("name");
    form.day = text("day");
    form.month = text("month");
    form.year = text("year");
    form.hour = text("hour");
    form.minute = text("minute");
    form.second = text("second");
    form.latitude = text("latitude");
    form.longitude = text("longitude");
    form.place = text("place");
    form.zone = text("zone");
    form.comment = text("comment");
    form.female = female_->isChecked();
    // An empty combo has index -1, which is read as level 0.
    form.initiationLevel = std::max(0, level_->currentIndex());
    return form;
}

void CardDialog::setForm(const CardForm& form)
{
    const auto show = [this](const char* name, const std::string& text) { field(name)->setText(qt(text)); };
    show("name", form.name);
    show("day", form.day);
    show("month", form.month);
    show("year", form.year);
    show("hour", form.hour);
    show("minute", form.minute);
    show("second", form.second);
    show("latitude", form.latitude);
    show("longitude", form.longitude);
    show("place", form.place);
    show("zone", form.zone);
    show("comment", form.comment);
    (form.female ? female_ : male_)->setChecked(true);
    // A level past the end of the list leaves the combo's selection as it was.
    if (form.initiationLevel < level_->count()) {
        level_->setCurrentIndex(form.initiationLevel);
    }
}

bool CardDialog::write(const std::string& key)
{
    // The form is laid over the kept card_, so the card's fields outside the form survive the
    // write.
    const CardFormReading reading = cardFromForm(form(), card_);
    switch (reading.problem) {
    case CardFormProblem::Date:
        showWarning(reading.dateProblem);
        return false;
    case CardFormProblem::Coordinates:
        uiWarning(kBadCardCoordinatesKey);
        return false;
    case CardFormProblem::Zone:
        uiWarning(kBadCardZoneKey);
        return false;
    case CardFormProblem::None:
        break;
    }
    const std::string written = writeChartCard(key, *reading.card);
    // An empty key back from writeChartCard means nothing was written. The dialog stays open, with
    // its key and card unchanged.
    if (written.empty()) {
        return false;
    }
    // From here the dialog stands for the written card. A new card gets its key here, which turns
    // the notes button on and makes a later "Записать" write over that card.
    key_ = written;
    card_ = *reading.card;
    // The key field is stored converted from card text to UTF-8, like the other fields of card_.
    card_[kCardKeyField] = cardTextToUtf8(written);
    updateNotesButton();
    accept();
    return true;
}

bool CardDialog::save() { return write(key_); }

bool CardDialog::saveAsNew() { return write({}); }

bool CardDialog::editNotes()
{
    if (key_.empty()) {
        return false;
    }
    // The notes live in a file named after the chart base file of the settings, under the card's
    // key in UTF-8.
    return editEntry(cardNotesFileName(programSettings().chartBaseFile), cardTextToUtf8(key_),
                     EntryEditMode::Notes);
}

void CardDialog::findTown()
{
    // The form is read as it stands, unsaved edits included.
    const CardFormMoment moment = cardFormMoment(form());
    if (!moment.localJd) {
        showWarning(moment.problem);
        return;
    }
    // The four fields are handed over in the order place, latitude, longitude, zone.
    fillFromTown(this, *moment.localJd, true,
                 {field("place"), field("latitude"), field("longitude"), field("zone")});
}

void CardDialog::updateNotesButton() { notesButton_->setEnabled(!key_.empty()); }

}  // namespace kelm
