/*
 * Builds the dialogs behind the chart-text, text-browser, horary and elective commands, and
 * runChartTextCommand dispatches those commands to them. The two browser dialogs fill lists from
 * UI text lists and, on each button, turn the current rows into numbers passed to showBrowserText;
 * they are modeless and delete themselves on close. The horary question dialog shows only item
 * captions but reads the bracketed number of each chosen UI list item, and that question feeds
 * runInterpretation. ElectiveDialog reads a span, a step, two bodies and aspect angles, shifts the
 * local dates by the status-line chart's GMT correction, and keeps found_ and its list row for
 * row, so openMoment can index found_ by the list's current row.
 */
#include "app/dialogs/reports/chart_text_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/common/dialog_fields.h"
#include "app/frame/qt_text.h"
#include "app/frame/status_text.h"
#include "app/frame/window_host.h"
#include "app/frame/window_titles.h"
#include "app/wheel/chart_window.h"
#include "astro/calendar.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "config/ui_texts.h"
#include "db/orb_assignments.h"
#include "platform/messages.h"
#include "platform/text_format.h"
#include "texts/chart_texts.h"
#include "texts/interpretation.h"

namespace kelm {
namespace {

// Fills a list with the items of a UI text list in order and selects the first row, so a button
// pressed before any click already has a current row; on an empty UI list nothing becomes current,
// and itemText then gives an empty string.
QListWidget* listOf(const char* uiListKey, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    for (const std::string& item : uiList(uiListKey)) {
        list->addItem(qt(item));
    }
    list->setCurrentRow(0);
    return list;
}

// Stacks a caption label above the list with zero margins, so that the three or two boxes line up
// side by side in the dialog's row.
QWidget* titledList(const QString& title, QListWidget* list, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, box));
    layout->addWidget(list);
    return box;
}

// Appends a button with a UTF-8 caption to the layout and returns it, so callers can create and
// connect it in one expression.
QPushButton* addButton(QLayout* layout, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    layout->addWidget(button);
    return button;
}

// Shows a browser text in a window titled with the button and the items
// chosen ("Планета в знаке: Солнце, Овен").
void browse(BrowserText text, int first, int second, const char* caption, const QString& items)
{
    showBrowserText(text, first, second, std::string(caption) + ": " + utf8(items));
}

// The current item's text, or an empty string when no item is current; browse titles are built
// from it even then.
QString itemText(const QListWidget* list)
{
    return list->currentItem() != nullptr ? list->currentItem()->text() : QString();
}

// The combo shows only captions, so the full UI list is looked up again by the key that
// numberedList stored as the object name, and the item at the current index is split for its
// bracketed number.
std::optional<int> itemNumber(const QComboBox* box)
{
    const std::string item = utf8(box->currentText());
    const std::vector<std::string> items = uiList(box->objectName().toStdString());
    const int index = box->currentIndex();
    // No current item (index -1) or an index past the UI list gives none.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return std::nullopt;
    }
    const NumberedItem numbered = splitNumberedItem(items[static_cast<std::size_t>(index)]);
    // An item without a bracket, or with a number outside 1 to 12, gives none, and question() then
    // gives none too.
    if (!numbered.hasBracket || numbered.number < 1 || numbered.number > 12) {
        return std::nullopt;
    }
    return numbered.number;
}

// The UI list key becomes the combo's object name; itemNumber depends on it, so renaming the combo
// breaks question().
QComboBox* numberedList(const char* uiListKey, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(uiListKey));
    for (const std::string& item : uiList(uiListKey)) {
        box->addItem(qt(std::string(splitNumberedItem(item).caption)));
    }
    return box;
}

// Caption and bounds of the step field, 0.001 to 3650 days, as checked by checkNumberField in
// search().
const NumberFieldRule kStepRule{"Шаг (дней)", 0.001, 3650.0};
// Entry i of kElectiveAngles, entry i of kElectiveAngleNames and checkbox aspects_[i] all describe
// one aspect, so the three must keep the same order and count.
constexpr std::array<double, 5> kElectiveAngles{0.0, 60.0, 90.0, 120.0, 180.0};
constexpr std::array<const char*, 5> kElectiveAngleNames{"Соединение", "Секстиль", "Квадрат", "Трин", "Оппозиция"};

