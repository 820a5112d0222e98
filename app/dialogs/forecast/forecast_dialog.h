#pragma once
// The dialogs of the event searches (commands 701..708, dialog keys ATeka,
// ATvib, ATnat, AIngr, APoint, ALoop5, ALoop6, AVozvr), their progress window
// with a working Cancel, and the commands that run them into a report window
// whose lines open the chart of their moment on a double click.

#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "forecast/forecast_commands.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressDialog;

namespace kelm {

class WindowHost;

// The dialog key of a search type 0..7.
const char* forecastDialogKey(int type);

// What the dialog holds besides the request: the texts the user typed.
struct ForecastDialogValues {
    ForecastRequest request;
    std::string rangeText;    // "DD.MM.YYYY-DD.MM.YYYY"
    std::string stepText;
    std::string aspectText;
    bool aspectFile = false;  // the angles are read from a file chosen on OK
};

class ForecastDialog : public KeyedDialog {
    Q_OBJECT
public:
    ForecastDialog(int type, const ForecastDialogValues& initial, QWidget* parent = nullptr);

    // The values as the dialog holds them (masks from the check boxes).
    ForecastDialogValues values() const;

    QLineEdit* range() const { return range_; }
    QLineEdit* step() const { return step_; }
    QLineEdit* aspects() const { return aspects_; }
    QComboBox* kind() const { return kind_; }
    QCheckBox* orbSet() const { return orbSet_; }
    QCheckBox* aspectFile() const { return aspectFile_; }
    QLineEdit* longitudes() const { return longitudes_; }
    const std::vector<QCheckBox*>& movingPoints() const { return moving_; }
    const std::vector<QCheckBox*>& targets() const { return targets_; }
    const std::vector<QCheckBox*>& loopPoints() const { return loopPoints_; }

private:
    int type_;
    ForecastDialogValues initial_;
    QLineEdit* range_ = nullptr;
    QLineEdit* step_ = nullptr;
    QLineEdit* aspects_ = nullptr;
    QComboBox* kind_ = nullptr;
    QCheckBox* orbSet_ = nullptr;
    QCheckBox* aspectFile_ = nullptr;
    QLineEdit* longitudes_ = nullptr;
    std::vector<QCheckBox*> moving_;
    std::vector<QCheckBox*> targets_;
    std::vector<QCheckBox*> loopPoints_;
};

// The values the dialog of a type opens with: the saved range, step and
// aspects (InterV, StepA, AspAll) and point selections (LP).
ForecastDialogValues initialForecastValues(int type);
// Keeps the values of a successful run for the next dialog.
void storeForecastValues(const ForecastDialogValues& values);

// The range text split at '-' into local moments; none when either date is invalid.
std::optional<std::pair<double, double>> parseRangeText(const std::string& text);

// The modal progress window of a search: step() reports the steps done and
// returns false once Cancel was pressed.
std::unique_ptr<QProgressDialog> searchProgressWindow(const QString& label, const QString& title, QWidget* parent);
SearchProgress progressStep(QProgressDialog& window);

// Writes a report of dated lines (printBody prints its body) and shows it in
// a text window whose lines open the chart of their moment on a double click.
bool showDatedReport(const ChartRecord& chart, const std::string& title, const std::function<void()>& printBody);

// Runs the request with a progress window whose Cancel stops the search
// (the events found so far are reported), and shows the report window.
// False when nothing was shown.
bool runForecastReport(const ForecastRequest& request, const ChartRecord& natal, QWidget* parent);

// Commands 701..708.
void runForecastCommand(WindowHost& host, int commandId);

}  // namespace kelm
