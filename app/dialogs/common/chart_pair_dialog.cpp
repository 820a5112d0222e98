/*
 * Builds a modal choice of two chart windows. Two lists hold the same captions, each cut to
 * kChartPairCaptionChars characters, side by side under fixed labels, with OK, Cancel and Help
 * below. chooseChartPair returns nothing when there are no captions or the user cancels; otherwise
 * it returns the two current rows. chooseChartWindows takes the captions from the host's chart
 * windows in host order and maps the two rows back to those same windows by index, so captions and
 * windows must stay in one order between the two steps.
 */
#include "app/dialogs/common/chart_pair_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "app/wheel/chart_window.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

constexpr const char* kCaption = "Выбор карт для наложения и синастрий";
constexpr const char* kInnerLabel = "Внутренняя карта (Ваша)";
constexpr const char* kOuterLabel = "Внешняя карта (Партнера)";

// Each list selects its first row when it is built. chooseChartPair never builds the dialog over
// an empty caption list, so there is always a first row.
QListWidget* captionList(const std::vector<std::string>& captions, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    for (const std::string& caption : captions) {
        list->addItem(qt(utf8Truncate(caption, kChartPairCaptionChars)));
    }
    list->setCurrentRow(0);
    return list;
}

}  // namespace

// Both lists are filled from the same captions, and nothing stops the user from picking the same
// window as inner and outer.
ChartPairDialog::ChartPairDialog(const std::vector<std::string>& captions, QWidget* parent)
    : KeyedDialog(kChartPairDialogKey, parent),
      inner_(captionList(captions, this)),
      outer_(captionList(captions, this))
{
    setWindowTitle(qt(kCaption));
    QDialogButtonBox* buttons = addStandardButtons();
    // A double click on either list confirms the choice, as in the other lists.
    connect(inner_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(outer_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(qt(kInnerLabel), this), 0, 0);
    layout->addWidget(new QLabel(qt(kOuterLabel), this), 0, 1);
    layout->addWidget(inner_, 1, 0);
    layout->addWidget(outer_, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

// A list with no current row reports -1, which max turns into 0. For any non-empty caption list
// the choice is therefore a valid index into it.
ChartPairChoice ChartPairDialog::choice() const
{
    return {std::max(inner_->currentRow(), 0), std::max(outer_->currentRow(), 0)};
}

std::optional<ChartPairChoice> chooseChartPair(const std::vector<std::string>& captions, QWidget* parent)
{
    if (captions.empty()) {
        return std::nullopt;
    }
    ChartPairDialog dialog(captions, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.choice();
}

std::optional<ChartWindowPair> chooseChartWindows(WindowHost& host)
{
    const std::vector<ChartWindow*> windows = host.chartWindows();
    std::vector<std::string> captions;
    for (const ChartWindow* window : windows) {
        captions.push_back(utf8(window->windowTitle()));
    }
    const auto choice = chooseChartPair(captions, host.dialogParent());
    if (!choice) {
        return std::nullopt;
    }
    // The indexes are rows of lists built from these same windows' captions in the same order, so
    // at() finds the window each row names.
    return ChartWindowPair{windows.at(static_cast<std::size_t>(choice->inner)),
                           windows.at(static_cast<std::size_t>(choice->outer))};
}

}  // namespace kelm
