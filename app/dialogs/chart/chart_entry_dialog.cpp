/*
 * Builds and runs the chart entry dialog. The constructor fills the fields from the shared entry
 * chart. The buttons refill them from a chart card, a town lookup or the present moment, and the
 * read-only GMT fields are recomputed after each change. On OK or "Сейчас OnLine", finish
 * validates the fields one after another and computes the chart. It then writes the chart back to
 * entryChart(), and to currentChart() for a current-moment kind, and leaves an EnteredChart that
 * runChartEntryCommand hands to openEnteredChart.
 */
#include "app/dialogs/chart/chart_entry_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/dialogs/chart/town_dialogs.h"
#include "app/dialogs/common/dialog_fields.h"
#include "app/dialogs/database/database_dialogs.h"
#include "app/frame/qt_text.h"
#include "app/frame/shell_state.h"
#include "app/frame/window_host.h"
#include "app/frame/window_titles.h"
#include "app/wheel/chart_window.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/place_coordinates.h"
#include "astro/present_moment.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "chart/orb_set.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/chart_cards.h"
#include "db/orb_assignments.h"
#include "db/towns.h"
#include "platform/messages.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

constexpr const char* kDialogKey = "VV";
constexpr const char* kDialogCaption = "Данные пользователя";
constexpr const char* kPresentMomentName = "Сегодня";
constexpr const char* kOnlineName = "OnLine";
// Maximum length of the name, place and comment fields.
constexpr int kTextChars = static_cast<int>(kChartTextLimit);
constexpr double kHoursPerDay = 24.0;
// The upper bound keeps the value within the std::int16_t setting that finish writes it to.
constexpr int kMaxOnlineSeconds = 32767;  // ZadLine is a 16-bit number

// What each numeric field may hold.
const NumberFieldRule kDayRule{"Дата (день)", 1, 31, true, 0, true};
const NumberFieldRule kMonthRule{"Дата (месяц)", 1, 12, true, 0, true};
const NumberFieldRule kYearRule{"Дата (год)", -99999, 99999, true, 0, true};
const NumberFieldRule kHourRule{"Время местное (час)", 0, 23, true};
const NumberFieldRule kMinuteRule{"Время местное (мин)", 0, 59, true};
const NumberFieldRule kSecondRule{"Время местное (сек)", 0, 59, true};
// The correction is in hours, at most one day either way; the chart stores it as a fraction of a
// day.
const NumberFieldRule kCorrectionRule{"Поправка (час)", -kHoursPerDay, kHoursPerDay};
const NumberFieldRule kLatitudeRule{"Широта", -90, 90};
// Up to 360 either way, because the town lookup can show a western town as 360 minus its
// longitude; finish folds the value back.
const NumberFieldRule kLongitudeRule{"Долгота", -360, 360};
const NumberFieldRule kOnlineSecondsRule{"Сек", 1, kMaxOnlineSeconds, true, 0};


// The field texts: "%02d" for day, month and the time, "%04d" for the year,
// "%.3f" for the correction and "%6.2f" for the coordinates.
std::string twoDigits(int value) { return formatString("%02d", value); }

// Pads to four digits, so a year of 5 shows as "0005".
std::string yearText(int value) { return formatString("%04d", value); }

std::string correctionText(double hours) { return formatString("%.3f", hours); }

// Padded to a width of six, so 5.5 shows as "  5.50".
std::string coordinateText(double degreesMinutes) { return formatString("%6.2f", degreesMinutes); }

QLineEdit* lineField(QWidget* parent, int maxChars, const char* objectName)
{
    auto* field = new QLineEdit(parent);
    field->setMaxLength(maxChars);
    field->setObjectName(QString::fromUtf8(objectName));
    return field;
}

std::optional<double> readField(const QLineEdit* field, const NumberFieldRule& rule, bool warn)
{
    const std::string typed = utf8(field->text());
    // With warn, checkNumberField is expected to warn about a bad field; without it the read stays
    // silent, as the GMT texts need while the user types.
    return warn ? checkNumberField(typed, rule) : readNumberField(typed, rule).value;
}

