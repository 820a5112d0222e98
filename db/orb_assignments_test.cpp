#include "db/orb_assignments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "chart/orb_set.h"
#include "config/settings.h"
#include "db/card_database.h"
#include "platform/platform.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class OrbAssignmentsTest : public testing::CoreTest {
protected:
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }
};

void writeAbasa(const std::vector<std::pair<int, std::string>>& fields, bool withCard = true)
{
    ASSERT_EQ(createDatabase("abasa"), 0);
    ASSERT_EQ(openDatabase("abasa", DatabaseMode::Write), 0);
    CardFields card{};
    card[1] = "C.1";
    for (const auto& [number, text] : fields) {
        card[number] = text;
    }
    CardFields other{};
    other[1] = "C.0";
    other[5] = "x";
    ASSERT_EQ(writeCard("C.0", other), 0);
    if (withCard) {
        ASSERT_EQ(writeCard("C.1", card), 0);
    }
    closeDatabase();
}

TEST_F(OrbAssignmentsTest, OrbFileOfAChartKindComesFromCardC1OrTheSetting)
{
    programSettings().orbFile = "std.ao";
    // abasa missing: Noab and the setting.
    EXPECT_EQ(orbFileForKind(2), "std.ao");
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Noab"}));

    writeAbasa({{102, "natal.ao"}, {103, "  "}, {104, "syn"}, {201, "solar.ao"}});
    EXPECT_EQ(orbFileForKind(2), "natal.ao");
    EXPECT_EQ(orbFileForKind(4), "syn.ao");      // the extension forced
    EXPECT_EQ(orbFileForKind(3), "std.ao");      // blank item
    EXPECT_EQ(orbFileForKind(5), "std.ao");      // no item
    EXPECT_EQ(orbFileForKind(101), "solar.ao");  // a return kind
    EXPECT_EQ(orbFileForKind(0), "std.ao");
    EXPECT_EQ(orbFileForKind(200), "std.ao");    // item 300 does not exist
    EXPECT_EQ(databaseMode(), DatabaseMode::Closed);
    EXPECT_EQ(warnings().size(), 1U);

    // Another database open: left as it is, and the setting is used.
    ASSERT_EQ(createDatabase("charts"), 0);
    ASSERT_EQ(openDatabase("charts", DatabaseMode::Read), 0);
    EXPECT_EQ(orbFileForKind(2), "std.ao");
    EXPECT_EQ(databaseMode(), DatabaseMode::Read);
    EXPECT_FALSE(cardExists("C.1"));  // still the other database
    closeDatabase();
    EXPECT_EQ(warnings().size(), 1U);
}

TEST_F(OrbAssignmentsTest, OrbFileOfAChartKindWithoutCardC1IsTheSetting)
{
    writeAbasa({}, false);
    EXPECT_EQ(orbFileForKind(2), "0.ao");
    EXPECT_TRUE(warnings().empty());

    fs::remove("abasa.bod");
    fs::remove("abasa.btr");
    writeAbasa({{102, "n.ao"}});
    scratch_.writeFile("n.ao", "0 5\n60 3 S 1\n");
    const auto entries = orbSetForKind(orbFileForKind(2));
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].angle, 0.0F);
}

TEST_F(OrbAssignmentsTest, AssigningAnOrbFileWritesItemOfCardC1)
{
    EXPECT_EQ(assignOrbFile(3, "tr.ao"), -1);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Noab"}));

    ASSERT_EQ(createDatabase("abasa"), 0);
    EXPECT_EQ(assignOrbFile(3, "tr"), 0);  // creates the card
    EXPECT_EQ(assignOrbFile(2, "natal.ao"), 0);
    EXPECT_EQ(databaseMode(), DatabaseMode::Closed);
    EXPECT_EQ(orbFileForKind(3), "tr.ao");
    EXPECT_EQ(orbFileForKind(2), "natal.ao");

    EXPECT_EQ(assignOrbFile(3, ""), 0);  // back to ORBFILE
    EXPECT_EQ(orbFileForKind(3), "0.ao");
    EXPECT_EQ(orbFileForKind(2), "natal.ao");
    EXPECT_EQ(assignOrbFile(0, "x.ao"), -1);
    EXPECT_EQ(assignOrbFile(156, "x.ao"), -1);  // item 256 does not exist
    EXPECT_EQ(warnings().size(), 1U);
}

// The shipped orb files open without the decimals question in a fresh
// installation, and the levels hold the aspects they are meant to, with the
// orbs of the standard set.

}  // namespace
}  // namespace kelm
