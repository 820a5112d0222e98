/*
 * Builds the parameter dialogs for charts derived from other charts: a pair chart, a harmonic, a
 * thematic chart, an Ascendant set on a degree, and returns. Each constructor lays out its widgets
 * and seeds them from the chart it is given or from stored option bytes. The caller reads the
 * choices through accessors after the dialog closes. The `accept()` overrides check the input, or
 * store choices back into `programOptions().optionBytes`, before calling the base `accept()`. They
 * return early, leaving the dialog open, when input fails. The harmonic and thematic dialogs share
 * those option bytes across runs: they read them on construction and write them on accept.
 * `ReturnDialog` can open a nested `PlaceDialog`, and it packs the kind, start date, point and
 * place into one `ReturnRequest`.
 */
#include "app/dialogs/chart/derived_chart_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "app/dialogs/common/dialog_fields.h"
#include "app/frame/qt_text.h"
#include "astro/angles.h"
#include "astro/calendar.h"
#include "chart/derived_charts.h"
#include "chart/returns.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// The highest harmonic number the field's validator lets through.
constexpr int kLargestHarmonic = 999;
// The degrees.minutes range for the point of the Sun-to-point return.
const NumberFieldRule kPointRule{"Точка (гр.мин)", 0.0, 359.59};

QListWidget* listOf(QWidget* parent, const std::vector<std::string>& items, int selected)
{
    auto* list = new QListWidget(parent);
    for (const std::string& item : items) {
        list->addItem(qt(item));
    }
    // A stored row outside the list, such as an option byte larger than the list, falls back to
    // row 0.
    list->setCurrentRow(selected >= 0 && selected < list->count() ? selected : 0);
    return list;
}

QSpinBox* spinBox(QWidget* parent, int maximum, int value)
{
    auto* box = new QSpinBox(parent);
    // The lower bound is always 0; the caller sets the upper bound, such as 29 degrees or 59
    // minutes.
    box->setRange(0, maximum);
    box->setValue(value);
    return box;
}

}  // namespace

// ---- Composite and average ------------------------------------------------------

PairChartDialog::PairChartDialog(const ChartRecord& first, bool composite, QWidget* parent)
    : PlaceDialog(first, parent, kPairChartDialogKey)
{
    setWindowTitle(composite ? QStringLiteral("Композит") : QStringLiteral("Средняя карта"));
    middle_ = new QCheckBox(QStringLiteral("Среднее место"), this);
    middle_->setChecked(true);
    // While the middle place is checked, the place, coordinates, correction and towns button are
    // disabled, since none of them is read.
    const auto enablePlace = [this](bool middle) {
        for (QWidget* field : {static_cast<QWidget*>(placeField()), static_cast<QWidget*>(latitudeField()),
                               static_cast<QWidget*>(longitudeField()),
                               static_cast<QWidget*>(correctionField()),
                               static_cast<QWidget*>(townsButton())}) {
            field->setEnabled(!middle);
        }
    };
    connect(middle_, &QCheckBox::toggled, this, enablePlace);
    // Applied once by hand, because the box was checked before the connection, so `toggled` will
    // not fire for that first state.
    enablePlace(true);
    // The checkbox is added at the top only when the base dialog's layout is a `QVBoxLayout`.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        box->insertWidget(0, middle_);
    }
}

void PairChartDialog::accept()
{
    if (middle_->isChecked()) {
        // An empty `place_` tells the caller to use the middle place instead of a typed one.
        place_.reset();
        QDialog::accept();
        return;
    }
    // If the typed place cannot be read, `place_` is empty and the dialog stays open.
    place_ = readPlace();
    if (place_) {
        QDialog::accept();
    }
}

// ---- Harmonic -------------------------------------------------------------------

HarmonicDialog::HarmonicDialog(QWidget* parent) : KeyedDialog(kHarmonicDialogKey, parent)
{
    setWindowTitle(QStringLiteral("Гармоника"));
    number_ = new QLineEdit(this);
    // The validator takes digits within 0..999; an empty field reads as 0 in `harmonic()`.
    number_->setValidator(new QIntValidator(0, kLargestHarmonic, number_));
    houses_ = new QCheckBox(QStringLiteral("Дома"), this);
    houses_->setChecked(optionByte(kOptHarmonicHouses) != 0);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Номер гармоники"), number_);
    layout->addLayout(form);
    layout->addWidget(houses_);
    layout->addWidget(addStandardButtons());
}