// A date field "дд.мм.гггг": its midnight as a local Julian day, or none after
// the warning that names the field and what is wrong.
std::optional<double> readDate(const QLineEdit* field, const char* caption)
{
    // Midnight is appended to the typed date so it reads as a full date-time; a non-empty problem,
    // as for "31.02.2024", becomes a warning naming the field's caption, and the caller gets none.
    const GivenMoment moment = readGivenDateTime(utf8(field->text()).append(" 00:00:00"), false);
    if (!moment.problem.empty()) {
        showWarningF("%s: %s", caption, moment.problem.c_str());
        return std::nullopt;
    }
    return moment.localJd;
}

// The chart window the command works on: the active one, or the one chosen
// in "Выбор карты" when there are several (423).
ChartWindow* chosenChartWindow(WindowHost& host)
{
    const std::vector<ChartWindow*> windows = host.chartWindows();
    // Without chart windows it warns here, so callers must not warn again on a null result.
    if (windows.empty()) {
        uiWarning("NoKr");
        return nullptr;
    }
    if (windows.size() == 1) {
        return windows.front();
    }
    // With several windows the titles are offered in host order, so the chosen index maps straight
    // back to windows[i]; the active window is preselected, and a cancelled choice gives null.
    std::vector<std::string> captions;
    int active = 0;
    ChartWindow* current = activeChartWindow(host);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        captions.push_back(utf8(windows[i]->windowTitle()));
        if (windows[i] == current) {
            active = static_cast<int>(i);
        }
    }
    const auto chosen =
        chooseFromList(host.dialogParent(), kChooseChartDialogKey, QStringLiteral("Выбор карты"), captions, active);
    return chosen ? windows.at(static_cast<std::size_t>(*chosen)) : nullptr;
}

void runHoraryOn(const ChartRecord& chart, QWidget* parent)
{
    // The question comes before anything else; a cancel, or an answer without numbers, runs
    // nothing.
    const auto question = askHoraryQuestion(parent);
    if (!question) {
        return;
    }
    NatalReportOptions options;
    // The orb file is the one for the interpretation slot, not the window's own orb file.
    options.orbFile = orbFileForKind(kInterpretationOrbSlot);
    runInterpretation(kHoraryInterpretation, chart, options, question);
}

}  // namespace

ChartWindow* activeChartWindow(WindowHost& host)
{
    const std::vector<ChartWindow*> windows = host.chartWindows();
    // Only a window inside an MDI sub-window that is its area's active one matches; when none
    // does, the first window is returned, and null only when there are no windows.
    for (ChartWindow* window : windows) {
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        if (sub != nullptr && sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() == sub) {
            return window;
        }
    }
    return windows.empty() ? nullptr : windows.front();
}

