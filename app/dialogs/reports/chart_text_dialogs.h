#pragma once
// The chart texts and the text browsers, the horary question and chart, and
// the elective moments:
//   423   "Тексты по карте" of a chart chosen among the open chart windows;
//   1001  the same for the active chart window (2049 in its own menu);
//   425   "Планеты, знаки, дома" (key DPlZn): the planet, sign and house texts;
//   426   "Аспекты" (key DAspB): the aspect texts;
//   904   the horary kind of the interpretation dialog, 1004 the horary
//         judgment of the active chart window: the question dialog
//         "Хорарная Астрология" (key Chorar) first;
//   1003  the horary chart: the present moment at the status-line place;
//   1002  elective moments of two bodies (key DElect).

#include <optional>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "chart/elective.h"
#include "texts/horary_report.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QCheckBox;

namespace kelm {

class ChartWindow;
class WindowHost;

enum ChartTextCommand : int {
    kChartTextsChosenCommand = 423,
    kPlanetBrowserCommand = 425,
    kAspectBrowserCommand = 426,
    kChartTextsActiveCommand = 1001,
    kElectiveCommand = 1002,
    kHoraryChartCommand = 1003,
    kHoraryActiveCommand = 1004,
};

inline constexpr const char* kChooseChartDialogKey = "DChoose";
inline constexpr const char* kPlanetBrowserKey = "DPlZn";
inline constexpr const char* kAspectBrowserKey = "DAspB";
inline constexpr const char* kHoraryDialogKey = "Chorar";
inline constexpr const char* kElectiveDialogKey = "DElect";

// The chart window of the frame that is active, else the first; nullptr when
// there is none.
ChartWindow* activeChartWindow(WindowHost& host);

// "Планеты, знаки, дома": the lists of the UI texts PL, ZOD, HOM and the six
// buttons; each shows its text in a text window.
class PlanetBrowserDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit PlanetBrowserDialog(QWidget* parent = nullptr);
    QListWidget* planets() const { return planets_; }
    QListWidget* signs() const { return signs_; }
    QListWidget* houses() const { return houses_; }

private:
    QListWidget* planets_;
    QListWidget* signs_;
    QListWidget* houses_;
};

// "Аспекты": the lists of the UI texts Asp and PLA and two buttons.
class AspectBrowserDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit AspectBrowserDialog(QWidget* parent = nullptr);
    QListWidget* aspects() const { return aspects_; }
    QListWidget* planets() const { return planets_; }

private:
    QListWidget* aspects_;
    QListWidget* planets_;
};

// "Хорарная Астрология": the subject from the list sub, the matter from qst.
class HoraryQuestionDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit HoraryQuestionDialog(QWidget* parent = nullptr);
    QComboBox* subjects() const { return subjects_; }
    QComboBox* objects() const { return objects_; }
    // The numbers of the chosen items; none when an item has no number.
    std::optional<HoraryQuestion> question() const;

private:
    QComboBox* subjects_;
    QComboBox* objects_;
};

// The question, modal; none when cancelled or not answered with numbers.
std::optional<HoraryQuestion> askHoraryQuestion(QWidget* parent);

// Elective moments: the span, the step, two bodies and the aspects wanted;
// "Найти" fills the list, "Открыть карту" (or a double click) opens the chart
// of the exact moment at the status-line place.
class ElectiveDialog : public KeyedDialog {
    Q_OBJECT
public:
    ElectiveDialog(WindowHost& host, QWidget* parent = nullptr);
    QLineEdit* fromField() const { return from_; }
    QLineEdit* toField() const { return to_; }
    QLineEdit* stepField() const { return step_; }
    QComboBox* firstBody() const { return first_; }
    QComboBox* secondBody() const { return second_; }
    QCheckBox* aspect(int index) const { return aspects_.at(static_cast<std::size_t>(index)); }
    QListWidget* moments() const { return moments_; }
    const std::vector<ElectiveMoment>& found() const { return found_; }

    // "Найти": false after a warning about a field.
    bool search();
    // The chart of the exact moment of the row, in a new chart window.
    void openMoment(int row);

private:
    WindowHost& host_;
    QLineEdit* from_;
    QLineEdit* to_;
    QLineEdit* step_;
    QComboBox* first_;
    QComboBox* second_;
    std::array<QCheckBox*, 5> aspects_{};
    QListWidget* moments_;
    std::vector<ElectiveMoment> found_;
};

// The frame's commands of this file (423, 425, 426, 1001..1004).
void runChartTextCommand(WindowHost& host, int commandId);

}  // namespace kelm