// The trimmed text is converted with `toInt`, so empty text gives 0, before `harmonicNumber`
// processes it.
int HarmonicDialog::harmonic() const { return harmonicNumber(number_->text().trimmed().toInt()); }

bool HarmonicDialog::keepHouses() const { return houses_->isChecked(); }

void HarmonicDialog::accept()
{
    // Saved so the next harmonic dialog opens with the same choice.
    programOptions().optionBytes[kOptHarmonicHouses] = houses_->isChecked() ? 1 : 0;
    KeyedDialog::accept();
}

// ---- Thematic chart ---------------------------------------------------------------

ThematicDialog::ThematicDialog(QWidget* parent) : KeyedDialog(kThematicDialogKey, parent)
{
    setWindowTitle(QStringLiteral("Тематическая карта"));
    // Both lists hold the names from the "PLAN" list, in the same order.
    const std::vector<std::string> bodies = uiList("PLAN");
    first_ = listOf(this, bodies, optionByte(kOptThematicBodyA));
    second_ = listOf(this, bodies, optionByte(kOptThematicBodyB));
    choices_ = new QButtonGroup(this);
    const char* captions[] = {"Момент восхода планеты A", "Дома от планеты A",
                              "Дома от Асцендента, сдвинутые на дугу A - B"};
    auto* choiceBox = new QGroupBox(QStringLiteral("Вариант"), this);
    auto* choiceLayout = new QVBoxLayout(choiceBox);
    // Radio button ids equal the choice numbers, which `choice()` returns through `checkedId`.
    for (int choice = 0; choice < kThematicChoiceCount; ++choice) {
        auto* button = new QRadioButton(QString::fromUtf8(captions[choice]), choiceBox);
        choices_->addButton(button, choice);
        choiceLayout->addWidget(button);
    }
    choices_->button(0)->setChecked(true);
    // List B is only used by the choice of houses shifted by the arc A - B, so it is disabled
    // otherwise.
    const auto enableSecond = [this] { second_->setEnabled(choice() == kThematicHousesFromArc); };
    connect(choices_, &QButtonGroup::idToggled, this, enableSecond);
    enableSecond();

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* firstColumn = new QVBoxLayout;
    firstColumn->addWidget(new QLabel(QStringLiteral("Планета A"), this));
    firstColumn->addWidget(first_);
    auto* secondColumn = new QVBoxLayout;
    secondColumn->addWidget(new QLabel(QStringLiteral("Планета B"), this));
    secondColumn->addWidget(second_);
    lists->addLayout(firstColumn);
    lists->addLayout(secondColumn);
    layout->addLayout(lists);
    layout->addWidget(choiceBox);
    layout->addWidget(addStandardButtons());
}

QRadioButton* ThematicDialog::choiceButton(int choice) const
{
    return qobject_cast<QRadioButton*>(choices_->button(choice));
}

// Body numbers start at 1: row 0 gives body 1.
int ThematicDialog::bodyA() const { return first_->currentRow() + 1; }
int ThematicDialog::bodyB() const { return second_->currentRow() + 1; }
int ThematicDialog::choice() const { return choices_->checkedId(); }

void ThematicDialog::accept()
{
    auto& bytes = programOptions().optionBytes;
    // Rows are stored 0-based, the form `listOf` expects when the dialog opens again.
    bytes[kOptThematicBodyA] = static_cast<std::uint8_t>(first_->currentRow());
    bytes[kOptThematicBodyB] = static_cast<std::uint8_t>(second_->currentRow());
    KeyedDialog::accept();
}

// ---- Ascendant on a degree --------------------------------------------------------