// The pieces of a card's "DD.MM.YYYY" or "hh:mm:ss", missing ones empty.
std::vector<std::string> splitParts(const std::string& text, char separator, std::size_t count)
{
    // Starts with count empty strings, so pieces missing from the text stay empty.
    std::vector<std::string> parts(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i < count && start <= text.size(); ++i) {
        // std::min turns npos into the end of the text. Setting start one past end ends the loop
        // once the text is used up. For "12.05" with count 3 this gives "12", "05", "", and any
        // pieces beyond count are dropped.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts[i] = text.substr(start, end - start);
        start = end + 1;
    }
    return parts;
}

// A card's number piece as the dialog shows it, or the text itself when it is
// no whole number, so that OK names it.
QString piece(const std::string& part, std::string (*format)(int))
{
    constexpr double kLargestPiece = 1e6;
    const std::optional<double> value = parseFieldNumber(part);
    // Only whole numbers below a million in size are formatted, which keeps the int cast in range:
    // "5" becomes "05" for a day, while "5.5" or "x" stays as typed, so that OK's warning names
    // it.
    if (value && std::fabs(*value) < kLargestPiece && *value == std::trunc(*value)) {
        return qt(format(static_cast<int>(*value)));
    }
    return qt(part).trimmed();
}

}  // namespace

int chartKindOfItem(std::string_view item)
{
    const NumberedItem numbered = splitNumberedItem(item);
    // An item without a bracket, or whose bracket holds zero or less, counts as kind 1, the same
    // default chosenKind uses.
    return numbered.hasBracket && numbered.number > 0 ? numbered.number : 1;
}

std::string levelOrbFile(int level)
{
    char text[32];
    // Level 3 gives "apnat3.ao"; chosenOrbFile passes the level list's index plus 1.
    std::snprintf(text, sizeof text, "apnat%d.ao", level);
    return text;
}

// ---- Building the dialog -----------------------------------------------------------

