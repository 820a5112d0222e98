#pragma once
// The interpretation dialog (key "DInter", caption "Интерпретация"): which
// report, of which open chart, with which sections ("Состав выдачи"), the
// justification of the texts and the threshold of the career report. The
// commands 901..904 and 908 open it on their report kind and run the report
// on OK; command 920 opens it to set the composition only.

#include <array>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "texts/natal_report.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;

namespace kelm {

class WindowHost;

inline constexpr const char* kInterpretationDialogKey = "DInter";

enum InterpretationCommand : int {
    kNatalInterpretationCommand = 901,
    kChildHoroscopeCommand = 902,
    kRelocationInterpretationCommand = 903,
    kHoraryInterpretationCommand = 904,
    kCareerInterpretationCommand = 908,
    kInterpretationCompositionCommand = 920,
};

// The captions of the section check boxes, bit 0 first.
extern const std::array<const char*, kReportSectionCount> kSectionCaptions;

struct InterpretationChoice {
    int kind = 0;
    int chartIndex = 0;  // among the captions the dialog was given
    unsigned sectionMask = 0;
    bool justifyTexts = false;
    int careerThreshold = 0;
};

class InterpretationDialog : public KeyedDialog {
    Q_OBJECT
public:
    // The dialog over the given choice. With chart captions the kind and the
    // chart can be chosen; without, only the composition (command 920).
    InterpretationDialog(const std::vector<std::string>& chartCaptions, const InterpretationChoice& initial,
                         QWidget* parent = nullptr);

    InterpretationChoice choice() const;

    QButtonGroup* kinds() const { return kinds_; }
    QComboBox* charts() const { return charts_; }
    QCheckBox* section(int bit) const { return sections_.at(static_cast<std::size_t>(bit)); }
    QCheckBox* justify() const { return justify_; }
    QSpinBox* careerThreshold() const { return threshold_; }

private:
    QButtonGroup* kinds_;
    QComboBox* charts_ = nullptr;
    std::array<QCheckBox*, kReportSectionCount> sections_{};
    QCheckBox* justify_;
    QSpinBox* threshold_;
};

// The choice the dialog opens with: the kind, the sections chosen earlier in
// this run (every natal section the first time), and the saved options.
InterpretationChoice initialInterpretationChoice(int kind);

// Keeps what the user chose: the sections in memory, the justification and
// the threshold in the option bytes (saved with the settings).
void storeInterpretationChoice(const InterpretationChoice& choice);

// Commands 901..904, 908 and 920.
void runInterpretationCommand(WindowHost& host, int commandId);

}  // namespace kelm