SetAscendantDialog::SetAscendantDialog(double ascendant, bool pair, QWidget* parent)
    : KeyedDialog(kSetAscendantDialogKey, parent)
{
    setWindowTitle(QStringLiteral("Асцендент на градус"));
    // The Ascendant the chart has, to the second.
    const long long seconds = std::llround(normalize360(ascendant) * 3600.0) % (360LL * 3600);
    sign_ = new QComboBox(this);
    for (const std::string& sign : uiList("ZOD")) {
        sign_->addItem(qt(sign));
    }
    sign_->setCurrentIndex(static_cast<int>(seconds / (30 * 3600)));
    degrees_ = spinBox(this, 29, static_cast<int>(seconds / 3600 % 30));
    minutes_ = spinBox(this, 59, static_cast<int>(seconds / 60 % 60));
    seconds_ = spinBox(this, 59, static_cast<int>(seconds % 60));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Знак"), sign_);
    form->addRow(QStringLiteral("Градусы"), degrees_);
    form->addRow(QStringLiteral("Минуты"), minutes_);
    form->addRow(QStringLiteral("Секунды"), seconds_);
    layout->addLayout(form);
    // The chart choice exists only for a pair; otherwise `secondChart_` stays null and
    // `chartNumber` gives 1.
    if (pair) {
        auto* which = new QGroupBox(QStringLiteral("Карта"), this);
        auto* whichLayout = new QVBoxLayout(which);
        auto* first = new QRadioButton(QStringLiteral("Первая (внешняя)"), which);
        secondChart_ = new QRadioButton(QStringLiteral("Вторая (внутренняя)"), which);
        first->setChecked(true);
        whichLayout->addWidget(first);
        whichLayout->addWidget(secondChart_);
        layout->addWidget(which);
    }
    layout->addWidget(addStandardButtons());
}

double SetAscendantDialog::target() const
{
    return signDegreeLongitude(sign_->currentIndex(), degrees_->value(), minutes_->value(),
                               seconds_->value());
}

int SetAscendantDialog::chartNumber() const
{
    return secondChart_ != nullptr && secondChart_->isChecked() ? 2 : 1;
}

// ---- Returns ------------------------------------------------------------------------

const std::vector<int>& ReturnDialog::offeredKinds()
{
    // The order here is the row order of the list, so `accept` maps the current row back to a kind
    // through this vector.
    static const std::vector<int> kinds{kSolarReturn,        kMonthlySolarReturn, kLunarReturn,
                                        kSunToPointReturn,   kFullMoonPhaseChart, kNewMoonPhaseChart,
                                        kPhaseReturn};
    return kinds;
}

