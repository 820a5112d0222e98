#pragma once
// The chart entry dialog "Данные пользователя" (key VV), the main way to make
// a chart: name, local date and time, correction, place and coordinates,
// chart kind and orb file; it also makes the on-line chart, a chart of the
// present moment that timer 2 keeps recomputing.
//
// Two variants: command 200 with "Сейчас OnLine" and the field "Сек";
// command 420 without them, whose orb file is "apnat%d.ao" of the chosen
// initiation level.
//
// The dialog starts from the entry chart (shell_state.h) and keeps the data
// entered there. OK checks every field first: a date that does not exist,
// a number that does not parse or lies outside its range gives a warning
// naming the field, and the dialog stays open with nothing computed.
//
// Besides the buttons, the GMT texts also follow the date, time and
// correction fields as they are typed (left empty while those do not make a
// moment), so they never show a moment other than the one the fields hold.

#include <optional>
#include <string>
#include <string_view>

#include "app/dialogs/common/keyed_dialog.h"
#include "chart/chart_record.h"
#include "db/card_database.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelm {

class ChartWindow;
class WindowHost;

inline constexpr int kChartEntryCommand = 200;
inline constexpr int kChartEntryByLevelCommand = 420;

enum class ChartEntryVariant {
    WithOnline,  // command 200
    ByLevel,     // command 420
};

inline constexpr const char* kSummerTimeApplied = "Летнее время учтено";

// The chart kind of an item of the UI list MetChet: the number in square
// brackets after its name, 1 when there is none.
int chartKindOfItem(std::string_view item);

// The orb file of an initiation level (its position in StPosv from 1).
std::string levelOrbFile(int level);

// What OK gives: the computed chart, its orb file, and for the on-line chart
// the seconds between two recomputations.
struct EnteredChart {
    ChartRecord chart;
    std::string orbFile;
    bool online = false;
    int onlineSeconds = 0;
};

class ChartEntryDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit ChartEntryDialog(ChartEntryVariant variant, QWidget* parent = nullptr);

    ChartEntryVariant variant() const { return variant_; }
    // The chart of OK or "Сейчас OnLine"; none before and after a refusal.
    const std::optional<EnteredChart>& entered() const { return entered_; }

    // Every field from a chart card (UTF-8 fields, db/chart_cards.h): name,
    // date, time, coordinates, place, correction, comment, sex and, in the
    // second variant, the level; the summer-time label is cleared.
    void fillFromCard(const CardFields& card);

    // The controls, for the program's tests and for other dialogs.
    struct Controls {
        QComboBox* kind = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* day = nullptr;
        QLineEdit* month = nullptr;
        QLineEdit* year = nullptr;
        QLineEdit* hour = nullptr;
        QLineEdit* minute = nullptr;
        QLineEdit* second = nullptr;
        QLineEdit* correction = nullptr;
        QLineEdit* place = nullptr;
        QLineEdit* latitude = nullptr;
        QLineEdit* longitude = nullptr;
        QLineEdit* comment = nullptr;
        QComboBox* orbFile = nullptr;
        QRadioButton* male = nullptr;
        QRadioButton* female = nullptr;
        QComboBox* level = nullptr;
        QLineEdit* gmtDate = nullptr;
        QLineEdit* gmtTime = nullptr;
        QLineEdit* onlineSeconds = nullptr;  // first variant only
        QLabel* summerTime = nullptr;
        QPushButton* towns = nullptr;
        QPushButton* fromDatabase = nullptr;
        QPushButton* now = nullptr;
        QPushButton* nowOnline = nullptr;    // first variant only
        QPushButton* ok = nullptr;
    };
    const Controls& controls() const { return c_; }

    // The chart kind chosen in the combo box.
    int chosenKind() const;

public slots:
    void findTown();          // "Города..."
    void chooseFromDatabase();  // "Из Базы..."
    // "Сейчас": the present local time of the place, by its correction now
    // (presentCorrectionHours; a correction that is no number gets its warning).
    void setPresentMoment();
    void acceptEntry();       // OK
    void acceptOnline();      // "Сейчас OnLine"

private:
    void buildControls();
    void layOut();
    void fillFromChart(const ChartRecord& chart);
    void setMomentFields(double localJd);
    void selectKind(int kind);
    void selectOrbFile(const std::string& orbFile);
    void kindChanged();
    void updateGmtTexts();
    // The local moment of the six fields; with warn, a field that makes no
    // moment gets a warning.
    std::optional<double> enteredMoment(bool warn) const;
    std::optional<double> enteredCorrectionHours(bool warn) const;
    // The correction at the UT moment: the remembered town's, written into
    // the field, when the place is that town; else the typed one (warned).
    std::optional<double> presentCorrectionHours(double utJd);
    std::string chosenOrbFile() const;
    void finish(bool online);

    ChartEntryVariant variant_;
    Controls c_;
    std::optional<EnteredChart> entered_;
};

// Commands 200 and 420: the dialog, then the chart window of the entered
// chart (the on-line one with its timer).
void runChartEntryCommand(WindowHost& frame, int commandId);

// The chart window of an entered chart: titled by its name and kind, with
// its orb file; an on-line chart starts timer 2 with ZadLine seconds.
ChartWindow* openEnteredChart(WindowHost& frame, const EnteredChart& entered);

}  // namespace kelm
