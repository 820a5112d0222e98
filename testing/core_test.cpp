/*
 * Builds the core test fixture: each test installs the recording platform and resets every
 * subsystem's process-wide state; teardown closes the catalog and report before the scratch
 * directory is removed, then restores the default platform.
 */
#include "testing/core_test.h"

#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_database.h"
#include "db/towns.h"
#include "platform/external_programs.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "texts/catalog.h"
#include "texts/interpretation.h"
#include "texts/report_writer.h"
#include "texts/synastry_report.h"

namespace kelm::testing {

void resetCoreState()
{
    resetProgramOptions();
    resetUiTexts();
    resetJournalState();
    resetChartState();
    resetEphemerisState();
    resetProgramSettings();
    resetCatalogState();
    resetReportWriter();
    resetInterpretationState();
    resetSynastryState();
    resetReportSink();
    resetDatabaseState();
    resetTownState();
    resetExternalProgramState();
}

CoreTest::CoreTest()
{
    // Installed before the resets, so whatever they report reaches the recording platform.
    installPlatform(&platform_);
    resetCoreState();
}

CoreTest::~CoreTest()
{
    // The open catalog and report live in the scratch directory that goes next.
    resetCatalogState();
    resetReportWriter();
    // nullptr restores the standard-error default, since platform_ is destroyed with the fixture.
    installPlatform(nullptr);
}

// Filters in recording order, so the texts keep the order in which the messages were shown.
std::vector<std::string> CoreTest::messageTexts(MessageKind kind) const
{
    std::vector<std::string> texts;
    for (const auto& message : platform_.messages) {
        if (message.kind == kind) {
            texts.push_back(message.text);
        }
    }
    return texts;
}

}  // namespace kelm::testing
