// The settings dialogs of what the program shows: the colours and the
// graphics options of the wheel, and the status line.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/chart/town_dialogs.h"
#include "app/dialogs/common/dialog_fields.h"
#include "app/dialogs/settings/settings_dialogs.h"
#include "app/frame/qt_text.h"
#include "app/frame/status_text.h"
#include "app/wheel/wheel_geometry.h"
#include "app/wheel/wheel_painter.h"
#include "chart/chart_state.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

constexpr const char* kColoursCaption = "Цвета";
constexpr const char* kGraphicsCaption = "Настройка графики";
constexpr const char* kStatusLineCaption = "Строка состояния";
constexpr const char* kBodyNameList = "PLAN";     // bodies 1..16 by position
constexpr const char* kDrawingElementList = "ColG";
constexpr const char* kWheelDirectionList = "WW";  // by option byte 27
constexpr const char* kStandardColourMark = " (стандартный)";
constexpr int kSwatchPixels = 16;

constexpr double kMaxLatitude = 90.0;     // degrees.minutes
constexpr double kMaxLongitude = 360.0;   // degrees.minutes, east or west
// Bound for the correction typed in hours; the record stores it as a fraction of a day, and
// kHoursPerDay converts between the two.
constexpr double kMaxCorrectionHours = 24.0;
constexpr double kHoursPerDay = 24.0;
// Caps the period spin box, so the int16 cast in StatusLineDialog::accept always receives a value
// that fits.
constexpr int kMaxStatusLineSeconds = 32767;  // AML is a 16-bit value

// Each rule gives a form label through captionOf and the bounds that checkNumberField applies in
// StatusLineDialog::accept: ±90 for latitude, ±360 for longitude, ±24 hours for the correction.
const NumberFieldRule kLatitudeRule{"Широта", -kMaxLatitude, kMaxLatitude};
const NumberFieldRule kLongitudeRule{"Долгота", -kMaxLongitude, kMaxLongitude};
const NumberFieldRule kCorrectionRule{"Поправка (час)", -kMaxCorrectionHours, kMaxCorrectionHours};

QString captionOf(const NumberFieldRule& rule)
{
    // Passes the length explicitly, so the conversion takes exactly the caption's bytes and does
    // not rely on a terminating null.
    return QString::fromUtf8(rule.caption.data(), static_cast<qsizetype>(rule.caption.size()));
}

// Adds the items in their given order and selects the item whose index equals the stored option
// value.
QComboBox* comboOf(const std::vector<std::string>& items, int selected, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const std::string& item : items) {
        box->addItem(qt(item));
    }
    // A value a hand-edited file put beyond the list shows as its last item.
    box->setCurrentIndex(std::clamp(selected, 0, std::max(0, box->count() - 1)));
    return box;
}

QCheckBox* checkBoxOf(const char* caption, std::size_t optionByteIndex, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    // Any nonzero option byte counts as checked; flag writes back only 1 or 0.
    box->setChecked(optionByte(optionByteIndex) != 0);
    return box;
}

std::uint8_t flag(bool on) { return on ? 1 : 0; }

// currentIndex is -1 when the box has no selection, and max turns that into 0 so the byte never
// wraps to 255.
std::uint8_t comboValue(const QComboBox& box) { return static_cast<std::uint8_t>(std::max(0, box.currentIndex())); }

// A coordinate or correction as the user typed it: up to ten significant
// digits, no trailing zeros.
QString numberText(double value) { return QString::number(value, 'g', 10); }

}  // namespace

// ---- Colours ---------------------------------------------------------------------

std::int32_t colorRefOf(const QColor& colour)
{
    // Red goes in the low byte, green in the next and blue in the third, with the top byte zero.
    // For example, (0, 128, 255) gives 128*256 + 255*65536 = 16744448.
    const auto rgb = static_cast<std::uint32_t>(colour.red()) |
                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                     (static_cast<std::uint32_t>(colour.blue()) << 16);
    return static_cast<std::int32_t>(rgb);
}

