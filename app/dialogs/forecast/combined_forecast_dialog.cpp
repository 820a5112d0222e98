/*
 * Builds the combined forecast dialog from a CombinedForecastValues, reads the widgets back, and
 * runs the forecast from it. initialCombinedForecastValues fills the values from the saved
 * selection words (LP), the forecast option byte, the saved date texts and the chart's GMT
 * correction. storeCombinedForecastValues writes the same words, bits and texts back.
 * runCombinedForecastDialog chains them: it opens the dialog, stores the choices, parses the range
 * and then runs the search under a progress window. The result goes into a dated report window.
 */
#include "app/dialogs/forecast/combined_forecast_dialog.h"

#include "app/dialogs/forecast/forecast_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "astro/calendar.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "forecast/forecast_report.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// Words of the saved selections (LP).
constexpr std::size_t kNatalWord = 0;
constexpr std::size_t kMethodWord = 1;
constexpr std::size_t kTransitWord = 2;
constexpr std::size_t kProgressedWord = 3;
constexpr std::size_t kDirectedWord = 4;
constexpr std::size_t kFirstKindWord = 10;  // 10..12: the chart kinds of the three methods
// The longest date text the edit fields accept; storeCombinedForecastValues cuts the saved texts
// to the same length.
constexpr std::size_t kDateTextLimit = 28;
// Check boxes per row in each point group. The "Выбрать все" button takes the row after the last
// point.
constexpr int kColumns = 4;

// Box k stands for bit k of request.methods, so this order must follow the method bits. The test
// expects kMethodTransits on box 0 and kMethodEclipses on box 6.
constexpr const char* kMethodCaptions[] = {
    "Транзиты к натальным точкам", "Прогрессии к натальным точкам", "Символические дирекции",
    "Транзиты по натальным домам", "Прогрессии по натальным домам", "Прогрессивная Луна по знакам",
    "Затмения на натальных точках",
};
constexpr const char* kGroupCaptions[] = {"Натальные точки", "Транзитные точки", "Прогрессивные точки",
                                          "Дирекционные точки"};
// Point counts per group, in the order of kGroupCaptions and groups_. Point p, counted from 1,
// shows bit p-1 of its group's mask.
constexpr int kGroupSizes[] = {kLastNatalTarget, kLastTransitingPoint, kLastMovingPoint, kLastMovingPoint};
constexpr const char* kKindCaptions[] = {"Метод транзитов", "Метод прогрессий", "Метод дирекций"};

// Bit k is set when box k is checked; boxes past the 32nd are ignored because the mask has 32
// bits. Example: only boxes 0 and 6 checked gives 0x41.
std::uint32_t maskOfBoxes(const std::vector<QCheckBox*>& boxes)
{
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < boxes.size() && k < 32; ++k) {
        mask |= boxes[k]->isChecked() ? 1U << k : 0U;
    }
    return mask;
}

// A zero word is read as never saved, and the request's default is used instead. A mask saved with
// every box cleared therefore reopens with the default. at() throws for a word outside the list.
std::uint32_t savedWord(std::size_t word, std::uint32_t fallback)
{
    const auto value = static_cast<std::uint32_t>(programSettings().forecastSelection.at(word));
    return value != 0 ? value : fallback;
}

}  // namespace