ChartEntryDialog::ChartEntryDialog(ChartEntryVariant variant, QWidget* parent)
    : KeyedDialog(kDialogKey, parent), variant_(variant)
{
    setWindowTitle(QString::fromUtf8(kDialogCaption));
    // Controls exist before layOut places them and before fillFromChart writes them. Signals are
    // connected only afterwards, so filling does not run kindChanged.
    buildControls();
    layOut();
    fillFromChart(entryChart());

    connect(c_.kind, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    for (QLineEdit* field : {c_.day, c_.month, c_.year, c_.hour, c_.minute, c_.second, c_.correction}) {
        // textEdited fires only for typing, never for setText, so each code path that fills fields
        // calls updateGmtTexts itself.
        connect(field, &QLineEdit::textEdited, this, [this] { updateGmtTexts(); });
    }
    connect(c_.towns, &QPushButton::clicked, this, &ChartEntryDialog::findTown);
    connect(c_.fromDatabase, &QPushButton::clicked, this, &ChartEntryDialog::chooseFromDatabase);
    connect(c_.now, &QPushButton::clicked, this, &ChartEntryDialog::setPresentMoment);
    if (c_.nowOnline != nullptr) {
        connect(c_.nowOnline, &QPushButton::clicked, this, &ChartEntryDialog::acceptOnline);
    }
}

void ChartEntryDialog::buildControls()
{
    c_.kind = new QComboBox(this);
    for (const std::string& item : uiList("MetChet")) {
        // Each item's data holds its chart kind, so chosenKind and selectKind look up the kind
        // number, not the position.
        c_.kind->addItem(qt(item), chartKindOfItem(item));
    }
    c_.name = lineField(this, kTextChars, "name");
    c_.day = lineField(this, 2, "day");
    c_.month = lineField(this, 2, "month");
    c_.year = lineField(this, 5, "year");
    c_.hour = lineField(this, 2, "hour");
    c_.minute = lineField(this, 2, "minute");
    c_.second = lineField(this, 2, "second");
    c_.correction = lineField(this, 12, "correction");
    c_.place = lineField(this, kTextChars, "place");
    c_.latitude = lineField(this, 12, "latitude");
    c_.longitude = lineField(this, 12, "longitude");
    c_.comment = lineField(this, kTextChars, "comment");

    c_.orbFile = new QComboBox(this);
    // Orb files are the files of the current working directory with the orb extension, sorted by
    // name.
    const QStringList orbFiles = QDir::current().entryList(
        {QStringLiteral("*") + QString::fromUtf8(kOrbFileExtension)}, QDir::Files, QDir::Name);
    c_.orbFile->addItems(orbFiles);
    // The second variant takes the orb file of the level instead.
    c_.orbFile->setEnabled(variant_ == ChartEntryVariant::WithOnline);

    c_.male = new QRadioButton(QStringLiteral("Муж"), this);
    c_.female = new QRadioButton(QStringLiteral("Жен"), this);
    c_.level = new QComboBox(this);
    // The position of a level in this list, counted from 1, picks its orb file in the second
    // variant.
    for (const std::string& item : uiListItems("StPosv")) {
        c_.level->addItem(qt(item));
    }
    c_.gmtDate = lineField(this, 16, "gmtDate");
    c_.gmtTime = lineField(this, 10, "gmtTime");
    // Written only by updateGmtTexts.
    c_.gmtDate->setReadOnly(true);
    c_.gmtTime->setReadOnly(true);
    if (variant_ == ChartEntryVariant::WithOnline) {
        c_.onlineSeconds = lineField(this, 5, "onlineSeconds");
        // Prefilled from the program settings; finish writes an accepted value back there.
        c_.onlineSeconds->setText(QString::number(programSettings().onlineChartSeconds));
    }
    c_.summerTime = new QLabel(this);

    c_.towns = new QPushButton(QStringLiteral("Города..."), this);
    c_.fromDatabase = new QPushButton(QStringLiteral("Из Базы..."), this);
    c_.now = new QPushButton(QStringLiteral("Сейчас"), this);
    if (variant_ == ChartEntryVariant::WithOnline) {
        c_.nowOnline = new QPushButton(QStringLiteral("Сейчас OnLine"), this);
    }
}

void ChartEntryDialog::layOut()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // Each row puts the caption in column 0 and its widgets side by side in column 1.
    auto addRow = [&](const char* caption, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* widget : widgets) {
            line->addWidget(widget);
        }
        grid->addLayout(line, row, 1);
        ++row;
    };
    addRow("Вид Гороскопа", {c_.kind});
    addRow("Имя", {c_.name});
    addRow("Дата", {c_.day, c_.month, c_.year});
    addRow("Время местное", {c_.hour, c_.minute, c_.second});
    addRow("Поправка (час)", {c_.correction});
    addRow("Город", {c_.place});
    addRow("Широта", {c_.latitude});
    addRow("Долгота", {c_.longitude});
    addRow("Комментарий", {c_.comment});
    addRow("Орбисы", {c_.orbFile});
    addRow("Уровень посвящения", {c_.level});
    addRow("(GMT)", {c_.gmtDate, c_.gmtTime});
    if (c_.onlineSeconds != nullptr) {
        addRow("Сек", {c_.onlineSeconds});
    }

    auto* sex = new QGroupBox(QStringLiteral("Пол(Если имеет смысл)"), this);
    auto* sexLine = new QHBoxLayout(sex);
    sexLine->addWidget(c_.male);
    sexLine->addWidget(c_.female);

    auto* commands = new QHBoxLayout;
    commands->addWidget(c_.towns);
    commands->addWidget(c_.fromDatabase);
    commands->addWidget(c_.now);
    if (c_.nowOnline != nullptr) {
        commands->addWidget(c_.nowOnline);
    }
    commands->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    c_.ok = buttons->button(QDialogButtonBox::Ok);
    addHelpButton(buttons);
    // OK goes to acceptEntry rather than accept, so the dialog closes only when finish has
    // validated everything and calls accept itself.
    connect(buttons, &QDialogButtonBox::accepted, this, &ChartEntryDialog::acceptEntry);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(sex);
    layout->addWidget(c_.summerTime);
    layout->addLayout(commands);
    layout->addWidget(buttons);
}

// ---- Filling the fields ------------------------------------------------------------

void ChartEntryDialog::fillFromChart(const ChartRecord& chart)
{
    selectKind(chart.chartKind);
    // Picks the orb file explicitly, since the kind signal is not connected yet when the
    // constructor calls this.
    selectOrbFile(orbFileForKind(chosenKind()));
    c_.name->setText(qt(chart.name));
    setMomentFields(chart.localJd);
    // The chart keeps the correction as a fraction of a day: 0.125 shows as "3.000" hours.
    c_.correction->setText(qt(correctionText(chart.gmtCorrection * kHoursPerDay)));
    c_.place->setText(qt(chart.place));
    c_.latitude->setText(qt(coordinateText(chart.latitude)));
    c_.longitude->setText(qt(coordinateText(chart.longitude)));
    c_.comment->setText(qt(chart.comment));
    (chart.sex == 1 ? c_.female : c_.male)->setChecked(true);
    updateGmtTexts();
}

