/*
 * Builds the interpretation dialog and runs its commands: the dialog starts from the stored
 * options, lets the user choose a kind, a chart, the report sections, text justification and a
 * career threshold, and hands back an InterpretationChoice. runInterpretationCommand offers the
 * open chart windows, stores the accepted choice back into the program options, then, unless only
 * the composition is edited, asks for a relocated chart or a horary question as the kind needs and
 * runs the interpretation. Bit b of every section mask matches caption b of kSectionCaptions and
 * checkbox b of the dialog.
 */
#include "app/dialogs/reports/interpretation_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogs/chart/place_dialog.h"
#include "app/dialogs/reports/chart_text_dialogs.h"
#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "app/wheel/chart_window.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "db/orb_assignments.h"
#include "texts/interpretation.h"

namespace kelm {

// Caption i labels bit i of the section mask, so the order must follow the report's sections and
// the count must be kReportSectionCount.
const std::array<const char*, kReportSectionCount> kSectionCaptions{
    "Введение",         "Стихии",     "Кресты",          "Уровни",
    "Фигура Джонса",    "Цепочки мотивации", "Планеты и аспекты", "Квадраты",
    "Аспектные конфигурации", "Энергетика планет", "Дома в знаках", "Результирующая таблица",
    "Подробная таблица",
};

namespace {

// The threshold is kept in one option byte, so the spin box stops at 255 and the cast in
// storeInterpretationChoice loses nothing.
constexpr int kMaxCareerThreshold = 255;  // an option byte

int kindOfCommand(int commandId)
{
    // The career command maps to kCareerOrientation; any other id counts from the natal command,
    // so the natal command gives kind 0 and the id two above it gives kind 2.
    return commandId == kCareerInterpretationCommand ? kCareerOrientation : commandId - kNatalInterpretationCommand;
}

// The chart window the user is working in: the active one, else the first.
int activeWindowIndex(const std::vector<ChartWindow*>& windows)
{
    // Same test as activeChartWindow but gives an index; 0 both when nothing is active and when
    // the list is empty.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto* sub = qobject_cast<QMdiSubWindow*>(windows[i]->parentWidget());
        if (sub != nullptr && sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() == sub) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace

InterpretationDialog::InterpretationDialog(const std::vector<std::string>& chartCaptions,
                                           const InterpretationChoice& initial, QWidget* parent)
    : KeyedDialog(kInterpretationDialogKey, parent), kinds_(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Интерпретация"));
    auto* layout = new QVBoxLayout(this);
    // With no captions (composition only) the kind box is hidden with every kind disabled and no
    // chart combo is made; choice() then reports chart 0.
    const bool choosesReport = !chartCaptions.empty();

    auto* kindBox = new QGroupBox(QStringLiteral("Вид Интерпретации"), this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    for (int kind = 0; kind < kInterpretationKindCount; ++kind) {
        auto* button = new QRadioButton(qt(interpretationTitle(kind)), kindBox);
        // Unavailable kinds are disabled, yet the initial kind is checked even when its button is
        // disabled.
        button->setEnabled(choosesReport && interpretationKindAvailable(kind));
        kinds_->addButton(button, kind);
        kindLayout->addWidget(button);
    }
    if (QAbstractButton* chosen = kinds_->button(initial.kind)) {
        chosen->setChecked(true);
    }
    kindBox->setVisible(choosesReport);
    layout->addWidget(kindBox);

    if (choosesReport) {
        auto* chartForm = new QFormLayout;
        charts_ = new QComboBox(this);
        for (const std::string& caption : chartCaptions) {
            charts_->addItem(qt(caption));
        }
        charts_->setCurrentIndex(initial.chartIndex);
        chartForm->addRow(QStringLiteral("Карта"), charts_);
        layout->addLayout(chartForm);
    }

    auto* sectionBox = new QGroupBox(QStringLiteral("Состав выдачи"), this);
    auto* sectionGrid = new QGridLayout(sectionBox);
    // Sections fill two columns top to bottom: with 13 sections kRows is 7, so bits 0 to 6 go to
    // column 0 and bit 9 to row 2 of column 1.
    constexpr int kRows = (kReportSectionCount + 1) / 2;
    for (int bit = 0; bit < kReportSectionCount; ++bit) {
        auto* box = new QCheckBox(QString::fromUtf8(kSectionCaptions.at(static_cast<std::size_t>(bit))), sectionBox);
        box->setChecked((initial.sectionMask & (1U << bit)) != 0);
        sectionGrid->addWidget(box, bit % kRows, bit / kRows);
        sections_.at(static_cast<std::size_t>(bit)) = box;
    }
    layout->addWidget(sectionBox);

    justify_ = new QCheckBox(QStringLiteral("Выравнивание текстов"), this);
    justify_->setChecked(initial.justifyTexts);
    layout->addWidget(justify_);
    auto* thresholdForm = new QFormLayout;
    threshold_ = new QSpinBox(this);
    threshold_->setRange(0, kMaxCareerThreshold);
    threshold_->setValue(initial.careerThreshold);
    thresholdForm->addRow(QStringLiteral("Порог для профориентации"), threshold_);
    layout->addLayout(thresholdForm);

    layout->addWidget(addStandardButtons());
}

InterpretationChoice InterpretationDialog::choice() const
{
    InterpretationChoice chosen;
    // No checked kind (−1) reads as kind 0; the mask gets bit b for each checked box b.
    chosen.kind = kinds_->checkedId() < 0 ? 0 : kinds_->checkedId();
    chosen.chartIndex = charts_ != nullptr ? charts_->currentIndex() : 0;
    for (int bit = 0; bit < kReportSectionCount; ++bit) {
        if (section(bit)->isChecked()) {
            chosen.sectionMask |= 1U << bit;
        }
    }
    chosen.justifyTexts = justify_->isChecked();
    chosen.careerThreshold = threshold_->value();
    return chosen;
}

InterpretationChoice initialInterpretationChoice(int kind)
{
    InterpretationChoice choice;
    choice.kind = kind;
    // A report of nothing is nobody's intent: until the user has chosen,
    // every section of the natal report is offered.
    choice.sectionMask = chosenSectionMask().value_or(kNatalSections);
    choice.justifyTexts = justifyTexts();
    // The threshold comes from its option byte, already within the spin box's 0 to 255 range.
    choice.careerThreshold = optionByte(kOptCareerThreshold);
    return choice;
}

void storeInterpretationChoice(const InterpretationChoice& choice)
{
    // Writes the choice into the program options; initialInterpretationChoice reads the same
    // places back next time.
    setChosenSectionMask(choice.sectionMask);
    programOptions().optionBytes.at(kOptJustifyTexts) = choice.justifyTexts ? 1 : 0;
    programOptions().optionBytes.at(kOptCareerThreshold) = static_cast<std::uint8_t>(choice.careerThreshold);
}

void runInterpretationCommand(WindowHost& host, int commandId)
{
    // The composition command works without chart windows: the dialog then only edits sections,
    // justification and threshold, which are stored on OK while nothing is run.
    const bool compositionOnly = commandId == kInterpretationCompositionCommand;
    const std::vector<ChartWindow*> windows = host.chartWindows();
    if (!compositionOnly && windows.empty()) {
        uiWarning("NoKr");
        return;
    }
    std::vector<std::string> captions;
    if (!compositionOnly) {
        for (const ChartWindow* window : windows) {
            captions.push_back(utf8(window->windowTitle()));
        }
    }
    InterpretationChoice initial = initialInterpretationChoice(compositionOnly ? 0 : kindOfCommand(commandId));
    // Preselects the active window in the chart combo; captions follow window order, so the chosen
    // index maps back to windows.
    initial.chartIndex = activeWindowIndex(windows);
    InterpretationDialog dialog(captions, initial, host.dialogParent());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const InterpretationChoice chosen = dialog.choice();
    // The choice is stored as soon as the dialog is accepted, so it is kept even when the kind
    // turns out unavailable or a later question is cancelled.
    storeInterpretationChoice(chosen);
    if (compositionOnly || !interpretationKindAvailable(chosen.kind)) {
        return;
    }
    // A copy of the window's chart, so a relocation below never changes the open window.
    ChartRecord chart = windows.at(static_cast<std::size_t>(chosen.chartIndex))->chart();
    if (chosen.kind == kRelocationInterpretation) {
        // A cancelled relocation runs nothing.
        const auto moved = askRelocatedChart(chart, host.dialogParent());
        if (!moved) {
            return;
        }
        chart = *moved;
    }
    std::optional<HoraryQuestion> question;
    if (chosen.kind == kHoraryInterpretation) {
        question = askHoraryQuestion(host.dialogParent());
        if (!question) {
            return;
        }
    }
    NatalReportOptions options;
    options.sectionMask = chosen.sectionMask;
    // The orb file is the interpretation slot's, whichever window the chart came from.
    options.orbFile = orbFileForKind(kInterpretationOrbSlot);
    runInterpretation(chosen.kind, chart, options, question);
}

}  // namespace kelm
