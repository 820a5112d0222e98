// The settings dialogs of the bodies, the house system, the calculation
// methods and the time steps; the command runners of every settings dialog
// and the refresh of the open chart windows.

#include "app/dialogs/settings/settings_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogs/settings/export_program_dialog.h"
#include "app/frame/qt_text.h"
#include "app/frame/status_line.h"
#include "app/frame/window_host.h"
#include "app/wheel/chart_window.h"
#include "astro/houses.h"
#include "chart/chart.h"
#include "chart/chart_houses.h"
#include "chart/chart_state.h"
#include "chart/orb_set.h"
#include "config/settings.h"
#include "config/ui_texts.h"

namespace kelm {
namespace {

// Window titles of the four dialogs built here, read as UTF-8 since they are Cyrillic.
constexpr const char* kBodiesCaption = "Выбор планет и точек гороскопа";
constexpr const char* kHouseSystemCaption = "Система домов";
constexpr const char* kCalculationMethodsCaption = "Методы вычислений";
constexpr const char* kTimeStepCaption = "Шаг изменения времени";
// Key of the UI list the house dialog shows; an item's position plus one is the stored
// house-system code.
constexpr const char* kHouseSystemList = "Hous1";
// Bodies 1..15 may drive the planet-arc direction (option byte values 0..14).
constexpr std::uint8_t kPlanetArcBodyChoices = 15;
constexpr const char* kObjectNameList = "NOB";  // by object number: 1..16, 29 Vertex, 30, 31 lots
// Key of the warning that TimeStepDialog::accept shows when a whole step is zero.
constexpr const char* kZeroStepWarning = "Shag0";

// Rows of the bodies dialog after the bodies: object number and MaskP bit.
struct DisplayPointRow {
    // Object number, used as the index into the NOB name list for the row's label.
    int object;
    // Bit of MaskP that the row's single check box sets; these rows have no aspect column.
    int maskBit;
};
// Lots 30 and 31 take bits 16 and 17 and the Vertex (29) takes bit 18, so shown_ ends with lot 1,
// lot 2, Vertex in this order. maskP reads entries 16..18 of shown_ in the same order.
constexpr std::array<DisplayPointRow, 3> kDisplayPointRows{{{30, 16}, {31, 17}, {29, 18}}};

constexpr int kTimeStepParts = 4;  // days, hours, minutes, seconds
// Upper bound of each spin box, by part; e.g. the seconds field accepts 0..99999999.
constexpr std::array<int, kTimeStepParts> kTimeStepMaximum{99999, 999999, 9999999, 99999999};

// The list is indexed directly by object number. A number past its end shows as digits, e.g.
// object 30 with a 20-item list gives "30".
std::string nameOfObject(const std::vector<std::string>& names, int object)
{
    const auto index = static_cast<std::size_t>(object);
    return index < names.size() ? names[index] : std::to_string(object);
}

// Two radio buttons in a group box, the second checked when `second`.
QGroupBox* choiceOfTwo(const char* caption, QRadioButton*& first, const char* firstText,
                       QRadioButton*& second, const char* secondText, bool secondChecked,
                       QWidget* parent)
{
    // The group box is the parent of both buttons, so they are siblings and Qt makes them one
    // exclusive radio pair.
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    first = new QRadioButton(QString::fromUtf8(firstText), box);
    second = new QRadioButton(QString::fromUtf8(secondText), box);
    (secondChecked ? second : first)->setChecked(true);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    return box;
}

// Option bytes store booleans as 1 or 0.
std::uint8_t flag(bool on) { return on ? 1 : 0; }

}  // namespace

// ---- The open chart windows ----------------------------------------------------

void redrawChartWindows(const WindowHost& frame)
{
    // Each window and all its descendant widgets are repainted, so child widgets that draw from
    // the settings refresh too; update() only schedules the paint.
    for (ChartWindow* window : frame.chartWindows()) {
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            child->update();
        }
    }
}