PlanetBrowserDialog::PlanetBrowserDialog(QWidget* parent) : KeyedDialog(kPlanetBrowserKey, parent)
{
    setWindowTitle(QStringLiteral("Планеты, знаки, дома"));
    // Each list's row selects the text: planets through browserBody, signs and houses by position.
    planets_ = listOf("PL", this);
    signs_ = listOf("ZOD", this);
    houses_ = listOf("HOM", this);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(titledList(QStringLiteral("Планеты"), planets_, this));
    lists->addWidget(titledList(QStringLiteral("Знаки"), signs_, this));
    lists->addWidget(titledList(QStringLiteral("Дома"), houses_, this));
    layout->addLayout(lists);
    auto* buttons = new QGridLayout;
    // The rows are read when a button is clicked, not here; sign and house are 1-based, so sign
    // row 3 gives 4, while body is whatever browserBody maps the planet row to, 0 meaning no
    // planet.
    const auto body = [this] { return browserBody(planets_->currentRow()); };
    const auto sign = [this] { return signs_->currentRow() + 1; };
    const auto house = [this] { return houses_->currentRow() + 1; };
    struct Button {
        const char* caption;
        BrowserText text;
    };
    const Button specs[] = {
        {"О планете", BrowserText::Planet},          {"Планета в знаке", BrowserText::PlanetInSign},
        {"О доме", BrowserText::House},              {"О знаке", BrowserText::Sign},
        {"Планета в доме", BrowserText::PlanetInHouse}, {"Вершина дома в знаке", BrowserText::CuspInSign},
    };
    int index = 0;
    for (const Button& spec : specs) {
        auto* button = new QPushButton(QString::fromUtf8(spec.caption), this);
        // Six buttons in three columns: buttons 0 to 2 fill row 0, 3 to 5 row 1.
        buttons->addWidget(button, index / 3, index % 3);
        ++index;
        // The text and caption are copied into locals so the lambda captures them by value;
        // caption points at a string literal, which lives for the whole program.
        const BrowserText text = spec.text;
        const char* caption = spec.caption;
        connect(button, &QPushButton::clicked, this, [=, this] {
            const bool needsBody = text == BrowserText::Planet || text == BrowserText::PlanetInSign ||
                                   text == BrowserText::PlanetInHouse;
            // Only the three planet texts need a body; for a row browserBody maps to 0 the click
            // does nothing, with no message.
            if (needsBody && body() == 0) {
                return;  // no planet chosen
            }
            const QString planet = itemText(planets_);
            const QString signName = itemText(signs_);
            const QString houseName = itemText(houses_);
            const QString both = QStringLiteral("%1, %2");
            // The two numbers go to showBrowserText in a set order: body then sign, house then
            // body, house then sign. Chiron at row 7 in Cancer at row 3 calls browse(PlanetInSign,
            // browserBody(7), 4, …) titled "Планета в знаке: Хирон, Рак".
            switch (text) {
            case BrowserText::Planet: browse(text, body(), 0, caption, planet); break;
            case BrowserText::PlanetInSign: browse(text, body(), sign(), caption, both.arg(planet, signName)); break;
            case BrowserText::House: browse(text, house(), 0, caption, houseName); break;
            case BrowserText::Sign: browse(text, sign(), 0, caption, signName); break;
            case BrowserText::PlanetInHouse: browse(text, house(), body(), caption, both.arg(planet, houseName)); break;
            case BrowserText::CuspInSign: browse(text, house(), sign(), caption, both.arg(houseName, signName)); break;
            default: break;
            }
        });
    }
    layout->addLayout(buttons);
    // There is only Close, wired to reject, so this dialog never ends as accepted.
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    addHelpButton(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
}

AspectBrowserDialog::AspectBrowserDialog(QWidget* parent) : KeyedDialog(kAspectBrowserKey, parent)
{
    setWindowTitle(QStringLiteral("Аспекты"));
    aspects_ = listOf("Asp", this);
    planets_ = listOf("PLA", this);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(titledList(QStringLiteral("Аспекты"), aspects_, this));
    lists->addWidget(titledList(QStringLiteral("Планеты"), planets_, this));
    layout->addLayout(lists);
    auto* buttons = new QHBoxLayout;
    // The aspect's angle is the number its item begins with.
    const auto angle = [this]() -> std::optional<int> {
        // Only rows 0 to 10 can give an angle; the first space-separated word of the item is
        // parsed, so "90 Квадрат" gives 90, and a word that is not a number gives none, which
        // makes both buttons do nothing.
        if (aspects_->currentRow() < 0 || aspects_->currentRow() > 10) {
            return std::nullopt;
        }
        bool ok = false;
        const int value = aspects_->currentItem()->text().section(QLatin1Char(' '), 0, 0).toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };
    connect(addButton(buttons, "Об аспекте", this), &QPushButton::clicked, this, [=, this] {
        if (const auto a = angle()) {
            browse(BrowserText::Aspect, *a, 0, "Об аспекте", itemText(aspects_));
        }
    });
    // Needs both an angle and a body other than 0; the angle goes first and the body second to
    // showBrowserText.
    connect(addButton(buttons, "Аспект планеты", this), &QPushButton::clicked, this, [=, this] {
        const int body = browserBody(planets_->currentRow());
        if (const auto a = angle(); a && body != 0) {
            browse(BrowserText::AspectOfPlanet, *a, body, "Аспект планеты",
                   QStringLiteral("%1, %2").arg(itemText(aspects_), itemText(planets_)));
        }
    });
    layout->addLayout(buttons);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    addHelpButton(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
}

HoraryQuestionDialog::HoraryQuestionDialog(QWidget* parent) : KeyedDialog(kHoraryDialogKey, parent)
{
    setWindowTitle(QStringLiteral("Хорарная Астрология"));
    // Both combos come from numbered UI lists, so question() can read numbers back from their
    // object names.
    subjects_ = numberedList("sub", this);
    objects_ = numberedList("qst", this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Субъект (кто спрашивает)"), subjects_);
    form->addRow(QStringLiteral("Объект (о чем вопрос)"), objects_);
    layout->addLayout(form);
    // OK and Cancel; askHoraryQuestion reads the combos only after OK.
    layout->addWidget(addStandardButtons());
}

std::optional<HoraryQuestion> HoraryQuestionDialog::question() const
{
    // Both combos must give a number; if either fails, even an accepted dialog gives none.
    const auto subject = itemNumber(subjects_);
    const auto object = itemNumber(objects_);
    if (!subject || !object) {
        return std::nullopt;
    }
    return HoraryQuestion{*subject, *object};
}

std::optional<HoraryQuestion> askHoraryQuestion(QWidget* parent)
{
    HoraryQuestionDialog dialog(parent);
    // A cancel returns none without reading the combos.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.question();
}

ElectiveDialog::ElectiveDialog(WindowHost& host, QWidget* parent) : KeyedDialog(kElectiveDialogKey, parent), host_(host)
{
    setWindowTitle(QStringLiteral("Элективные моменты"));
    // Today's date in the status-line chart's local time fills "С", and the same day one year on
    // fills "По": 15.06.2024 gives 15.06.2024 and 15.06.2025.
    const CalendarDate today = calendarFromJulianDay(localMomentAt(presentUtJd(), computeStatusLineChart().gmtCorrection));
    from_ = new QLineEdit(qt(formatString("%02d.%02d.%04d", today.day, today.month, today.year)), this);
    to_ = new QLineEdit(qt(formatString("%02d.%02d.%04d", today.day, today.month, today.year + 1)), this);
    step_ = new QLineEdit(QStringLiteral("1"), this);
    first_ = new QComboBox(this);
    second_ = new QComboBox(this);
    const std::vector<std::string> names = uiList("PLAN");
    // At most the first ten names of PLAN are offered; combo index i stands for body i + 1, which
    // search() restores by adding 1.
    for (int body = 1; body <= 10 && static_cast<std::size_t>(body) <= names.size(); ++body) {
        first_->addItem(qt(names[static_cast<std::size_t>(body - 1)]));
        second_->addItem(qt(names[static_cast<std::size_t>(body - 1)]));
    }
    // The second body starts at index 1, so the default pair already passes the check that the two
    // bodies differ.
    second_->setCurrentIndex(1);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("С (дд.мм.гггг)"), from_);
    form->addRow(QStringLiteral("По (дд.мм.гггг)"), to_);
    form->addRow(QStringLiteral("Шаг (дней)"), step_);
    form->addRow(QStringLiteral("Первая планета"), first_);
    form->addRow(QStringLiteral("Вторая планета"), second_);
    layout->addLayout(form);
    auto* aspectRow = new QHBoxLayout;
    for (std::size_t i = 0; i < kElectiveAngles.size(); ++i) {
        aspects_[i] = new QCheckBox(QString::fromUtf8(kElectiveAngleNames[i]), this);
        // Every aspect starts checked, so a first search looks for all five angles.
        aspects_[i]->setChecked(true);
        aspectRow->addWidget(aspects_[i]);
    }
    layout->addLayout(aspectRow);
    moments_ = new QListWidget(this);
    layout->addWidget(moments_);
    auto* buttons = new QHBoxLayout;
    // "Открыть карту" and a double click both open the list's current row, which is also the index
    // into found_.
    connect(addButton(buttons, "Найти", this), &QPushButton::clicked, this, [this] { search(); });
    connect(addButton(buttons, "Открыть карту", this), &QPushButton::clicked, this,
            [this] { openMoment(moments_->currentRow()); });
    layout->addLayout(buttons);
    connect(moments_, &QListWidget::itemDoubleClicked, this, [this] { openMoment(moments_->currentRow()); });
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    addHelpButton(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
}

bool ElectiveDialog::search()
{
    // Both are cleared first, so a failed search leaves an empty list and openMoment then ignores
    // every row.
    moments_->clear();
    found_.clear();
    const ChartRecord place = computeStatusLineChart();
    // The fields are read in order and reading stops at the first bad one, so only one warning
    // appears: a bad "С" date skips "По" and the step.
    const auto from = readDate(from_, "С");
    const auto to = from ? readDate(to_, "По") : std::nullopt;
    const auto step = to ? checkNumberField(utf8(step_->text()), kStepRule) : std::nullopt;
    if (!step) {
        return false;
    }
    if (first_->currentIndex() == second_->currentIndex()) {
        showWarningF("%s", "Выберите две разные планеты");
        return false;
    }
    // The angles of the checked boxes in table order; with no box checked, an empty list is passed
    // on.
    std::vector<double> angles;
    for (std::size_t i = 0; i < kElectiveAngles.size(); ++i) {
        if (aspects_[i]->isChecked()) {
            angles.push_back(kElectiveAngles[i]);
        }
    }
    // Both dates are local midnights shifted by the correction; the end gets one more day so the
    // whole "По" day is searched, e.g. 01.01.2024 to 31.12.2024 runs up to the midnight that opens
    // 01.01.2025.
    const double correction = place.gmtCorrection;
    found_ = findElectiveMoments(first_->currentIndex() + 1, second_->currentIndex() + 1, *from + correction,
                                 *to + 1.0 + correction, angles, *step);
    // Rows are added in found_ order, so row i shows found_[i]: its begin and exact moments
    // shifted back to local time, the two body names at m.first − 1 and m.second − 1, and the
    // aspect in whole degrees.
    for (const ElectiveMoment& m : found_) {
        moments_->addItem(qt(formatString("%s - %s  %s - %s %3d", formatDateTime(m.beginUtJd - correction).c_str(),
                                          formatDateTime(m.exactUtJd - correction).c_str(),
                                          utf8(first_->itemText(m.first - 1)).c_str(),
                                          utf8(second_->itemText(m.second - 1)).c_str(),
                                          static_cast<int>(m.aspectDeg))));
    }
    // Selects the first moment; with none found, nothing becomes current.
    moments_->setCurrentRow(0);
    return true;
}

void ElectiveDialog::openMoment(int row)
{
    // A row of −1 or past found_ is ignored without a message.
    if (row < 0 || static_cast<std::size_t>(row) >= found_.size()) {
        return;
    }
    // The chart is built at secondPlace() for the exact UT moment, then computed in place, and
    // opened with the orb file of its chart kind.
    ChartRecord chart = statusLineChartAt(secondPlace(), found_[static_cast<std::size_t>(row)].exactUtJd);
    computeChart(chart, &chart, chart.chartKind);
    host_.openChartWindow(chart, orbFileForKind(chart.chartKind), chartWindowTitle(chart));
}

void runChartTextCommand(WindowHost& host, int commandId)
{
    // Command ids not listed here are ignored.
    switch (commandId) {
    case kChartTextsChosenCommand:
        // chosenChartWindow has already warned when it returns null, so no warning follows here,
        // unlike the active-window case below.
        if (ChartWindow* window = chosenChartWindow(host)) {
            runChartTexts(window->chart(), window->orbFile());
        }
        break;
    case kChartTextsActiveCommand:
        if (ChartWindow* window = activeChartWindow(host)) {
            runChartTexts(window->chart(), window->orbFile());
        } else {
            uiWarning("NoKr");
        }
        break;
    // The browsers stay open beside the texts they show, so that the user
    // can read one text and choose the next.
    case kPlanetBrowserCommand: {
        // The browser is heap-allocated, shown without blocking and freed by Qt when closed, so
        // several browsers can be open at once.
        auto* dialog = new PlanetBrowserDialog(host.dialogParent());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        break;
    }
    case kAspectBrowserCommand: {
        auto* dialog = new AspectBrowserDialog(host.dialogParent());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        break;
    }
    case kHoraryChartCommand: {
        // The status-line chart is opened as it is, with the orb file of its own kind.
        const ChartRecord chart = computeStatusLineChart();
        host.openChartWindow(chart, orbFileForKind(chart.chartKind), chartWindowTitle(chart));
        break;
    }
    case kHoraryActiveCommand:
        if (ChartWindow* window = activeChartWindow(host)) {
            runHoraryOn(window->chart(), host.dialogParent());
        } else {
            uiWarning("NoKr");
        }
        break;
    case kElectiveCommand: {
        // Modal and on the stack: the command returns only after the elective dialog is closed.
        ElectiveDialog dialog(host, host.dialogParent());
        dialog.exec();
        break;
    }
    default:
        break;
    }
}

}  // namespace kelm