// Reverses colorRefOf and ignores the top byte. For example, 0x563412 gives red 0x12, green 0x34
// and blue 0x56.
QColor colourOfColorRef(std::int32_t colorRef)
{
    const auto value = static_cast<std::uint32_t>(colorRef);
    return QColor(static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8) & 0xFFU),
                  static_cast<int>((value >> 16) & 0xFFU));
}

// The dialog edits its own bodies_ and drawing_, filled from the settings here. Only accept writes
// them back, so Cancel leaves the settings as they were.
ColoursDialog::ColoursDialog(QWidget* parent)
    : KeyedDialog(kColoursDialogKey, parent), bodies_(programSettings().bodyColours),
      drawing_(programSettings().drawingColours), list_(new QListWidget(this)),
      choose_(new QPushButton(QStringLiteral("Цвет..."), this)),
      standard_(new QPushButton(QStringLiteral("Стандартный"), this))
{
    setWindowTitle(QString::fromUtf8(kColoursCaption));
    const std::vector<std::string> bodyNames = uiList(kBodyNameList);
    // Body rows come first, one for each entry of bodies_. Each takes its name from the list by
    // position, or its 1-based number when the list is shorter.
    for (std::size_t body = 0; body < bodies_.size(); ++body) {
        list_->addItem(body < bodyNames.size() ? qt(bodyNames[body]) : QString::number(body + 1));
    }
    const std::vector<std::string> elements = uiListItems(kDrawingElementList);
    // Only as many drawing rows as both the element list and drawing_ have; colourOfRow relies on
    // this count.
    drawingRows_ = static_cast<int>(std::min(elements.size(), drawing_.size()));
    for (int element = 0; element < drawingRows_; ++element) {
        list_->addItem(qt(elements[static_cast<std::size_t>(element)]));
    }
    // showRow runs only after all rows exist, because it reads the row text and the colour slot
    // for each index.
    for (int row = 0; row < list_->count(); ++row) {
        showRow(row);
    }
    // Selects the first row so that the Choose and Standard buttons have a target from the start.
    list_->setCurrentRow(0);
    choose_->setObjectName(QStringLiteral("chooseColour"));
    standard_->setObjectName(QStringLiteral("standardColour"));
    connect(choose_, &QPushButton::clicked, this, &ColoursDialog::chooseColour);
    connect(standard_, &QPushButton::clicked, this, &ColoursDialog::setStandardColour);
    connect(list_, &QListWidget::itemDoubleClicked, this, &ColoursDialog::chooseColour);

    auto* side = new QVBoxLayout;
    side->addWidget(choose_);
    side->addWidget(standard_);
    side->addStretch(1);
    auto* content = new QHBoxLayout;
    content->addWidget(list_, 1);
    content->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addWidget(addStandardButtons());
}

// Maps a list row to its stored colour. With 16 bodies, rows 0..15 map to bodies_, row 25 maps to
// drawing_[9], and any other row, such as -1 with nothing selected, gives nullptr.
std::int32_t* ColoursDialog::colourOfRow(int row)
{
    const int bodyRows = static_cast<int>(bodies_.size());
    if (row >= 0 && row < bodyRows) {
        return &bodies_[static_cast<std::size_t>(row)];
    }
    if (row >= bodyRows && row < bodyRows + drawingRows_) {
        return &drawing_[static_cast<std::size_t>(row - bodyRows)];
    }
    return nullptr;
}

// The row's name with a swatch of its colour, or marked as standard.
void ColoursDialog::showRow(int row)
{
    QListWidgetItem* item = list_->item(row);
    const std::int32_t* colour = colourOfRow(row);
    if (item == nullptr || colour == nullptr) {
        return;
    }
    QString name = item->text();
    // Strips any earlier mark first, so that calling this again after a change never appends the
    // mark twice.
    name.remove(QString::fromUtf8(kStandardColourMark));
    if (*colour == kStandardColour) {
        item->setIcon(QIcon());
        item->setText(name + QString::fromUtf8(kStandardColourMark));
        return;
    }
    // A chosen colour shows as a 16-pixel square swatch, and the name appears without the mark.
    QPixmap swatch(kSwatchPixels, kSwatchPixels);
    swatch.fill(colourOfColorRef(*colour));
    item->setIcon(QIcon(swatch));
    item->setText(name);
}