// initial_ is kept so that values() returns every field the dialog does not show unchanged.
CombinedForecastDialog::CombinedForecastDialog(const CombinedForecastValues& initial, QWidget* parent)
    : KeyedDialog("Gnoz", parent), initial_(initial)
{
    setWindowTitle(QStringLiteral(" Прогноз"));
    auto* layout = new QVBoxLayout(this);

    auto* methodBox = new QGroupBox(QStringLiteral("Методы"), this);
    auto* methodGrid = new QGridLayout(methodBox);
    // Methods are laid out two per row: box k goes to row k/2, column k%2.
    for (std::size_t k = 0; k < std::size(kMethodCaptions); ++k) {
        auto* box = new QCheckBox(QString::fromUtf8(kMethodCaptions[k]), methodBox);
        box->setChecked(((initial.request.methods >> k) & 1U) != 0);
        methodGrid->addWidget(box, static_cast<int>(k) / 2, static_cast<int>(k) % 2);
        methods_.push_back(box);
    }
    layout->addWidget(methodBox);

    const std::array<std::uint32_t, 4> masks{initial.request.natalMask, initial.request.transitMask,
                                             initial.request.progressedMask, initial.request.directedMask};
    // NOB is indexed by point number; a point with no name there is shown by its number.
    const std::vector<std::string> names = uiList("NOB");
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        auto* group = new QGroupBox(QString::fromUtf8(kGroupCaptions[g]), this);
        auto* grid = new QGridLayout(group);
        for (int point = 1; point <= kGroupSizes[g]; ++point) {
            const auto index = static_cast<std::size_t>(point);
            auto* box = new QCheckBox(qt(index < names.size() ? names[index] : std::to_string(point)), group);
            box->setChecked(((masks[g] >> (point - 1)) & 1U) != 0);
            grid->addWidget(box, (point - 1) / kColumns, (point - 1) % kColumns);
            groups_[g].push_back(box);
        }
        auto* all = new QPushButton(QStringLiteral("Выбрать все"), group);
        // The button row is the number of point rows, rounded up. Example: 31 points in 4 columns
        // fill rows 0..7, so the button goes on row 8 and spans all four columns.
        grid->addWidget(all, (kGroupSizes[g] + kColumns - 1) / kColumns, 0, 1, kColumns);
        // g is captured by value, so each button checks only its own group. It never clears a box.
        connect(all, &QPushButton::clicked, this, [this, g] {
            for (QCheckBox* box : groups_[g]) {
                box->setChecked(true);
            }
        });
        layout->addWidget(group);
    }

    auto* form = new QFormLayout;
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        kinds_[k] = new QComboBox(this);
        // Only MetChet items numbered 1 or more are listed, each with its number as item data;
        // values() reads that number back.
        for (const std::string& item : uiList("MetChet")) {
            const NumberedItem numbered = splitNumberedItem(item);
            if (numbered.number >= 1) {
                kinds_[k]->addItem(qt(std::string(numbered.caption)), numbered.number);
            }
        }
        // findData gives -1 when the saved kind is not listed, and max then selects the first
        // item.
        kinds_[k]->setCurrentIndex(std::max(0, kinds_[k]->findData(initial.request.methodKinds[k])));
        form->addRow(QString::fromUtf8(kKindCaptions[k]), kinds_[k]);
    }
    texts_ = new QCheckBox(QStringLiteral("Тексты интерпретации"), this);
    texts_->setChecked(initial.request.texts);
    form->addRow(QString(), texts_);
    houseMarks_ = new QCheckBox(QStringLiteral("Пометки домов"), this);
    houseMarks_->setChecked(initial.request.houseMarks);
    form->addRow(QString(), houseMarks_);
    begin_ = new QLineEdit(qt(initial.beginText), this);
    begin_->setMaxLength(static_cast<int>(kDateTextLimit));
    form->addRow(QStringLiteral("Начало"), begin_);
    end_ = new QLineEdit(qt(initial.endText), this);
    end_->setMaxLength(static_cast<int>(kDateTextLimit));
    form->addRow(QStringLiteral("Конец"), end_);
    offset_ = new QLineEdit(qt(initial.offsetText), this);
    form->addRow(QStringLiteral("Разница GMT - местное (часы)"), offset_);
    layout->addLayout(form);
    layout->addWidget(addStandardButtons());
}

CombinedForecastValues CombinedForecastDialog::values() const
{
    // Starts from initial_ so that fields without widgets, such as the range and offset of the
    // request, pass through.
    CombinedForecastValues values = initial_;
    CombinedForecastRequest& request = values.request;
    request.methods = maskOfBoxes(methods_);
    request.natalMask = maskOfBoxes(groups_[0]);
    request.transitMask = maskOfBoxes(groups_[1]);
    request.progressedMask = maskOfBoxes(groups_[2]);
    request.directedMask = maskOfBoxes(groups_[3]);
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        request.methodKinds[k] = kinds_[k]->currentData().toInt();
    }
    request.texts = texts_->isChecked();
    request.houseMarks = houseMarks_->isChecked();
    values.beginText = utf8(begin_->text());
    values.endText = utf8(end_->text());
    values.offsetText = utf8(offset_->text());
    return values;
}