void ChartEntryDialog::setMomentFields(double localJd)
{
    const CalendarDate date = calendarFromJulianDay(localJd + kHalfSecondDays);
    c_.day->setText(qt(twoDigits(date.day)));
    c_.month->setText(qt(twoDigits(date.month)));
    c_.year->setText(qt(yearText(date.year)));
    c_.hour->setText(qt(twoDigits(date.hour)));
    c_.minute->setText(qt(twoDigits(date.minute)));
    c_.second->setText(qt(twoDigits(date.second)));
}

void ChartEntryDialog::fillFromCard(const CardFields& card)
{
    c_.name->setText(qt(card[kCardNameField]));
    const std::vector<std::string> date = splitParts(card[kCardDateField], '.', 3);
    const std::vector<std::string> time = splitParts(card[kCardTimeField], ':', 3);
    c_.day->setText(piece(date[0], twoDigits));
    c_.month->setText(piece(date[1], twoDigits));
    c_.year->setText(piece(date[2], yearText));
    QLineEdit* const timeFields[] = {c_.hour, c_.minute, c_.second};
    // An empty time piece becomes "00", so a card time of "14:30" gives 14, 30, 00, while empty
    // date pieces stay empty for OK to warn about.
    for (std::size_t i = 0; i < time.size(); ++i) {
        timeFields[i]->setText(time[i].empty() ? QStringLiteral("00") : piece(time[i], twoDigits));
    }
    c_.latitude->setText(qt(card[kCardLatitudeField]).trimmed());
    c_.longitude->setText(qt(card[kCardLongitudeField]).trimmed());
    c_.place->setText(qt(card[kCardPlaceField]));
    c_.correction->setText(qt(card[kCardZoneField]).trimmed());
    c_.comment->setText(qt(card[kCardCommentField]));
    (cardNumber(card[kCardSexField]) == 1.0 ? c_.female : c_.male)->setChecked(true);
    if (variant_ == ChartEntryVariant::ByLevel) {
        const auto level = static_cast<int>(cardNumber(card[kCardInitiationLevelField]));
        // A level outside the list leaves the current choice as it is.
        if (level >= 0 && level < c_.level->count()) {
            c_.level->setCurrentIndex(level);
        }
    }
    // The card's correction does not come from a town lookup, so an earlier summer-time note no
    // longer applies.
    c_.summerTime->clear();
    updateGmtTexts();
}

int ChartEntryDialog::chosenKind() const
{
    const QVariant kind = c_.kind->currentData();
    // With no item chosen the kind is 1.
    return kind.isValid() ? kind.toInt() : 1;
}

void ChartEntryDialog::selectKind(int kind)
{
    const int index = c_.kind->findData(kind);
    // A kind missing from the list leaves the selection unchanged.
    if (index >= 0) {
        c_.kind->setCurrentIndex(index);
    }
}

void ChartEntryDialog::selectOrbFile(const std::string& orbFile)
{
    const QString name = qt(orbFile);
    // The match must be exact, case included.
    int index = c_.orbFile->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        // The kind's orb file is named even when it is not (yet) in the
        // working directory: the chart window then says it cannot be read.
        c_.orbFile->insertItem(0, name);
        index = 0;
    }
    c_.orbFile->setCurrentIndex(index);
}

void ChartEntryDialog::kindChanged() { selectOrbFile(orbFileForKind(chosenKind())); }

// ---- The moment ------------------------------------------------------------------

std::optional<double> ChartEntryDialog::enteredMoment(bool warn) const
{
    const auto day = readField(c_.day, kDayRule, warn);
    // Each field is read only when the one before gave a value, so with warn only the first bad
    // field in the order day, month, year, hour, minute, second is warned about.
    const auto month = day ? readField(c_.month, kMonthRule, warn) : std::nullopt;
    const auto year = month ? readField(c_.year, kYearRule, warn) : std::nullopt;
    const auto hour = year ? readField(c_.hour, kHourRule, warn) : std::nullopt;
    const auto minute = hour ? readField(c_.minute, kMinuteRule, warn) : std::nullopt;
    const auto second = minute ? readField(c_.second, kSecondRule, warn) : std::nullopt;
    if (!second) {
        return std::nullopt;
    }
    const CalendarDate date{static_cast<int>(*day),  static_cast<int>(*month),
                            static_cast<int>(*year), static_cast<int>(*hour),
                            static_cast<int>(*minute), static_cast<int>(*second)};
    // The range rules accept a day of 31 in any month; this rejects days such as 31 in month 2 and
    // warns with the date as typed.
    if (!isCalendarDay(date.day, date.month, date.year)) {
        if (warn) {
            showWarning(fillUiText(uiText("NoDate"),
                                   {twoDigits(date.day) + "." + twoDigits(date.month) +
                                    "." + yearText(date.year)}));
        }
        return std::nullopt;
    }
    return julianDayFromCalendar(date);
}