// Stores the colour in the current row's slot and redraws that row; with no valid row it does
// nothing.
void ColoursDialog::setSelectedColour(std::int32_t colorRef)
{
    const int row = list_->currentRow();
    if (std::int32_t* colour = colourOfRow(row)) {
        *colour = colorRef;
        showRow(row);
    }
}

QColor ColoursDialog::drawnColourOfRow(int row) const
{
    // Starts from the screen style but puts in the unsaved colours, so the result reflects edits
    // made in this dialog. For example, a colour set for the bodies element is what a
    // standard-coloured Sun is drawn in.
    wheel::PaintStyle style = wheel::screenPaintStyle();
    style.bodyColours = bodies_;
    style.drawingColours = drawing_;
    const int bodyRows = static_cast<int>(bodies_.size());
    wheel::ItemColour item;
    if (row < bodyRows) {
        item.role = wheel::ColourRole::Bodies;
        // Bodies are numbered from 1 for the wheel, so row 0 is body 1.
        item.body = row + 1;
    } else {
        // A drawing row's offset is cast directly to ColourRole, so the order of the element list
        // has to match the enum's order.
        item.role = static_cast<wheel::ColourRole>(row - bodyRows);
    }
    return wheel::itemColour(item, style);
}

void ColoursDialog::chooseColour()
{
    const int row = list_->currentRow();
    if (colourOfRow(row) == nullptr) {
        return;
    }
    // The picker opens on the colour the wheel would actually draw, which is the standard one when
    // none was chosen.
    QColorDialog dialog(drawnColourOfRow(row), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Only an accepted, valid colour is stored; cancelling the picker leaves the row unchanged.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
        setSelectedColour(colorRefOf(dialog.selectedColor()));
    }
}

void ColoursDialog::setStandardColour() { setSelectedColour(kStandardColour); }

void ColoursDialog::accept()
{
    // Both arrays are written back before the base accept closes the dialog.
    programSettings().bodyColours = bodies_;
    programSettings().drawingColours = drawing_;
    KeyedDialog::accept();
}

// ---- Graphics --------------------------------------------------------------------