void recomputeAspectsOfOrbFile(const WindowHost& frame, const std::string& orbFile)
{
    // Both sides go through orbFileName, so the match is on that derived name, not on the raw
    // strings the windows store.
    const std::string saved = orbFileName(orbFile);
    for (ChartWindow* window : frame.chartWindows()) {
        if (orbFileName(window->orbFile()) == saved) {
            // The window is given its own orb file again, which makes it find its aspects anew
            // from the rewritten file.
            window->changeOrbFile(window->orbFile());
        }
    }
}

// ---- Bodies and points ---------------------------------------------------------

BodiesDialog::BodiesDialog(int commandId, QWidget* parent)
    : KeyedDialog(kBodiesDialogKey, parent), originalP_(programOptions().maskP),
      originalA_(programOptions().maskA)
{
    setWindowTitle(QString::fromUtf8(kBodiesCaption));
    // originalP_ and originalA_, taken in the initialiser list, are the masks at opening. The
    // boxes start from them, and maskP/maskA keep their bits outside the dialog.
    const std::vector<std::string> names = uiList(kObjectNameList);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Показывать"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("В аспектах"), this), 0, 2);
    // Row 0 holds the headings. Body n sits in row n and reads bit n-1 of both masks, e.g. body 3
    // reads bit 2 (value 4).
    int row = 1;
    for (int body = 1; body <= kMaskBodyCount; ++body, ++row) {
        grid->addWidget(new QLabel(qt(nameOfObject(names, body)), this), row, 0);
        auto* shown = new QCheckBox(this);
        // Object names let the boxes be found by name, e.g. shown3 and aspect3 for body 3.
        shown->setObjectName(QStringLiteral("shown%1").arg(body));
        shown->setChecked((originalP_ & (1 << (body - 1))) != 0);
        auto* aspect = new QCheckBox(this);
        aspect->setObjectName(QStringLiteral("aspect%1").arg(body));
        aspect->setChecked((originalA_ & (1 << (body - 1))) != 0);
        // Connected after setChecked, so the initial state fires no toggle; later toggles re-grey
        // the aspect column at once.
        connect(shown, &QCheckBox::toggled, this, &BodiesDialog::updateAspectBoxes);
        grid->addWidget(shown, row, 1);
        grid->addWidget(aspect, row, 2);
        shown_.push_back(shown);
        aspect_.push_back(aspect);
    }
    // The point rows continue below row 16 with a shown box only; row keeps counting from where
    // the body loop left it.
    for (const DisplayPointRow& point : kDisplayPointRows) {
        grid->addWidget(new QLabel(qt(nameOfObject(names, point.object)), this), row, 0);
        auto* shown = new QCheckBox(this);
        shown->setObjectName(QStringLiteral("shownPoint%1").arg(point.object));
        shown->setChecked((originalP_ & (1 << point.maskBit)) != 0);
        grid->addWidget(shown, row++, 1);
        shown_.push_back(shown);
    }
    // Run once here because the initial checks fired no toggled signal; this sets the greying to
    // match the loaded masks.
    updateAspectBoxes();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // After the buttons are added, focus goes to the first aspect box when command 302 opened the
    // dialog, else to the first shown box.
    layout->addWidget(addStandardButtons());
    (commandId == kAspectBodiesCommand ? aspect_.front() : shown_.front())->setFocus();
}

QCheckBox* BodiesDialog::shownBox(int row) const
{
    // Row is 1-based: 1..16 are bodies and 17..19 are lot 1, lot 2 and Vertex. Any other row, 0
    // included, gives nullptr.
    return row >= 1 && row <= static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(row - 1)]
                                                                : nullptr;
}

QCheckBox* BodiesDialog::aspectBox(int body) const
{
    // Only bodies have aspect boxes, so 17..19 give nullptr here even though shownBox accepts
    // them.
    return body >= 1 && body <= kMaskBodyCount ? aspect_[static_cast<std::size_t>(body - 1)] : nullptr;
}

// A body takes part in aspects only while it is shown, so its aspect box
// waits, greyed, until it is.
void BodiesDialog::updateAspectBoxes()
{
    // aspect_ and shown_ share indices for the first 16 entries. The loop runs over aspect_, so
    // the three point boxes after them are left alone.
    for (std::size_t i = 0; i < aspect_.size(); ++i) {
        aspect_[i]->setEnabled(shown_[i]->isChecked());
    }
}