std::optional<double> ChartEntryDialog::enteredCorrectionHours(bool warn) const
{
    return readField(c_.correction, kCorrectionRule, warn);
}

void ChartEntryDialog::updateGmtTexts()
{
    // Silent reads, so typing an incomplete field clears the GMT texts without raising a warning.
    const std::optional<double> local = enteredMoment(false);
    const std::optional<double> correction = enteredCorrectionHours(false);
    if (!local || !correction) {
        c_.gmtDate->clear();
        c_.gmtTime->clear();
        return;
    }
    // Adds the correction, turned from hours into days, to the local moment, the same sum finish
    // makes for utJd. The text is split at its first blank into date and time, and without a blank
    // the time field stays empty.
    const std::string moment = formatDateTime(*local + *correction / kHoursPerDay);
    const std::size_t blank = moment.find(' ');
    c_.gmtDate->setText(qt(moment.substr(0, blank)));
    c_.gmtTime->setText(blank == std::string::npos ? QString() : qt(moment.substr(blank + 1)));
}

// ---- The buttons -----------------------------------------------------------------

void ChartEntryDialog::findTown()
{
    // The lookup takes the moment of the fields, so it needs a valid date and time first; a bad
    // field is warned about and nothing is looked up.
    const std::optional<double> moment = enteredMoment(true);
    if (!moment) {
        return;
    }
    const std::optional<TownPlace> town =
        fillFromTown(this, *moment, true, {c_.place, c_.latitude, c_.longitude, c_.correction});
    if (!town) {
        return;
    }
    // The label shows whether the lookup applied summer time; other fills clear it.
    c_.summerTime->setText(town->summerTime ? QString::fromUtf8(kSummerTimeApplied) : QString());
    updateGmtTexts();
}

void ChartEntryDialog::chooseFromDatabase()
{
    if (const std::optional<CardFields> card = chooseChartCard(this)) {
        fillFromCard(*card);
    }
}

std::optional<double> ChartEntryDialog::presentCorrectionHours(double utJd)
{
    // The town of the last lookup gives its correction at the present moment
    // (its zone may have changed since the moment of the fields, and summer
    // time may have begun or ended); another place keeps the typed one.
    if (const std::optional<double> town = rememberedTownCorrection(utJd, utf8(c_.place->text()))) {
        // The remembered town's correction replaces the typed one in the field, with two decimals.
        c_.correction->setText(qt(formatString("%.2f", *town)));
        return town;
    }
    return enteredCorrectionHours(true);
}

void ChartEntryDialog::setPresentMoment()
{
    // The local time of the place of the dialog, by its correction: the
    // computer's own zone has nothing to do with the chart's place.
    const double utJd = presentUtJd();
    const std::optional<double> correction = presentCorrectionHours(utJd);
    if (!correction) {
        return;
    }
    setMomentFields(localMomentAt(utJd, *correction / kHoursPerDay));
    c_.name->setText(QString::fromUtf8(kPresentMomentName));
    // selectKind raises kindChanged only when the index actually changes, so the orb file is
    // picked explicitly as well.
    selectKind(kTransitChart);
    selectOrbFile(orbFileForKind(chosenKind()));
    c_.summerTime->clear();
    updateGmtTexts();
}

void ChartEntryDialog::acceptEntry() { finish(false); }

void ChartEntryDialog::acceptOnline() { finish(true); }

std::string ChartEntryDialog::chosenOrbFile() const
{
    if (variant_ == ChartEntryVariant::ByLevel) {
        return levelOrbFile(c_.level->currentIndex() + 1);
    }
    return utf8(c_.orbFile->currentText());
}