GraphicsDialog::GraphicsDialog(QWidget* parent) : KeyedDialog(kGraphicsDialogKey, parent)
{
    setWindowTitle(QString::fromUtf8(kGraphicsCaption));

    auto* wheel = new QGroupBox(QStringLiteral("Круг гороскопа"), this);
    bySigns_ = new QRadioButton(QStringLiteral("по знакам зодиака"), wheel);
    byHouses_ = new QRadioButton(QStringLiteral("по домам"), wheel);
    (optionByte(wheel::kOptWheelByHouses) != 0 ? byHouses_ : bySigns_)->setChecked(true);
    auto* origin = new QGroupBox(QStringLiteral("Начало отсчета"), this);
    fromAscendant_ = new QRadioButton(QStringLiteral("от Асцендента"), origin);
    fromAries_ = new QRadioButton(QStringLiteral("от 0° Овна"), origin);
    (optionByte(wheel::kOptWheelFromAscendant) != 0 ? fromAscendant_ : fromAries_)->setChecked(true);
    // Index 1 means clockwise; accept writes the index back as the byte.
    direction_ = comboOf(uiListItems(kWheelDirectionList), optionByte(wheel::kOptWheelClockwise) != 0 ? 1 : 0,
                         this);
    // Every switch between signs and houses re-applies the rule that fixes the origin.
    connect(byHouses_, &QRadioButton::toggled, this, &GraphicsDialog::updateOrigin);

    aspectSymbols_ = checkBoxOf("Символы аспектов", wheel::kOptAspectSymbols, this);
    aspectsToCusps_ = checkBoxOf("Аспекты к куспидам домов", wheel::kOptAspectsToCusps, this);
    degreeNumbers_ = checkBoxOf("Градусы планет и куспидов", wheel::kOptDegreeNumbers, this);
    bodyRingFill_ = checkBoxOf("Заливка кольца планет", wheel::kOptFillBodyRing, this);
    aspectTable_ = checkBoxOf("Таблица аспектов рядом с кругом", wheel::kOptAspectTable, this);
    fixedStars_ = checkBoxOf("Неподвижные звезды вокруг круга", wheel::kOptFixedStars, this);
    // The byte's value is the item index; comboOf clamps an out-of-range value to the last item.
    zodiacFill_ = comboOf({"нет", "бледная", "размытая", "плотная"}, optionByte(wheel::kOptZodiacFillOnScreen), this);
    houseFill_ = comboOf({"нет", "как у знаков", "одним цветом"}, optionByte(wheel::kOptHouseFill), this);
    // The font list may be empty; accept then leaves the font byte alone.
    textFont_ = comboOf(textFontFaces(), optionByte(kOptTextFontFace), this);

    auto* wheelLayout = new QVBoxLayout(wheel);
    wheelLayout->addWidget(bySigns_);
    wheelLayout->addWidget(byHouses_);
    auto* originLayout = new QVBoxLayout(origin);
    originLayout->addWidget(fromAscendant_);
    originLayout->addWidget(fromAries_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Направление"), direction_);
    form->addRow(QStringLiteral("Заливка знаков на экране"), zodiacFill_);
    form->addRow(QStringLiteral("Заливка домов"), houseFill_);
    form->addRow(QStringLiteral("Шрифт текстовых окон"), textFont_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wheel);
    layout->addWidget(origin);
    layout->addLayout(form);
    layout->addWidget(aspectSymbols_);
    layout->addWidget(aspectsToCusps_);
    layout->addWidget(degreeNumbers_);
    layout->addWidget(bodyRingFill_);
    layout->addWidget(aspectTable_);
    layout->addWidget(fixedStars_);
    layout->addWidget(addStandardButtons());
    // Applies the origin rule once at start, so a wheel already set by houses opens with the Aries
    // choice disabled.
    updateOrigin();
}

// A wheel by houses always begins at the Ascendant.
void GraphicsDialog::updateOrigin()
{
    if (byHouses_->isChecked()) {
        fromAscendant_->setChecked(true);
    }
    // Aries is enabled again as soon as signs are chosen.
    fromAries_->setEnabled(!byHouses_->isChecked());
}

void GraphicsDialog::accept()
{
    auto& bytes = programOptions().optionBytes;
    bytes[wheel::kOptWheelByHouses] = flag(byHouses_->isChecked());
    // By houses also forces the Ascendant byte here, matching updateOrigin even if the radio state
    // disagrees.
    bytes[wheel::kOptWheelFromAscendant] = flag(fromAscendant_->isChecked() || byHouses_->isChecked());
    bytes[wheel::kOptWheelClockwise] = comboValue(*direction_);
    bytes[wheel::kOptAspectSymbols] = flag(aspectSymbols_->isChecked());
    bytes[wheel::kOptAspectsToCusps] = flag(aspectsToCusps_->isChecked());
    bytes[wheel::kOptDegreeNumbers] = flag(degreeNumbers_->isChecked());
    bytes[wheel::kOptFillBodyRing] = flag(bodyRingFill_->isChecked());
    bytes[wheel::kOptAspectTable] = flag(aspectTable_->isChecked());
    bytes[wheel::kOptFixedStars] = flag(fixedStars_->isChecked());
    bytes[wheel::kOptZodiacFillOnScreen] = comboValue(*zodiacFill_);
    bytes[wheel::kOptHouseFill] = comboValue(*houseFill_);
    if (textFont_->count() > 0) {
        bytes[kOptTextFontFace] = comboValue(*textFont_);
        // The face name is refreshed only after the byte is set, since it is derived from the
        // options.
        programSettings().textFontFace = textFontFaceFromOptions();
    }
    KeyedDialog::accept();
}

// ---- Status line -----------------------------------------------------------------

StatusLineDialog::StatusLineDialog(QWidget* parent)
    : KeyedDialog(kStatusLineDialogKey, parent), place_(new QLineEdit(this)),
      latitude_(new QLineEdit(this)), longitude_(new QLineEdit(this)),
      correction_(new QLineEdit(this)), period_(new QSpinBox(this)),
      town_(new QPushButton(QStringLiteral("Города..."), this)),
      shown_(new QCheckBox(QStringLiteral("Показывать строку состояния (со следующего запуска)"), this))
{
    // The checkbox shows the opposite of the no-status-line byte; accept inverts it back.
    shown_->setChecked(optionByte(kOptNoStatusLine) == 0);
    setWindowTitle(QString::fromUtf8(kStatusLineCaption));
    // All fields come from secondPlace, and only accept writes to it.
    const ChartRecord& place = secondPlace();
    place_->setMaxLength(static_cast<int>(kChartTextLimit));
    place_->setText(qt(place.place));
    latitude_->setText(numberText(place.latitude));
    longitude_->setText(numberText(place.longitude));
    // The record holds the correction as a fraction of a day, shown here in hours. For example,
    // -0.125 * 24 = -3.
    correction_->setText(numberText(place.gmtCorrection * kHoursPerDay));
    period_->setRange(0, kMaxStatusLineSeconds);
    period_->setValue(programSettings().statusLineSeconds);
    connect(town_, &QPushButton::clicked, this, &StatusLineDialog::findPlace);

    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(place_, 1);
    placeRow->addWidget(town_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Город"), placeRow);
    form->addRow(captionOf(kLatitudeRule), latitude_);
    form->addRow(captionOf(kLongitudeRule), longitude_);
    form->addRow(captionOf(kCorrectionRule), correction_);
    form->addRow(QStringLiteral("Обновление (сек)"), period_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(shown_);
    layout->addWidget(addStandardButtons());
}

void StatusLineDialog::findPlace()
{
    // The correction that counts is the one in force now at the place; the
    // local moment is estimated with the correction shown.
    const auto shownCorrection = parseFieldNumber(utf8(correction_->text()));
    // An unreadable correction counts as 0. A shown -3 gives presentUtJd + 0.125, that is UT plus
    // 3 hours.
    const double localNow = presentUtJd() - shownCorrection.value_or(0.0) / kHoursPerDay;
    const std::optional<TownPlace> town = findTown(this, localNow, true);
    // A cancelled search leaves every field unchanged.
    if (!town) {
        return;
    }
    // The town's texts go in unchecked; they are validated only when OK is pressed.
    place_->setText(qt(utf8Truncate(town->place, kChartTextLimit)));
    latitude_->setText(qt(town->latitudeText));
    longitude_->setText(qt(town->longitudeText));
    correction_->setText(qt(town->correctionText));
}

void StatusLineDialog::accept()
{
    // The fields are checked in order, and the first failure returns without saving, so the dialog
    // stays open and the settings are untouched.
    const auto latitude = checkNumberField(utf8(latitude_->text()), kLatitudeRule);
    if (!latitude) {
        return;
    }
    const auto longitude = checkNumberField(utf8(longitude_->text()), kLongitudeRule);
    if (!longitude) {
        return;
    }
    const auto correction = checkNumberField(utf8(correction_->text()), kCorrectionRule);
    if (!correction) {
        return;
    }
    // Commits any partly typed text to the spin box value before it is read.
    period_->interpretText();
    ChartRecord& place = secondPlace();
    // Trimmed and then cut to the chart text limit, the same limit the field enforces.
    place.place = utf8Truncate(utf8(place_->text().trimmed()), kChartTextLimit);
    place.latitude = *latitude;
    place.longitude = *longitude;
    // Hours go back to a fraction of a day. For example, -3 / 24 = -0.125.
    place.gmtCorrection = *correction / kHoursPerDay;
    programSettings().statusLineSeconds = static_cast<std::int16_t>(period_->value());
    // Stores 1 when the status line is turned off; this takes effect from the next start, as the
    // checkbox text says.
    programOptions().optionBytes[kOptNoStatusLine] = flag(!shown_->isChecked());
    KeyedDialog::accept();
}

}  // namespace kelm
