#include "app/dialogs/forecast/time_list_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/frame/main_window.h"
#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/settings.h"
#include "forecast/forecast_report.h"

namespace kelm {
namespace {

class TimeListDialogTest : public testing::ShellTest {
protected:
    TimeListDialogTest()
    {
        copyRuntimeSet();
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
        // The lists are read in the current chart's local time: Greenwich here.
        currentChart().gmtCorrection = 0.0;
    }

    std::string lastReportText() const
    {
        return platform_.shownReports.empty() ? std::string() : scratch_.readFile(platform_.shownReports.back().fileName);
    }
};

// Each list over the range typed in its dialog, with its lines opening the
// chart of their moment. References: swetest -solecl/-lunecl -b1.1.2024 (the
// total solar eclipse of 08.04.2024 18:17:20.4 UT, the penumbral lunar one of
// 25.03.2024 07:12:52.6), and bisections on swetest's longitudes (new moon
// 11.01.2024 11:57:25 UT, the Sun at 0 Aries 20.03.2024 03:06:24 UT).
TEST_F(TimeListDialogTest, ListsOpenInDatedReportWindows)
{
    struct Case {
        int command;
        const char* range;
        const char* degree;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {kEclipsesCommand, "01.03.2024-30.04.2024", nullptr,
         {" 25.03.2024 07:12:53 Лунное затмение=полутеневое", " 08.04.2024 18:17:20 Солнечное затмение=полное"}},
        {kLunationsCommand, "01.01.2024-20.01.2024", nullptr, {" 11.01.2024 11:57:25 Новолуние"}},
        {kSolarDegreeCommand, "01.01.2024-31.12.2024", "0", {" 20.03.2024 03:06:24 00Ar00"}},
    };
    MainWindow frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::size_t shown = platform_.shownReports.size();
        testing::runWithModalDialog<TimeListDialog>(frame, c.command, [&c](TimeListDialog& dialog) {
            EXPECT_EQ(dialog.degree() != nullptr, c.degree != nullptr);
            dialog.range()->setText(QString::fromUtf8(c.range));
            if (c.degree != nullptr) {
                dialog.degree()->setText(QString::fromUtf8(c.degree));
            }
            dialog.accept();
        });
        ASSERT_EQ(platform_.shownReports.size(), shown + 1);
        EXPECT_EQ(platform_.shownReports.back().lineKind, kDatedListingLineKind);
        const std::string text = lastReportText();
        for (const std::string& line : c.lines) {
            EXPECT_NE(text.find(line), std::string::npos) << text;
        }
        EXPECT_EQ(programSettings().searchInterval, c.range);
    }
}

TEST_F(TimeListDialogTest, AnInvalidRangeSearchesNothing)
{
    MainWindow frame;
    testing::runWithModalDialog<TimeListDialog>(frame, kEclipsesCommand, [](TimeListDialog& dialog) {
        dialog.range()->setText(QStringLiteral("31.02.2024-01.03.2024"));
        dialog.accept();
    });
    EXPECT_TRUE(platform_.shownReports.empty());
}

}  // namespace
}  // namespace kelm