void ChartEntryDialog::finish(bool online)
{
    // Cleared first, so that any return below leaves no entered chart.
    entered_.reset();
    // Read once, so the correction and the on-line local moment refer to the same instant.
    const double presentUt = presentUtJd();
    const std::optional<double> correction =
        online ? presentCorrectionHours(presentUt) : enteredCorrectionHours(true);
    // Each value is read only when the previous one succeeded, so at most one warning is shown:
    // correction, latitude, longitude, then seconds and moment.
    const auto latitude = correction ? readField(c_.latitude, kLatitudeRule, true) : std::nullopt;
    const auto longitude = latitude ? readField(c_.longitude, kLongitudeRule, true) : std::nullopt;
    if (!longitude) {
        return;
    }
    int onlineSeconds = 0;
    // In the first variant the seconds are checked for plain OK as well as for the on-line chart.
    if (c_.onlineSeconds != nullptr) {
        const auto seconds = readField(c_.onlineSeconds, kOnlineSecondsRule, true);
        if (!seconds) {
            return;
        }
        onlineSeconds = static_cast<int>(*seconds);
    }
    // The on-line chart is the present moment; the six fields do not matter.
    const std::optional<double> moment = online ? std::optional<double>(0.0) : enteredMoment(true);
    if (!moment) {
        return;
    }

    // Starting from the entry chart keeps every member this dialog does not set.
    ChartRecord chart = entryChart();
    int kind = chosenKind();
    chart.name = utf8(c_.name->text());
    chart.comment = utf8(c_.comment->text());
    chart.place = utf8(c_.place->text());
    chart.latitude = *latitude;
    // The town lookup shows a western town as 360 minus its longitude; the
    // chart keeps the same place within -180..180, the range that the
    // settings file and the cards give back.
    chart.longitude = foldedLongitude(*longitude);
    // Hours to days: 3 hours becomes 0.125.
    chart.gmtCorrection = *correction / kHoursPerDay;
    chart.houseSystem = programOptions().houseSetting;
    chart.sex = c_.female->isChecked() ? 1 : 0;
    if (online) {
        kind = kTransitChart;
        chart.name = kOnlineName;
        // The on-line chart ignores the six fields: its local moment is the present UT shifted by
        // the correction.
        chart.localJd = localMomentAt(presentUt, chart.gmtCorrection);
    } else {
        chart.localJd = *moment;
    }
    // UT is local time plus the correction, so a place three hours ahead of UT needs a correction
    // of -3.000.
    chart.utJd = chart.localJd + chart.gmtCorrection;
    chart.calcJd = chart.utJd;
    // An invalid moment returns with no warning, the dialog stays open and entered_ stays empty.
    if (!isJulianDayValid(chart.utJd)) {
        return;
    }
    computeChart(chart, nullptr, kind);
    // This checks the kind as computeChart left it in the chart, not the chosen kind.
    if (chart.chartKind == kCurrentMomentChart) {
        currentChart() = chart;
    }
    // The next dialog opens with these values.
    entryChart() = chart;
    if (c_.onlineSeconds != nullptr) {
        programSettings().onlineChartSeconds = static_cast<std::int16_t>(onlineSeconds);
    }
    // Built last, after every check has passed, so entered() holds a value only after a complete
    // accept.
    entered_ = EnteredChart{chart, chosenOrbFile(), online, onlineSeconds};
    accept();
}

// ---- The commands ------------------------------------------------------------------

ChartWindow* openEnteredChart(WindowHost& frame, const EnteredChart& entered)
{
    ChartWindow* window =
        frame.openChartWindow(entered.chart, entered.orbFile, chartWindowTitle(entered.chart));
    // The timer starts only when a window was opened and the chart is the on-line one.
    if (window != nullptr && entered.online) {
        window->startOnline(entered.onlineSeconds);
    }
    return window;
}

void runChartEntryCommand(WindowHost& frame, int commandId)
{
    // Any command other than 420 opens the first variant.
    const ChartEntryVariant variant = commandId == kChartEntryByLevelCommand
                                          ? ChartEntryVariant::ByLevel
                                          : ChartEntryVariant::WithOnline;
    ChartEntryDialog dialog(variant, frame.dialogParent());
    // Cancel leaves entered() empty, so no window opens.
    if (dialog.exec() == QDialog::Accepted && dialog.entered()) {
        openEnteredChart(frame, *dialog.entered());
    }
}

}  // namespace kelm
