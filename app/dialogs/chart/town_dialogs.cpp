/*
 * Runs the town search that fills a place's fields, the town card that writes one town, and the
 * town reference that lists, filters, edits and deletes towns. The search asks for the start of a
 * name, beginning from the search text kept in the settings. The user then picks among the towns
 * findTowns gives, and chooseTown turns the pick into a TownPlace at the given moment. The
 * reference keeps towns_ and the rows of its list in the same order, so one row number indexes
 * both. After a card is written it re-reads every card, while a deletion removes the same row from
 * both. The reference and each card share the key "SPTown".
 */
#include "app/dialogs/chart/town_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/common/dialog_fields.h"
#include "app/dialogs/common/line_input_dialog.h"
#include "app/frame/qt_text.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_database.h"
#include "db/card_text.h"

namespace kelm {
namespace {

constexpr const char* kTownSearchKey = "DSTown";
constexpr const char* kTownListKey = "Town";
constexpr const char* kTownReferenceKey = "SPTown";
constexpr const char* kTownListCaption = "Выбор города";
constexpr const char* kTownReferenceCaption = "Справочник городов";
constexpr const char* kTownCardCaption = "Карточка города";
constexpr const char* kTownSearchCaption = "Поиск:";
constexpr const char* kTownSearchHint = "начало названия города";

constexpr double kMaxLatitude = 90.0;     // degrees.minutes
constexpr double kMaxLongitude = 360.0;   // degrees.minutes, east or west
constexpr double kMaxZoneHours = 24.0;
constexpr double kMaxZoneCode = 999999.0;

QLineEdit* townField(const std::string& cardText, QWidget* parent)
{
    // The card's text goes through cardTextToUtf8, and typing is capped at kTownFieldChars
    // characters.
    auto* field = new QLineEdit(qt(cardTextToUtf8(cardText)), parent);
    field->setMaxLength(static_cast<int>(kTownFieldChars));
    return field;
}

// What the numeric fields of the town card may hold.
const NumberFieldRule kLatitudeRule{"Широта", -kMaxLatitude, kMaxLatitude};
const NumberFieldRule kLongitudeRule{"Долгота", -kMaxLongitude, kMaxLongitude};
const NumberFieldRule kZoneCodeRule{"Код поправки", 0.0, kMaxZoneCode, true};
const NumberFieldRule kFixedZoneRule{"Поправка(Час)", -kMaxZoneHours, kMaxZoneHours};

}  // namespace

// ---- The town search -----------------------------------------------------------

std::optional<TownEntry> chooseTownFromList(const std::vector<TownEntry>& towns, QWidget* parent)
{
    // An empty result gives none without showing a list, so the caller cannot tell a search that
    // found nothing from a cancel.
    if (towns.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (const TownEntry& town : towns) {
        lines.push_back(townListLine(town.card));
    }
    // The list opens on its first row.
    const std::optional<int> chosen =
        chooseFromList(parent, kTownListKey, QString::fromUtf8(kTownListCaption), lines, 0);
    if (!chosen) {
        return std::nullopt;
    }
    // The lines were built in the order of towns, so the chosen row indexes it directly.
    return towns[static_cast<std::size_t>(*chosen)];
}

std::optional<TownPlace> findTown(QWidget* parent, double moment, bool withSummerTime)
{
    // findTowns searches for searchText as askLine leaves it.
    std::string searchText = programSettings().townSearchText;
    if (!askLine(kTownSearchKey, uiText("Town"), uiText("InTown"), searchText, parent)) {
        return std::nullopt;
    }
    const std::optional<TownEntry> town = chooseTownFromList(findTowns(searchText), parent);
    if (!town) {
        return std::nullopt;
    }
    // The moment and withSummerTime go to chooseTown, which gives the town's place with the texts
    // of its latitude, longitude and correction.
    return chooseTown(*town, moment, withSummerTime);
}

std::optional<TownPlace> fillFromTown(QWidget* parent, double moment, bool withSummerTime,
                                      const TownFields& fields)
{
    std::optional<TownPlace> town = findTown(parent, moment, withSummerTime);
    // A cancel at either step leaves every field unchanged and returns none.
    if (town) {
        fields.place->setText(qt(town->place));
        fields.latitude->setText(qt(town->latitudeText));
        fields.longitude->setText(qt(town->longitudeText));
        fields.correction->setText(qt(town->correctionText));
    }
    return town;
}

// ---- The town card -------------------------------------------------------------

TownCardDialog::TownCardDialog(const std::optional<TownEntry>& town, QWidget* parent)
    : KeyedDialog(kTownReferenceKey, parent)
{
    // With no town the card opens with empty fields and an empty key, as newTown uses it.
    const CardFields card = town ? town->card : CardFields{};
    editedKey_ = town ? town->key : std::string();
    setWindowTitle(QString::fromUtf8(kTownCardCaption));

    name_ = townField(card[kTownName], this);
    latitude_ = townField(card[kTownLatitude], this);
    longitude_ = townField(card[kTownLongitude], this);
    zoneCode_ = townField(card[kTownZoneCode], this);
    fixedZone_ = townField(card[kTownFixedZone], this);

    // A rule the list does not offer (the shipped towns name the zones of the
    // time-zone table) is kept as an item of its own, so that editing another
    // field never changes it.
    summerTime_ = new QComboBox(this);
    for (const std::string& item : uiListItems("SumT")) {
        summerTime_->addItem(qt(item));
    }
    const QString rule = qt(cardTextToUtf8(card[kTownSummerSection])).trimmed();
    if (rule.isEmpty()) {
        // No current item, so input() gives an empty summer section.
        summerTime_->setCurrentIndex(-1);
    } else {
        // MatchFixedString compares without regard to case, so "msk" would find an item "MSK" and
        // add no item of its own.
        int index = summerTime_->findText(rule, Qt::MatchFixedString);
        if (index < 0) {
            summerTime_->addItem(rule);
            index = summerTime_->count() - 1;
        }
        summerTime_->setCurrentIndex(index);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Город"), name_);
    form->addRow(QStringLiteral("Широта"), latitude_);
    form->addRow(QStringLiteral("Долгота"), longitude_);
    form->addRow(QStringLiteral("Код поправки"), zoneCode_);
    form->addRow(QStringLiteral("Поправка(Час)"), fixedZone_);
    form->addRow(QStringLiteral("Летнее время"), summerTime_);

    // "Записать" has the accept role but is wired to saveCard alone, so the dialog closes as
    // accepted only after saveTownCard succeeds.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    save_ = buttons->addButton(QStringLiteral("Записать"), QDialogButtonBox::AcceptRole);
    addHelpButton(buttons);
    connect(save_, &QPushButton::clicked, this, &TownCardDialog::saveCard);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TownCardInput TownCardDialog::input() const
{
    TownCardInput input;
    input.name = utf8(name_->text());
    input.latitude = utf8(latitude_->text());
    input.longitude = utf8(longitude_->text());
    input.zoneCode = utf8(zoneCode_->text());
    input.fixedZone = utf8(fixedZone_->text());
    // currentText is empty while no item is current.
    input.summerSection = utf8(summerTime_->currentText().trimmed());
    return input;
}

bool TownCardDialog::checkNumbers() const
{
    // The && chain stops at the first field that fails, in the order latitude, longitude, zone
    // code, fixed correction.
    return checkNumberField(utf8(latitude_->text()), kLatitudeRule) &&
           checkNumberField(utf8(longitude_->text()), kLongitudeRule) &&
           checkNumberField(utf8(zoneCode_->text()), kZoneCodeRule) &&
           checkNumberField(utf8(fixedZone_->text()), kFixedZoneRule);
}

void TownCardDialog::saveCard()
{
    // An empty name is refused by saveTownCard itself (NoNT), before the
    // numbers matter.
    if (!name_->text().trimmed().isEmpty() && !checkNumbers()) {
        return;
    }
    // saved_ keeps the written town, whose key the reference uses to select it after reloading.
    saved_ = saveTownCard(input(), editedKey_);
    if (saved_) {
        accept();
    }
}

// ---- The town reference ----------------------------------------------------------

TownReferenceDialog::TownReferenceDialog(std::vector<TownEntry> towns, QWidget* parent)
    : KeyedDialog(kTownReferenceKey, parent),
      towns_(std::move(towns)),
      list_(new QListWidget(this)),
      search_(new QLineEdit(this))
{
    setWindowTitle(QString::fromUtf8(kTownReferenceCaption));
    search_->setObjectName(QStringLiteral("townSearch"));
    search_->setPlaceholderText(QString::fromUtf8(kTownSearchHint));
    search_->setMaxLength(static_cast<int>(kTownFieldChars));
    search_->setClearButtonEnabled(true);
    // Each change of the search text filters the list and selects the first town still shown.
    connect(search_, &QLineEdit::textChanged, this, [this] { applySearch(true); });
    // Enter in the search field moves the focus to the list.
    connect(search_, &QLineEdit::returnPressed, list_, [this] { list_->setFocus(); });
    new_ = new QPushButton(QStringLiteral("Новый"), this);
    edit_ = new QPushButton(QStringLiteral("Корректировка"), this);
    delete_ = new QPushButton(QStringLiteral("Удаление"), this);
    connect(new_, &QPushButton::clicked, this, &TownReferenceDialog::newTown);
    connect(edit_, &QPushButton::clicked, this, &TownReferenceDialog::editTown);
    connect(delete_, &QPushButton::clicked, this, &TownReferenceDialog::deleteTown);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TownReferenceDialog::editTown);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* commands = new QHBoxLayout;
    commands->addWidget(new_);
    commands->addWidget(edit_);
    commands->addWidget(delete_);
    commands->addStretch(1);
    // Enter belongs to the search field and the list: no button of the
    // dialog takes it as its default.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* searchLine = new QHBoxLayout;
    auto* searchLabel = new QLabel(QString::fromUtf8(kTownSearchCaption), this);
    searchLabel->setBuddy(search_);
    searchLine->addWidget(searchLabel);
    searchLine->addWidget(search_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchLine);
    layout->addWidget(list_);
    layout->addLayout(commands);
    layout->addWidget(buttons);
    // An empty key selects the first town shown.
    showTowns({});
    search_->setFocus();
}

void TownReferenceDialog::showTowns(const std::string& selectedKey)
{
    list_->clear();
    // Row 0 is the default; it stays when no town has the key.
    int selected = towns_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < towns_.size(); ++i) {
        list_->addItem(qt(townListLine(towns_[i].card)));
        if (!selectedKey.empty() && towns_[i].key == selectedKey) {
            selected = static_cast<int>(i);
        }
    }
    // With a key the row is set after filtering, so the filter does not move it to the first
    // match.
    applySearch(selectedKey.empty());
    if (!selectedKey.empty()) {
        // A town just written is shown even when the search text hides it.
        if (selected >= 0 && list_->item(selected)->isHidden()) {
            // The blocker keeps clear() from firing textChanged, whose handler would select the
            // first row; applySearch(false) then shows every row.
            const QSignalBlocker quiet(search_);
            search_->clear();
            applySearch(false);
        }
        list_->setCurrentRow(selected);
    }
    updateButtons();
}

void TownReferenceDialog::applySearch(bool selectFirst)
{
    // Both sides are folded to upper case and compared on the start of the name, so "par" shows
    // "Paris" and "PARMA". An empty text shows every town.
    const std::string wanted = foldToUpper(utf8(search_->text().trimmed()));
    int first = -1;
    for (int row = 0; row < list_->count(); ++row) {
        // The row indexes towns_ because the list was filled from towns_ in order.
        const CardFields& card = towns_[static_cast<std::size_t>(row)].card;
        const bool shown = foldToUpper(cardTextToUtf8(card[kTownName])).starts_with(wanted);
        list_->item(row)->setHidden(!shown);
        if (shown && first < 0) {
            first = row;
        }
    }
    const int current = list_->currentRow();
    // The current row stays unless told otherwise, absent or hidden. When nothing matches, first
    // is -1 and no row is current.
    if (selectFirst || current < 0 || list_->item(current)->isHidden()) {
        list_->setCurrentRow(first);
    }
    if (list_->currentItem() != nullptr) {
        // The chosen town is scrolled to the top of the list.
        list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtTop);
    }
    updateButtons();
}

void TownReferenceDialog::reload(const std::string& selectedKey)
{
    towns_ = listTownCards();
    showTowns(selectedKey);
}

void TownReferenceDialog::updateButtons()
{
    const int row = list_->currentRow();
    // Editing and deleting need a current row that the filter shows.
    const bool chosen = row >= 0 && !list_->item(row)->isHidden();
    edit_->setEnabled(chosen);
    delete_->setEnabled(chosen);
}

void TownReferenceDialog::newTown()
{
    TownCardDialog card(std::nullopt, this);
    if (card.exec() == QDialog::Accepted && card.savedTown()) {
        // reload re-reads all cards and selects the written one by its key, clearing the search if
        // it hides that town.
        reload(card.savedTown()->key);
    }
}

void TownReferenceDialog::editTown()
{
    const int row = list_->currentRow();
    // No current row, or one past towns_, leaves the dialog as it is.
    if (row < 0 || row >= static_cast<int>(towns_.size())) {
        return;
    }
    TownCardDialog card(towns_[static_cast<std::size_t>(row)], this);
    if (card.exec() == QDialog::Accepted && card.savedTown()) {
        reload(card.savedTown()->key);
    }
}

void TownReferenceDialog::deleteTown()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(towns_.size())) {
        return;
    }
    // Only a successful deletion removes the entry and its row, both at the same index, so the two
    // stay aligned without a reload.
    if (deleteTownCard(towns_[static_cast<std::size_t>(row)].key)) {
        towns_.erase(towns_.begin() + row);
        delete list_->takeItem(row);
        // The next town takes the deleted row, or the last one when the last was deleted. An
        // emptied list gives -1, and applySearch then moves off a hidden row.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
        applySearch(false);
    }
}

void openTownReference(QWidget* parent)
{
    // The town database is opened for writing only as a check. On failure the dialog is not shown;
    // on success it is closed again before the cards are listed.
    if (openDatabase(kTownDatabase, DatabaseMode::Write) != 0) {
        uiWarning("Noab");
        return;
    }
    closeDatabase();
    // The dialog gets all cards, and every change is written as it is made, so the result of exec
    // is not needed.
    TownReferenceDialog dialog(listTownCards(), parent);
    dialog.exec();
}

}  // namespace kelm