std::int32_t BodiesDialog::maskP() const
{
    // Only the dialog's bits 0..18 are cleared, so every higher bit stays as it was at opening.
    // Each checked box then adds its bit; e.g. with only bodies 1 and 3 shown, the low bits become
    // 0b101 = 5.
    std::int32_t mask = originalP_ & ~kMaskPDialogBits;
    for (int body = 1; body <= kMaskBodyCount; ++body) {
        if (shownBox(body)->isChecked()) {
            mask |= 1 << (body - 1);
        }
    }
    for (std::size_t i = 0; i < kDisplayPointRows.size(); ++i) {
        // Entry 16 + i of shown_ is the i-th point row, which is why kDisplayPointRows order must
        // match the construction order.
        if (shown_[kMaskBodyCount + i]->isChecked()) {
            mask |= 1 << kDisplayPointRows[i].maskBit;
        }
    }
    return mask;
}

std::int32_t BodiesDialog::maskA() const
{
    // The dialog owns only bits 0..15 of MaskA; bits 16 and above survive from originalA_. A
    // greyed box still counts with its checked state.
    std::int32_t mask = originalA_ & ~kMaskADialogBits;
    for (int body = 1; body <= kMaskBodyCount; ++body) {
        if (aspectBox(body)->isChecked()) {
            mask |= 1 << (body - 1);
        }
    }
    return mask;
}

void BodiesDialog::accept()
{
    // Both masks go into the process-wide options before the base accept closes the dialog;
    // runSettingsCommand redraws the windows afterwards.
    programOptions().maskP = maskP();
    programOptions().maskA = maskA();
    KeyedDialog::accept();
}

// ---- House system ----------------------------------------------------------------