ReturnDialog::ReturnDialog(const ChartRecord& natal, double presentLocalJd,
                           const ChartRecord& residence, QWidget* parent)
    : KeyedDialog(kReturnDialogKey, parent), natal_(natal), residence_(residence)
{
    setWindowTitle(QStringLiteral("Возвраты"));
    const std::vector<std::string> captions = uiList("TSL");
    kinds_ = new QListWidget(this);
    for (const int kind : offeredKinds()) {
        // A kind's caption sits at its distance from `kSolarReturn` in the "TSL" list; a kind with
        // no caption shows its number.
        const auto position = static_cast<std::size_t>(kind - kSolarReturn);
        kinds_->addItem(position < captions.size() ? qt(captions[position]) : QString::number(kind));
    }
    kinds_->setCurrentRow(0);
    // Keeps the first ten characters of the formatted present moment, the date part.
    date_ = new QLineEdit(qt(formatDateTime(presentLocalJd).substr(0, 10)), this);
    point_ = new QLineEdit(QStringLiteral("0.00"), this);
    // The point field only matters for the Sun-to-point return; the check for row >= 0 covers a
    // list with nothing selected.
    const auto enablePoint = [this] {
        point_->setEnabled(kinds_->currentRow() >= 0 &&
                           offeredKinds()[static_cast<std::size_t>(kinds_->currentRow())] ==
                               kSunToPointReturn);
    };
    connect(kinds_, &QListWidget::currentRowChanged, this, enablePoint);
    enablePoint();

    places_ = new QButtonGroup(this);
    auto* placeBox = new QGroupBox(QStringLiteral("Место"), this);
    auto* placeLayout = new QVBoxLayout(placeBox);
    const QString birth = QStringLiteral("Место рождения (%1)").arg(qt(natal.place));
    auto* birthButton = new QRadioButton(birth, placeBox);
    auto* otherButton = new QRadioButton(QStringLiteral("Другое место"), placeBox);
    auto* homeButton = new QRadioButton(
        QStringLiteral("Место жительства (%1)").arg(qt(residence.place)), placeBox);
    // Offered only when the residence has a name or a non-zero coordinate.
    homeButton->setEnabled(!residence.place.empty() || residence.latitude != 0.0 ||
                           residence.longitude != 0.0);
    // Ids 0, 1 and 2 are the cases `accept` switches on.
    places_->addButton(birthButton, 0);
    places_->addButton(otherButton, 1);
    places_->addButton(homeButton, 2);
    birthButton->setChecked(true);
    auto* otherRow = new QHBoxLayout;
    auto* choosePlace = new QPushButton(QStringLiteral("Место..."), placeBox);
    otherPlaceLabel_ = new QLabel(placeBox);
    otherRow->addWidget(otherButton);
    otherRow->addWidget(choosePlace);
    otherRow->addWidget(otherPlaceLabel_, 1);
    placeLayout->addWidget(birthButton);
    placeLayout->addLayout(otherRow);
    placeLayout->addWidget(homeButton);
    connect(choosePlace, &QPushButton::clicked, this, &ReturnDialog::chooseOtherPlace);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Вид возврата"), this));
    layout->addWidget(kinds_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Начиная с даты (соляр: год, месячный: месяц)"), date_);
    form->addRow(QStringLiteral("Точка (гр.мин)"), point_);
    layout->addLayout(form);
    layout->addWidget(placeBox);
    layout->addWidget(addStandardButtons());
}

QRadioButton* ReturnDialog::placeButton(int which) const
{
    return qobject_cast<QRadioButton*>(places_->button(which));
}

void ReturnDialog::setOtherPlace(const ChartPlace& place)
{
    otherPlace_ = place;
    // A place without a name is labelled "(координаты)"; choosing a place also checks the "other
    // place" button.
    otherPlaceLabel_->setText(qt(place.place.empty() ? std::string("(координаты)") : place.place));
    placeButton(1)->setChecked(true);
}

void ReturnDialog::chooseOtherPlace()
{
    // The nested dialog starts from the natal chart's place; cancelling it keeps any earlier
    // choice.
    PlaceDialog dialog(natal_, this);
    if (dialog.exec() == QDialog::Accepted && dialog.chosenPlace()) {
        setOtherPlace(*dialog.chosenPlace());
    }
}

void ReturnDialog::accept()
{
    // A non-empty `problem` is shown as a warning, and the dialog stays open.
    const GivenMoment given = readGivenDateTime(utf8(date_->text().trimmed()), true);
    if (!given.problem.empty()) {
        showWarning(given.problem);
        return;
    }
    ReturnRequest request;
    // `std::max` with 0 turns "no row selected" (-1) into the first kind.
    request.kind = offeredKinds()[static_cast<std::size_t>(std::max(kinds_->currentRow(), 0))];
    request.fromLocalJd = given.localJd;
    if (request.kind == kSunToPointReturn) {
        // An empty result means the field failed its check; the dialog stays open.
        const auto point = checkNumberField(utf8(point_->text()), kPointRule);
        if (!point) {
            return;
        }
        request.point = *point;
    }
    // Id 0, the birth place, leaves `request.place` as default-constructed.
    switch (places_->checkedId()) {
    case 1:
        // The "other place" button can be checked before any place has been chosen.
        if (!otherPlace_) {
            showWarning("Выберите место кнопкой \"Место...\"");
            return;
        }
        request.place = otherPlace_;
        break;
    case 2:
        request.place = ChartPlace{residence_.place, residence_.latitude, residence_.longitude,
                                   residence_.gmtCorrection};
        break;
    default:
        break;
    }
    // `request_` is only set once every check has passed, so a refused accept leaves it as it was.
    request_ = request;
    KeyedDialog::accept();
}

}  // namespace kelm