CombinedForecastValues initialCombinedForecastValues(const ChartRecord& chart)
{
    const ProgramSettings& settings = programSettings();
    CombinedForecastValues values;
    CombinedForecastRequest& request = values.request;
    request.natalMask = savedWord(kNatalWord, request.natalMask);
    // The method word does not go through savedWord, so a zero word means no method. Bits outside
    // kAllMethods are dropped.
    request.methods = static_cast<std::uint32_t>(settings.forecastSelection[kMethodWord]) & kAllMethods;
    request.transitMask = savedWord(kTransitWord, request.transitMask);
    request.progressedMask = savedWord(kProgressedWord, request.progressedMask);
    request.directedMask = savedWord(kDirectedWord, request.directedMask);
    for (std::size_t k = 0; k < 3; ++k) {
        request.methodKinds[k] = static_cast<int>(
            savedWord(kFirstKindWord + k, static_cast<std::uint32_t>(request.methodKinds[k])));
    }
    const int options = optionByte(kOptForecastOptions);
    request.texts = (options & kForecastTextsBit) != 0;
    request.houseMarks = (options & kForecastHouseMarksBit) != 0;
    values.beginText = settings.forecastBegin;
    values.endText = settings.forecastEnd;
    // gmtCorrection is in days; times 24 gives hours with three decimals. Example: -0.125 gives
    // "-3.000".
    values.offsetText = formatString("%.3f", chart.gmtCorrection * 24.0);
    return values;
}

void storeCombinedForecastValues(const CombinedForecastValues& values)
{
    ProgramSettings& settings = programSettings();
    const CombinedForecastRequest& request = values.request;
    auto& lp = settings.forecastSelection;
    lp[kNatalWord] = static_cast<std::int32_t>(request.natalMask);
    lp[kMethodWord] = static_cast<std::int32_t>(request.methods);
    lp[kTransitWord] = static_cast<std::int32_t>(request.transitMask);
    lp[kProgressedWord] = static_cast<std::int32_t>(request.progressedMask);
    lp[kDirectedWord] = static_cast<std::int32_t>(request.directedMask);
    for (std::size_t k = 0; k < 3; ++k) {
        lp[kFirstKindWord + k] = request.methodKinds[k];
    }
    std::uint8_t& options = programOptions().optionBytes.at(kOptForecastOptions);
    // Only the texts and house-mark bits are replaced; the other bits of the option byte keep
    // their values.
    options = static_cast<std::uint8_t>((options & ~(kForecastTextsBit | kForecastHouseMarksBit)) |
                                        (request.texts ? kForecastTextsBit : 0) |
                                        (request.houseMarks ? kForecastHouseMarksBit : 0));
    // The texts are cut to kDateTextLimit again because callers other than the dialog may pass
    // longer ones.
    settings.forecastBegin = values.beginText.substr(0, kDateTextLimit);
    settings.forecastEnd = values.endText.substr(0, kDateTextLimit);
}

bool runCombinedForecastDialog(const ChartRecord& chart, QWidget* parent)
{
    CombinedForecastDialog dialog(initialCombinedForecastValues(chart), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    CombinedForecastValues values = dialog.values();
    // The choices are stored before the dates are checked, so they are kept even when an invalid
    // date stops the run.
    storeCombinedForecastValues(values);
    const double begin = parseDateTime(values.beginText, false);
    const double end = parseDateTime(values.endText, false);
    if (!isJulianDayValid(begin) || !isJulianDayValid(end)) {
        return false;
    }
    CombinedForecastRequest& request = values.request;
    request.rangeStart = begin;
    request.rangeEnd = end;
    // The offset is typed in hours and kept in days. Text that atof cannot read gives 0.
    request.timeOffset = std::atof(values.offsetText.c_str()) / 24.0;
    loadCombinedForecastSettings(request);

    // progressStep holds the window by reference, so the window must live through
    // runCombinedForecast. reset() closes it before the report opens.
    const auto progress = searchProgressWindow(QStringLiteral("Прогноз..."), QStringLiteral(" Прогноз"), parent);
    const CombinedForecastRun run = runCombinedForecast(request, chart, progressStep(*progress));
    progress->reset();
    // The body lambda captures by reference; showDatedReport calls it between opening and closing
    // the report file.
    return showDatedReport(chart, combinedForecastTitle(request),
                           [&] { printCombinedForecast(request, chart, run); });
}

// Command 905 always uses the current chart; whether a report was shown is ignored.
void runForecastReportCommand(WindowHost& host) { runCombinedForecastDialog(currentChart(), host.dialogParent()); }

}  // namespace kelm
