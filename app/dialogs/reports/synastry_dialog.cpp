/*
 * Builds the partnership dialog's check boxes from a section bit mask and reads the mask back from
 * them, and runs the partnership report. runPartnershipCommand checks that chart windows are open,
 * lets the user pick the pair, and passes the two charts with the synastry slot's orb file to
 * runSynastryCommand. That function opens the dialog over the mask remembered in this run, stores
 * the accepted mask for the next opening and then writes the report.
 */
#include "app/dialogs/reports/synastry_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/common/chart_pair_dialog.h"
#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "app/wheel/chart_window.h"
#include "config/ui_texts.h"
#include "db/orb_assignments.h"

namespace kelm {

// Index i of this array is the caption of bit 1 << i, so the order here is the order of the bits.
const std::array<const char*, kSynastrySectionCount> kSynastrySectionCaptions{
    "Отношения", "Ваши ожидания", "Ожидания партнера", "Введение", "Ваши дома", "Дома партнера",
};

SynastryDialog::SynastryDialog(unsigned sectionMask, QWidget* parent) : KeyedDialog(kSynastryDialogKey, parent)
{
    setWindowTitle(QStringLiteral("Партнерство, совместимость"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Состав выдачи"), this);
    auto* boxLayout = new QVBoxLayout(box);
    for (int bit = 0; bit < kSynastrySectionCount; ++bit) {
        auto* check = new QCheckBox(QString::fromUtf8(kSynastrySectionCaptions.at(static_cast<std::size_t>(bit))), box);
        // Each box is checked only when its bit is set in the mask it was given.
        check->setChecked((sectionMask & (1U << bit)) != 0);
        boxLayout->addWidget(check);
        sections_.at(static_cast<std::size_t>(bit)) = check;
    }
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("Ваша карта - внутренняя, карта партнера - внешняя"), this));
    layout->addWidget(addStandardButtons());
}

unsigned SynastryDialog::sectionMask() const
{
    // The mask is rebuilt from the boxes: with all six checked except bit 2 it is 1+2+8+16+32 =
    // 59.
    unsigned mask = 0;
    for (int bit = 0; bit < kSynastrySectionCount; ++bit) {
        if (section(bit)->isChecked()) {
            mask |= 1U << bit;
        }
    }
    return mask;
}

void runSynastryCommand(const ChartRecord& yours, const ChartRecord& partner, const std::string& orbFile,
                        QWidget* parent)
{
    // As with the interpretation, an empty report is nobody's intent: the
    // first time every part is offered.
    SynastryDialog dialog(chosenSynastryMask().value_or(kAllSynastrySections), parent);
    // Cancel returns before anything is stored, so the remembered mask stays as it was.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The choice is stored before the report is written.
    setChosenSynastryMask(dialog.sectionMask());
    SynastryOptions options;
    options.sectionMask = dialog.sectionMask();
    options.orbFile = orbFile;
    runSynastry(yours, partner, options);
}

void runPartnershipCommand(WindowHost& host)
{
    if (host.chartWindows().empty()) {
        // With no chart window there is nothing to pair, so only a warning is shown and no dialog
        // opens.
        uiWarning("NoKr");
        return;
    }
    const auto choice = chooseChartWindows(host);
    // The pair dialog was cancelled: no report and no partnership dialog.
    if (!choice) {
        return;
    }
    // The inner chart of the choice is yours and the outer one the partner's.
    runSynastryCommand(choice->inner->chart(), choice->outer->chart(), orbFileForKind(kSynastryOrbSlot),
                       host.dialogParent());
}

}  // namespace kelm
