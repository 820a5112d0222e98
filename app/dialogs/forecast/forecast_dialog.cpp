/*
 * Builds the search dialog for each of the eight forecast types, numbered from
 * kFirstForecastCommand, and runs it into a report. It also holds the progress window, progress
 * callback and dated report used by the combined forecast. The constructor creates only the fields
 * a type uses and leaves the others null or empty; values() reads back only the fields that exist.
 * runForecastCommand maps the command to a type and opens the dialog. It parses and shifts the
 * range, picks the angles and orb set, and runs the search. The choices are stored only when a
 * report was shown.
 */
#include "app/dialogs/forecast/forecast_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QVBoxLayout>

#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "app/wheel/chart_window.h"
#include "astro/calendar.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/orb_assignments.h"
#include "forecast/forecast_report.h"
#include "platform/file_io.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// Indexed by forecast type, so the order must follow the type numbers.
constexpr const char* kDialogKeys[kForecastTypeCount] = {"ATeka", "ATvib", "ATnat", "AIngr",
                                                         "APoint", "ALoop5", "ALoop6", "AVozvr"};
// Words of the LP list the dialogs keep.
constexpr std::size_t kNatalMaskWord = 0;
// Word 5 keeps the moving points of every non-loop type, and word 7 the natal points of loop
// aspects. Word 0 is also the combined forecast's natal mask and is only read here.
constexpr std::size_t kMovingMaskWord = 5;
constexpr std::size_t kLoopTargetsWord = 7;
// 1023 sets the low ten bits, checking the first ten points.
constexpr std::uint32_t kDefaultMask = 1023;
constexpr int kPointColumns = 4;
// The progress window counts from 0 to 1000 whatever the length of the search.
constexpr int kProgressSteps = 1000;

// Reads NOB on each call; a point outside the list is shown by its number.
std::string pointName(int point)
{
    const std::vector<std::string> names = uiList("NOB");
    return point >= 0 && static_cast<std::size_t>(point) < names.size() ? names[static_cast<std::size_t>(point)]
                                                                          : std::to_string(point);
}

// A zero word counts as never saved and gives the fallback.
std::uint32_t savedMask(std::size_t word, std::uint32_t fallback)
{
    const auto value = static_cast<std::uint32_t>(programSettings().forecastSelection.at(word));
    return value != 0 ? value : fallback;
}

// A group of check boxes for the names, checked by the mask.
QGroupBox* checkGroup(QWidget* parent, const QString& title, const std::vector<std::string>& names,
                      std::uint32_t mask, std::vector<QCheckBox*>& boxes)
{
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    for (std::size_t k = 0; k < names.size(); ++k) {
        auto* box = new QCheckBox(qt(names[k]), group);
        // Boxes past the 32nd never start checked, since the mask has no bit for them.
        box->setChecked(k < 32 && ((mask >> k) & 1U) != 0);
        grid->addWidget(box, static_cast<int>(k) / kPointColumns, static_cast<int>(k) % kPointColumns);
        boxes.push_back(box);
    }
    return group;
}

std::uint32_t maskOf(const std::vector<QCheckBox*>& boxes)
{
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < boxes.size() && k < 32; ++k) {
        if (boxes[k]->isChecked()) {
            mask |= 1U << k;
        }
    }
    return mask;
}

// Names of points 1..count, so box k stands for point k+1 and bit k of the mask.
std::vector<std::string> pointNames(int count)
{
    std::vector<std::string> names;
    for (int point = 1; point <= count; ++point) {
        names.push_back(pointName(point));
    }
    return names;
}

}  // namespace

// An unknown type gets the key "".
const char* forecastDialogKey(int type) { return type >= 0 && type < kForecastTypeCount ? kDialogKeys[type] : ""; }

