#pragma once
// The combined forecast dialog (key Gnoz): the seven methods, the natal,
// transiting, progressed and directed points (each group with "Выбрать все"),
// the chart kinds whose orb sets the transits, progressions and directions
// use, the text and house-mark options, the range and the time offset; and
// the commands 905 (the current chart) and 2060 (a chart window) that run it
// into a report window whose dated lines open the chart of their moment.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "forecast/combined_forecast.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kelm {

class WindowHost;

inline constexpr int kForecastReportCommand = 905;
inline constexpr int kChartForecastCommand = 2060;

struct CombinedForecastValues {
    CombinedForecastRequest request;
    std::string beginText;   // BegG
    std::string endText;     // EndG
    std::string offsetText;  // hours, UT minus local time
};

class CombinedForecastDialog : public KeyedDialog {
    Q_OBJECT
public:
    CombinedForecastDialog(const CombinedForecastValues& initial, QWidget* parent = nullptr);

    CombinedForecastValues values() const;

    const std::vector<QCheckBox*>& methods() const { return methods_; }
    const std::array<std::vector<QCheckBox*>, 4>& pointGroups() const { return groups_; }
    const std::array<QComboBox*, 3>& kinds() const { return kinds_; }
    QCheckBox* texts() const { return texts_; }
    QCheckBox* houseMarks() const { return houseMarks_; }
    QLineEdit* begin() const { return begin_; }
    QLineEdit* end() const { return end_; }
    QLineEdit* offset() const { return offset_; }

private:
    CombinedForecastValues initial_;
    std::vector<QCheckBox*> methods_;
    std::array<std::vector<QCheckBox*>, 4> groups_;  // natal, transiting, progressed, directed
    std::array<QComboBox*, 3> kinds_{};
    QCheckBox* texts_ = nullptr;
    QCheckBox* houseMarks_ = nullptr;
    QLineEdit* begin_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* offset_ = nullptr;
};

// The values the dialog opens with for a chart: the saved selections (LP),
// option byte 6, BegG and EndG, and the chart's time offset.
CombinedForecastValues initialCombinedForecastValues(const ChartRecord& chart);
// Keeps the masks, methods, kinds, options and date texts for the next time.
void storeCombinedForecastValues(const CombinedForecastValues& values);

// The dialog for the chart, then the run with a progress window and the
// report window; false when nothing was shown (cancelled, an invalid date).
bool runCombinedForecastDialog(const ChartRecord& chart, QWidget* parent);

// Command 905: the forecast of the current chart.
void runForecastReportCommand(WindowHost& host);

}  // namespace kelm