HouseSystemDialog::HouseSystemDialog(QWidget* parent)
    : KeyedDialog(kHouseSystemDialogKey, parent), list_(new QListWidget(this))
{
    setWindowTitle(QString::fromUtf8(kHouseSystemCaption));
    // Items keep list order, so row r stands for house code r + 1.
    for (const std::string& item : uiListItems(kHouseSystemList)) {
        list_->addItem(qt(item));
    }
    // houseSetting is 1-based. A value of 0, a negative one or one past the list leaves no row
    // selected, so chosenSystem returns 0 until the user picks one.
    const int current = programOptions().houseSetting - 1;
    if (current >= 0 && current < list_->count()) {
        list_->setCurrentRow(current);
    }
    // A double click goes through the same accept as OK.
    connect(list_, &QListWidget::itemDoubleClicked, this, &HouseSystemDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(addStandardButtons());
}

int HouseSystemDialog::chosenSystem() const
{
    const int row = list_->currentRow();
    // Rows at or beyond kEqualFromVertex give 0 just like no selection; e.g. row 0 gives code 1.
    return row >= 0 && row < kEqualFromVertex ? row + 1 : 0;
}

void HouseSystemDialog::accept()
{
    const int system = chosenSystem();
    // With no valid choice, OK still closes the dialog but changes nothing.
    if (system != 0) {
        programOptions().houseSetting = static_cast<std::int16_t>(system);
        // The current chart takes the new system and its houses are recomputed now; the other open
        // charts follow in runSettingsCommand.
        ChartRecord& current = currentChart();
        current.houseSystem = static_cast<std::int16_t>(system);
        computeHouses(current);
    }
    KeyedDialog::accept();
}

// ---- Calculation methods ---------------------------------------------------------

CalculationMethodsDialog::CalculationMethodsDialog(QWidget* parent)
    : KeyedDialog(kCalculationMethodsDialogKey, parent)
{
    setWindowTitle(QString::fromUtf8(kCalculationMethodsCaption));
    journal_ = new QCheckBox(QStringLiteral("Отладочный журнал"), this);
    // The two check boxes start from their option bytes, nonzero meaning checked.
    journal_->setChecked(optionByte(kOptDebugJournal) != 0);
    untilStation_ = new QCheckBox(QStringLiteral("Элективные аспекты - до стоянки планеты"), this);
    untilStation_->setChecked(optionByte(kOptElectiveUntilStation) != 0);
    auto* layout = new QVBoxLayout(this);
    // Each pair starts from the present setting; the second button of a pair is the one that sets
    // its byte to 1.
    layout->addWidget(choiceOfTwo("Лунный узел", meanNode_, "средний", trueNode_, "истинный",
                                  trueNode(), this));
    layout->addWidget(choiceOfTwo("Черная Луна (Лилит)", meanApogee_, "средняя", osculating_,
                                  "оскулирующая", osculatingApogee(), this));
    layout->addWidget(choiceOfTwo("Координаты", geocentric_, "геоцентрические", heliocentric_,
                                  "гелиоцентрические", heliocentric(), this));
    layout->addWidget(untilStation_);
    layout->addWidget(journal_);
    layout->addWidget(addStandardButtons());
}

void CalculationMethodsDialog::accept()
{
    auto& bytes = programOptions().optionBytes;
    // A copy of the whole byte array, taken so the three position bytes can be compared after the
    // writes.
    const auto before = bytes;
    bytes[kOptTrueNode] = flag(trueNode_->isChecked());
    bytes[kOptOsculatingApogee] = flag(osculating_->isChecked());
    bytes[kOptHeliocentric] = flag(heliocentric_->isChecked());
    bytes[kOptDebugJournal] = flag(journal_->isChecked());
    bytes[kOptElectiveUntilStation] = flag(untilStation_->isChecked());
    // Only the node, apogee and coordinate bytes affect positions; a change to the journal or
    // station option alone never triggers recomputation.
    positionsChanged_ = bytes[kOptTrueNode] != before[kOptTrueNode] ||
                        bytes[kOptOsculatingApogee] != before[kOptOsculatingApogee] ||
                        bytes[kOptHeliocentric] != before[kOptHeliocentric];
    if (positionsChanged_) {
        ChartRecord& current = currentChart();
        // The current chart is recomputed in place with its own chart kind; the other open charts
        // follow in runSettingsCommand when positionsChanged() is true.
        computeChart(current, nullptr, current.chartKind);
    }
    KeyedDialog::accept();
}

// ---- Time-modification step ------------------------------------------------------

TimeStepDialog::TimeStepDialog(QWidget* parent) : KeyedDialog(kTimeStepDialogKey, parent)
{
    setWindowTitle(QString::fromUtf8(kTimeStepCaption));
    static const std::array<const char*, kTimeStepParts> partCaptions{"Дни", "Часы", "Минуты",
                                                                      "Секунды"};
    auto* grid = new QGridLayout;
    // Row 0 holds the part captions over columns 1..4.
    for (int part = 0; part < kTimeStepParts; ++part) {
        grid->addWidget(new QLabel(QString::fromUtf8(partCaptions[static_cast<std::size_t>(part)]), this),
                        0, part + 1);
    }
    const auto& steps = programSettings().timeSteps;
    // Row s holds step s, and a field's index is (s-1)*4 + part. For example, the minutes of step
    // 2 are (2-1)*4 + 2 = 6, the same index as in timeSteps.
    for (int step = 1; step <= 2; ++step) {
        grid->addWidget(new QLabel(QStringLiteral("Шаг %1").arg(step), this), step, 0);
        for (int part = 0; part < kTimeStepParts; ++part) {
            const auto index = static_cast<std::size_t>((step - 1) * kTimeStepParts + part);
            auto* field = new QSpinBox(this);
            field->setObjectName(QStringLiteral("step%1part%2").arg(step).arg(part));
            field->setRange(0, kTimeStepMaximum[static_cast<std::size_t>(part)]);
            // QSpinBox clamps a stored value outside the field's range to that range.
            field->setValue(steps[index]);
            grid->addWidget(field, step, part + 1);
            fields_[index] = field;
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(addStandardButtons());
}

QSpinBox* TimeStepDialog::field(int step, int part) const
{
    // A step or part out of range gives nullptr rather than an index past fields_.
    if (step < 1 || step > 2 || part < 0 || part >= kTimeStepParts) {
        return nullptr;
    }
    return fields_[static_cast<std::size_t>((step - 1) * kTimeStepParts + part)];
}

void TimeStepDialog::accept()
{
    // All values are gathered before any check, so nothing is stored when a step is refused.
    std::array<std::int32_t, 8> steps{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        fields_[i]->interpretText();  // a number typed but not yet committed counts
        steps[i] = fields_[i]->value();
    }
    // A step of no time would leave the keys of the chart windows without effect.
    for (std::size_t first = 0; first < steps.size(); first += kTimeStepParts) {
        // Each step is four consecutive values; e.g. step 2 is indices 4..7. If either step is all
        // zero, the warning shows and the return skips accept, so the dialog stays open with what
        // was typed.
        if (steps[first] == 0 && steps[first + 1] == 0 && steps[first + 2] == 0 && steps[first + 3] == 0) {
            uiWarning(kZeroStepWarning);
            return;
        }
    }
    // The whole array replaces both steps at once.
    programSettings().timeSteps = steps;
    KeyedDialog::accept();
}

// ---- The commands ----------------------------------------------------------------

namespace {

template <typename Dialog>
bool accepted(Dialog& dialog)
{
    // exec runs the dialog modally; only OK counts, while Cancel or closing the window does not.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

bool choosePlanetArcBody(QWidget* parent)
{
    // PLAN is cut to its first fifteen names, so indexes 0..14 are offered; a shorter list is kept
    // whole.
    std::vector<std::string> bodies = uiListItems("PLAN");
    bodies.resize(std::min<std::size_t>(bodies.size(), kPlanetArcBodyChoices));
    const std::uint8_t current = optionByte(kOptPlanetArcBody);
    const std::optional<int> chosen =
        chooseFromList(parent, kPlanetArcBodyDialogKey, qt(uiText("VAPL")), bodies,
                       current < kPlanetArcBodyChoices ? current : 0);
    if (!chosen) {
        return false;
    }
    // The chosen index is stored as the byte itself; nothing is recomputed here.
    programOptions().optionBytes[kOptPlanetArcBody] = static_cast<std::uint8_t>(*chosen);
    return true;
}

bool runSettingsCommand(WindowHost& frame, int commandId)
{
    // Every dialog below is parented to the frame's dialog parent.
    QWidget* parent = frame.dialogParent();
    switch (commandId) {
    case kPlanetArcBodyCommand:
        // The result is ignored: the command counts as handled whether or not a body was chosen.
        choosePlanetArcBody(parent);  // the next planet-arc chart takes it
        return true;
    case kShownBodiesCommand:
    case kAspectBodiesCommand: {
        BodiesDialog dialog(commandId, parent);
        if (accepted(dialog)) {
            // The masks only change what is drawn, so a repaint is enough.
            redrawChartWindows(frame);
        }
        return true;
    }
    case kHouseSystemCommand: {
        HouseSystemDialog dialog(parent);
        if (accepted(dialog)) {
            applyHouseSettingToOpenCharts(frame);
        }
        return true;
    }
    case kCalculationMethodsCommand: {
        CalculationMethodsDialog dialog(parent);
        if (accepted(dialog) && dialog.positionsChanged()) {
            // The open charts are recomputed only when a position byte changed.
            recomputeOpenCharts(frame);
        }
        return true;
    }
    case kTimeStepCommand: {
        TimeStepDialog dialog(parent);
        accepted(dialog);  // the windows read the steps at each move
        return true;
    }
    case kColoursCommand: {
        ColoursDialog dialog(parent);
        if (accepted(dialog)) {
            redrawChartWindows(frame);
        }
        return true;
    }
    case kGraphicsSettingsCommand: {
        GraphicsDialog dialog(parent);
        if (accepted(dialog)) {
            redrawChartWindows(frame);
        }
        return true;
    }
    case kExportProgramCommand: {
        ExportProgramDialog dialog(parent);
        accepted(dialog);  // the next export reads NamRed
        return true;
    }
    case kStatusLineSettingsCommand: {
        StatusLineDialog dialog(parent);
        // The frame may have no status line; when it has one, its timer restarts after OK.
        if (accepted(dialog) && frame.statusLine() != nullptr) {
            frame.statusLine()->restartTimer();
        }
        return true;
    }
    default:
        // An id outside the settings commands is reported as not handled.
        return false;
    }
}

}  // namespace kelm