ForecastDialog::ForecastDialog(int type, const ForecastDialogValues& initial, QWidget* parent)
    : KeyedDialog(forecastDialogKey(type), parent), type_(type), initial_(initial)
{
    // The title is the MTAB item of the type's command number.
    setWindowTitle(qt(uiListItem(kFirstForecastCommand + type, "MTAB")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    range_ = new QLineEdit(qt(initial.rangeText), this);
    form->addRow(QStringLiteral("Интервал поиска"), range_);
    step_ = new QLineEdit(qt(initial.stepText), this);
    form->addRow(QStringLiteral("Шаг (сутки)"), step_);
    // The loop types have no kind combo; kind_ stays null and values() keeps the initial kind.
    const bool loops = type == kLoops || type == kLoopAspects;
    if (!loops) {
        kind_ = new QComboBox(this);
        for (const std::string& item : uiList("MetChet")) {
            const NumberedItem numbered = splitNumberedItem(item);
            // Unlike the combined forecast, kinds from kFirstReturnKind up are left out.
            if (numbered.number >= 1 && numbered.number < kFirstReturnKind) {
                kind_->addItem(qt(std::string(numbered.caption)), numbered.number);
            }
        }
        // When the saved kind is not listed, findData gives -1 and the first item is selected.
        kind_->setCurrentIndex(std::max(0, kind_->findData(initial.request.movingKind)));
        form->addRow(QStringLiteral("Метод"), kind_);
    }
    // Five types take typed aspects. Loop aspects get no orb-set box, so orbSet_ stays null for
    // them.
    const bool typedAspects = type == kMutualAspects || type == kChosenPointAspects || type == kNatalAspects ||
                              type == kLongitudeAspects || type == kLoopAspects;
    if (typedAspects) {
        aspects_ = new QLineEdit(qt(initial.aspectText), this);
        form->addRow(QStringLiteral("Аспекты"), aspects_);
        aspectFile_ = new QCheckBox(QStringLiteral("Аспекты из файла"), this);
        form->addRow(QString(), aspectFile_);
        if (type != kLoopAspects) {
            orbSet_ = new QCheckBox(QStringLiteral("Аспекты и орбисы метода (интервалы)"), this);
            orbSet_->setChecked(initial.request.useOrbSet);
            form->addRow(QString(), orbSet_);
        }
    }
    if (type == kLongitudeAspects) {
        std::string text;
        // std::to_string writes six decimals, so 12.5 is shown as "12.500000".
        for (const double longitude : initial.request.longitudes) {
            text += (text.empty() ? "" : " ") + std::to_string(longitude);
        }
        longitudes_ = new QLineEdit(qt(text), this);
        form->addRow(QStringLiteral("Долготы (до 20)"), longitudes_);
    }
    layout->addLayout(form);

    if (loops) {
        std::vector<std::string> names;
        for (const int point : kLoopPoints) {
            names.push_back(pointName(point));
        }
        // Loop points use check boxes for a single point: only the box of request.loopPoint starts
        // checked. If that point is not in kLoopPoints, no box is checked.
        std::uint32_t mask = 0;
        for (std::size_t k = 0; k < std::size(kLoopPoints); ++k) {
            mask |= kLoopPoints[k] == initial.request.loopPoint ? 1U << k : 0U;
        }
        layout->addWidget(checkGroup(this, QStringLiteral("Точка"), names, mask, loopPoints_));
    } else {
        // Returns list kBodyCount points; the other non-loop types list kLastMovingPoint.
        const int count = type == kReturns ? kBodyCount : kLastMovingPoint;
        layout->addWidget(checkGroup(this, QStringLiteral("Движущиеся точки"), pointNames(count),
                                     initial.request.movingMask, moving_));
    }
    if (type == kChosenPointAspects) {
        layout->addWidget(checkGroup(this, QStringLiteral("Вторая группа точек"), pointNames(kLastMovingPoint),
                                     initial.request.secondMask, targets_));
    } else if (type == kNatalAspects || type == kLoopAspects) {
        layout->addWidget(checkGroup(this, QStringLiteral("Натальные точки"), pointNames(kLastNatalTarget),
                                     initial.request.natalMask, targets_));
    } else if (type == kIngresses) {
        layout->addWidget(
            checkGroup(this, QStringLiteral("Знаки"), uiList("ZOD"), initial.request.signMask, targets_));
    }
    layout->addWidget(addStandardButtons());
}

ForecastDialogValues ForecastDialog::values() const
{
    ForecastDialogValues values = initial_;
    ForecastRequest& request = values.request;
    request.type = type_;
    values.rangeText = utf8(range_->text());
    values.stepText = utf8(step_->text());
    // Text that atof cannot read gives a step of 0, which runForecastCommand refuses.
    request.step = std::atof(values.stepText.c_str());
    if (kind_ != nullptr) {
        request.movingKind = kind_->currentData().toInt();
    }
    if (aspects_ != nullptr) {
        values.aspectText = utf8(aspects_->text());
        request.aspectAngles = numbersOfText(values.aspectText);
        values.aspectFile = aspectFile_->isChecked();
        // aspects_ and aspectFile_ are created together, so aspectFile_ is set here. orbSet_ is
        // null for loop aspects, which then get false.
        request.useOrbSet = orbSet_ != nullptr && orbSet_->isChecked();
    }
    if (longitudes_ != nullptr) {
        request.longitudes = numbersOfText(utf8(longitudes_->text()));
    }
    // For loop types moving_ is empty, and the initial moving mask passes through.
    if (!moving_.empty()) {
        request.movingMask = maskOf(moving_);
    }
    // When no box is checked, the initial loopPoint is kept.
    for (std::size_t k = 0; k < loopPoints_.size(); ++k) {
        if (loopPoints_[k]->isChecked()) {
            request.loopPoint = kLoopPoints[k];  // the last checked box wins
        }
    }
    if (type_ == kChosenPointAspects) {
        request.secondMask = maskOf(targets_);
    } else if (type_ == kNatalAspects || type_ == kLoopAspects) {
        request.natalMask = maskOf(targets_);
    } else if (type_ == kIngresses) {
        request.signMask = maskOf(targets_);
    }
    return values;
}

ForecastDialogValues initialForecastValues(int type)
{
    const ProgramSettings& settings = programSettings();
    ForecastDialogValues values;
    values.request.type = type;
    values.rangeText = settings.searchInterval;
    values.stepText = settings.searchStep;
    values.aspectText = settings.aspectAngles;
    values.request.movingKind = kTransitChart;
    values.request.movingMask = savedMask(kMovingMaskWord, kDefaultMask);
    // Loop aspects keep their natal points in word 7; every other type reads word 0.
    values.request.natalMask = savedMask(type == kLoopAspects ? kLoopTargetsWord : kNatalMaskWord, kDefaultMask);
    return values;
}

void storeForecastValues(const ForecastDialogValues& values)
{
    ProgramSettings& settings = programSettings();
    settings.searchInterval = values.rangeText;
    settings.searchStep = values.stepText;
    // An empty aspect text does not erase the saved angles.
    if (!values.aspectText.empty()) {
        settings.aspectAngles = values.aspectText;
    }
    const ForecastRequest& request = values.request;
    // The loop types have no moving-point boxes, so their unchanged mask is not written.
    if (request.type != kLoops && request.type != kLoopAspects) {
        settings.forecastSelection.at(kMovingMaskWord) = static_cast<std::int32_t>(request.movingMask);
    }
    if (request.type == kLoopAspects) {
        settings.forecastSelection.at(kLoopTargetsWord) = static_cast<std::int32_t>(request.natalMask);
    }
}

std::optional<std::pair<double, double>> parseRangeText(const std::string& text)
{
    // The text is split at its first '-'. Example: "01.01.2024-01.03.2024" gives two dates; text
    // with no dash, or either side invalid, gives nullopt.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        return std::nullopt;
    }
    const double start = parseDateTime(text.substr(0, dash), false);
    const double end = parseDateTime(text.substr(dash + 1), false);
    if (!isJulianDayValid(start) || !isJulianDayValid(end)) {
        return std::nullopt;
    }
    return std::pair{start, end};
}

std::unique_ptr<QProgressDialog> searchProgressWindow(const QString& label, const QString& title, QWidget* parent)
{
    // The window is modal to the parent window and appears only when the search lasts past 300 ms.
    auto window = std::make_unique<QProgressDialog>(label, QStringLiteral("Отмена"), 0, kProgressSteps, parent);
    window->setWindowTitle(title);
    window->setWindowModality(Qt::WindowModal);
    window->setMinimumDuration(300);
    return window;
}

SearchProgress progressStep(QProgressDialog& window)
{
    // Scales done/steps to 0..1000; example: 250 of 500 gives 500, and zero steps gives 0.
    // processEvents lets the window draw and register "Отмена". The callback returns false once
    // the window is cancelled.
    return [&window](long done, long steps) {
        window.setValue(static_cast<int>(steps > 0 ? done * kProgressSteps / steps : 0));
        QApplication::processEvents();
        return !window.wasCanceled();
    };
}

bool showDatedReport(const ChartRecord& chart, const std::string& title, const std::function<void()>& printBody)
{
    std::string fileName;
    // openReport writes the chart header first. When it fails, the body is never printed and false
    // is returned.
    if (!openReport(fileName, reportChartHeader(chart, title))) {
        return false;
    }
    printBody();
    ReportWindow window;
    window.fileName = fileName;
    window.title = title;
    window.chart = chart;
    window.lineKind = kDatedListingLineKind;
    // True only when closeReport gives a value. The dated line kind lets the lines open the chart
    // of their moment.
    return closeReport(window).has_value();
}

bool runForecastReport(const ForecastRequest& request, const ChartRecord& natal, QWidget* parent)
{
    const auto progress = searchProgressWindow(QStringLiteral("Поиск событий..."),
                                               qt(uiListItem(kFirstForecastCommand + request.type, "MTAB")), parent);
    // The progress window must outlive the search because the callback holds it by reference.
    const ForecastRun run = runForecastRequest(request, natal, progressStep(*progress));
    progress->reset();
    // No report for a refused run, or for a run with no events unless the type is loops, whose
    // report is shown even then.
    if (run.refused || (request.type != kLoops && !run.events)) {
        return false;
    }
    return showDatedReport(natal, forecastReportTitle(request, natal),
                           [&] { printReport("%s", forecastReportText(request, natal, run).c_str()); });
}

void runForecastCommand(WindowHost& host, int commandId)
{
    // Types are the command numbers counted from kFirstForecastCommand; any other command does
    // nothing.
    const int type = commandId - kFirstForecastCommand;
    if (type < 0 || type >= kForecastTypeCount) {
        return;
    }
    ForecastDialog dialog(type, initialForecastValues(type), host.dialogParent());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    ForecastDialogValues values = dialog.values();
    // An invalid range closes the dialog without searching.
    const auto range = parseRangeText(values.rangeText);
    // The negated test also refuses a NaN step.
    if (!range || !(values.request.step > 0.0)) {
        return;
    }
    const ChartRecord& natal = currentChart();
    // The typed dates are shifted by the chart's GMT correction, which is in days.
    values.request.rangeStart = range->first + natal.gmtCorrection;
    values.request.rangeEnd = range->second + natal.gmtCorrection;
    // Angles from a file replace the typed ones and switch the orb set off. Cancelling the file
    // choice ends the command.
    if (values.aspectFile) {
        const QString file = QFileDialog::getOpenFileName(host.dialogParent(), QStringLiteral("Открытие файла"));
        if (file.isEmpty()) {
            return;
        }
        values.request.aspectAngles = numbersOfText(readFileBytes(utf8(file)).value_or(""));
        values.request.useOrbSet = false;
    }
    if (values.request.useOrbSet) {
        // The orb set comes from the orb file of the chosen kind and is read only when the run
        // uses it.
        values.request.orbSet = orbSetForKind(orbFileForKind(values.request.movingKind));
    }
    // Unlike the combined forecast, the choices are stored only when a report was shown.
    if (runForecastReport(values.request, natal, host.dialogParent())) {
        storeForecastValues(values);
    }
}

}  // namespace kelm
