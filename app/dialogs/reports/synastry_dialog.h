#pragma once
// The partnership dialog (key "DPartn", caption "Партнерство, совместимость"):
// the six parts of the partnership report, then the report itself. Command
// 907 asks for the two charts among the open chart windows first (your chart
// on the left, the partner's on the right) and reads the aspects with the
// orb file of the synastry slot; command 2050 of a pair window takes its two
// charts (the inner one is yours) and its orb file.

#include <array>
#include <string>

#include "app/dialogs/common/keyed_dialog.h"
#include "texts/synastry_report.h"

class QCheckBox;

namespace kelm {

class WindowHost;

inline constexpr const char* kSynastryDialogKey = "DPartn";
inline constexpr int kPartnershipCommand = 907;

extern const std::array<const char*, kSynastrySectionCount> kSynastrySectionCaptions;

class SynastryDialog : public KeyedDialog {
    Q_OBJECT
public:
    SynastryDialog(unsigned sectionMask, QWidget* parent = nullptr);

    QCheckBox* section(int bit) const { return sections_.at(static_cast<std::size_t>(bit)); }
    unsigned sectionMask() const;

private:
    std::array<QCheckBox*, kSynastrySectionCount> sections_{};
};

// The dialog over the sections chosen earlier in this run (all of them the
// first time); on OK the choice is kept and the report written and shown.
void runSynastryCommand(const ChartRecord& yours, const ChartRecord& partner, const std::string& orbFile,
                        QWidget* parent);

// Command 907.
void runPartnershipCommand(WindowHost& host);

}  // namespace kelm
