/*
 * Tests the choice of working directory, the seeding of a working directory from a scratch program
 * directory, the default export program, and the whole start-up preparation for fresh and existing
 * installations. SeedingTest builds a program directory with shipped files, a program with an
 * execute bit, run files and a hidden file, plus an ephemeris directory that holds the planet
 * file. FreshInstallationTest builds on CoreTest, resets the database state around each test and
 * reads the settings back with loadSettings to see what the first start would find.
 */
#include "app/launch/working_directory.h"

#include "app/launch/export_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/chart_settings.h"
#include "config/settings.h"
#include "db/chart_cards.h"
#include "testing/core_test.h"
#include "testing/scratch_directory.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// Parent directories are created first, so a nested path such as "asp-p/1.bmp" can be written in
// one call.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file in binary mode, so line endings such as "\r\n" compare byte for byte.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(WorkingDirectoryChoice, FollowsKelmarHomeThenXdgDataHomeThenHome)
{
    struct Case {
        LauncherEnvironment environment;
        std::optional<fs::path> expected;
    };
    // Each row is {KELMAR_HOME, XDG_DATA_HOME, HOME}. The rows step down the rules one at a time,
    // including an empty KELMAR_HOME and a relative XDG_DATA_HOME, both of which count as absent.
    const Case cases[] = {
        {{"/srv/k", "/x/data", "/home/u"}, fs::path("/srv/k")},
        {{"", "/x/data", "/home/u"}, fs::path("/x/data/kelmar")},             // empty: unset
        {{std::nullopt, "/x/data", "/home/u"}, fs::path("/x/data/kelmar")},
        {{std::nullopt, "relative/data", "/home/u"}, fs::path("/home/u/.local/share/kelmar")},
        {{std::nullopt, std::nullopt, "/home/u"}, fs::path("/home/u/.local/share/kelmar")},
        {{std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Printing the first two variables identifies which row failed.
        EXPECT_EQ(chooseWorkingDirectory(c.environment), c.expected)
            << c.environment.kelmarHome.value_or("(unset)") << " "
            << c.environment.xdgDataHome.value_or("(unset)");
    }
}

class SeedingTest : public ::testing::Test {
protected:
    SeedingTest()
    {
        writeFile(program_ / "kelmw.t", "texts");
        writeFile(program_ / "menu.t", "menus");
        writeFile(program_ / "asp-p" / "1.bmp", "picture");
        writeFile(program_ / "kelm", "#!program");
        // The execute bit makes "kelm" a program, so seeding must leave it out.
        fs::permissions(program_ / "kelm", fs::perms::owner_exec, fs::perm_options::add);
        // Files of a run that happened in the program directory.
        writeFile(program_ / "jur.jur", "journal");
        writeFile(program_ / "r0001.tmp", "report");
        writeFile(program_ / "0.aoj", "cache");
        writeFile(program_ / ".hidden", "x");
        // Only the second search directory holds the planet file, so the written file must name
        // that one.
        writeFile(ephemeris_ / "sepl_18.se1", "planets");
    }

    std::optional<SeedReport> seed() const
    {
        // The first search directory does not exist. Both directories carry a trailing slash,
        // which must reach the file exactly as given.
        return seedWorkingDirectory(program_, home_, {(scratch_.path() / "none").string() + "/",
                                                      ephemeris_.string() + "/"});
    }

    testing::ScratchDirectory scratch_;
    // Members are initialized in declaration order, so scratch_ exists before the paths built from
    // it.
    fs::path program_ = scratch_.path() / "dist";
    fs::path home_ = scratch_.path() / "home" / "kelmar";
    fs::path ephemeris_ = scratch_.path() / "ephe";
};

TEST_F(SeedingTest, FirstStartCopiesTheShippedFilesOnly)
{
    const auto report = seed();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->createdDirectory);
    EXPECT_EQ(readFile(home_ / "kelmw.t"), "texts");
    EXPECT_EQ(readFile(home_ / "menu.t"), "menus");
    EXPECT_EQ(readFile(home_ / "asp-p" / "1.bmp"), "picture");
    // These are left out: the program with an execute bit, the journal, a temporary file, an orb
    // cache and a hidden file.
    for (const char* notShipped : {"kelm", "jur.jur", "r0001.tmp", "0.aoj", ".hidden"}) {
        EXPECT_FALSE(fs::exists(home_ / notShipped)) << notShipped;
    }
    // The three copied files are kelmw.t, menu.t and asp-p/1.bmp.
    EXPECT_EQ(report->copiedFiles.size(), 3u);
    EXPECT_TRUE(report->failedFiles.empty());
    // The directory of the ephemeris search that holds the planet file.
    EXPECT_TRUE(report->wroteEphemerisDirectoryFile);
    // The written line is the directory string exactly as given, followed by a newline.
    EXPECT_EQ(readFile(home_ / "dirswe.ctl"), ephemeris_.string() + "/\n");
}

TEST_F(SeedingTest, LaterStartsCopyOnlyMissingFilesAndKeepTheUsersChanges)
{
    ASSERT_TRUE(seed());
    // Changes the seeded directory as a user and a new version would: one file edited, a user's
    // own ephemeris file, two files removed and a new shipped file added.
    writeFile(home_ / "kelmw.t", "changed by the user");
    writeFile(home_ / "dirswe.ctl", "/opt/ephe\n");
    fs::remove(home_ / "menu.t");
    fs::remove(home_ / "asp-p" / "1.bmp");
    writeFile(program_ / "swkelm.ctl", "new in this version");

    const auto report = seed();
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->createdDirectory);
    EXPECT_EQ(readFile(home_ / "kelmw.t"), "changed by the user");
    EXPECT_EQ(readFile(home_ / "dirswe.ctl"), "/opt/ephe\n");
    EXPECT_FALSE(report->wroteEphemerisDirectoryFile);
    EXPECT_EQ(readFile(home_ / "menu.t"), "menus");
    EXPECT_EQ(readFile(home_ / "asp-p" / "1.bmp"), "picture");
    EXPECT_EQ(readFile(home_ / "swkelm.ctl"), "new in this version");
    // Three files again: the two removed files restored and the new swkelm.ctl; the edited kelmw.t
    // is not among them.
    EXPECT_EQ(report->copiedFiles.size(), 3u);
    EXPECT_TRUE(contains(report->copiedFiles, "menu.t"));
    EXPECT_FALSE(contains(report->copiedFiles, "kelmw.t"));
}

TEST_F(SeedingTest, WithoutAPlanetFileNoEphemerisDirectoryIsWritten)
{
    fs::remove(ephemeris_ / "sepl_18.se1");
    const auto report = seed();
    ASSERT_TRUE(report);
    // When no search directory holds the planet file, the ephemeris file is not written at all.
    EXPECT_FALSE(fs::exists(home_ / "dirswe.ctl"));
}

TEST_F(SeedingTest, AWorkingDirectoryInsideTheProgramDirectoryIsNotCopiedIntoItself)
{
    // This working directory lies inside the program directory, so the walk meets it.
    const fs::path inside = program_ / "home";
    ASSERT_TRUE(seedWorkingDirectory(program_, inside, {}));
    // The second seeding walks over the working directory, which now exists, and must skip it, so
    // no nested "home" appears.
    ASSERT_TRUE(seedWorkingDirectory(program_, inside, {}));
    EXPECT_TRUE(fs::exists(inside / "kelmw.t"));
    EXPECT_FALSE(fs::exists(inside / "home"));
}

TEST_F(SeedingTest, AWorkingDirectoryThatCannotBeCreatedIsReported)
{
    writeFile(scratch_.path() / "plain-file", "x");
    // A directory cannot be created under a regular file, so seeding returns none.
    EXPECT_FALSE(seedWorkingDirectory(program_, scratch_.path() / "plain-file" / "kelmar", {}));
}

TEST(ExportProgramDefault, TheDesktopOpenerOfTheSearchPathElseTheProgramsOwnEditor)
{
    testing::ScratchDirectory scratch;
    const fs::path program = scratch.path() / "dist";
    const fs::path plain = scratch.path() / "plain";     // an xdg-open that cannot be run
    const fs::path desktop = scratch.path() / "desktop";
    writeFile(plain / "xdg-open", "not a program");
    writeFile(desktop / "xdg-open", "#!/bin/sh\n");
    // owner_all sets the execute bit that makes this xdg-open runnable; the one in "plain" has
    // none.
    fs::permissions(desktop / "xdg-open", fs::perms::owner_all);
    const std::string own = (program / "textvw").string();
    struct Case {
        std::string searchPath;
        std::string expected;
    };
    // The rows are: an empty search path; empty elements with a non-runnable xdg-open; a
    // non-runnable one before a runnable one; and a missing directory with empty elements around
    // the runnable one. The runnable xdg-open is expected wherever it appears; otherwise the
    // program's own "textvw".
    const Case cases[] = {
        {"", own},
        {"::" + plain.string(), own},
        {plain.string() + ":" + desktop.string(), (desktop / "xdg-open").string()},
        {(scratch.path() / "missing").string() + "::" + desktop.string() + ":", (desktop / "xdg-open").string()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultExportProgram(c.searchPath, program), c.expected) << c.searchPath;
    }
}

// The whole preparation of start-up, as the program runs it, with the
// settings read afterwards as the first start step reads them.
class FreshInstallationTest : public testing::CoreTest {
protected:
    FreshInstallationTest()
    {
        writeFile(program_ / "kelmw.t", "texts");
        writeFile(program_ / "menu.t", "menus");
        // The database state is reset before and after each test, so one test's current database
        // does not leak into the next.
        resetDatabaseState();
    }
    ~FreshInstallationTest() override { resetDatabaseState(); }

    std::optional<SeedReport> prepare() const { return prepareWorkingDirectory(program_, home_, {}); }

    fs::path program_ = scratch_.path() / "dist";
    fs::path home_ = scratch_.path() / "home";
};

TEST_F(FreshInstallationTest, AWorkingDirectoryWithoutSettingsStartsAsAFreshInstallation)
{
    // A directory the launcher creates, and one the user made beforehand
    // (an empty KELMAR_HOME): both start without a word and with the
    // user's own chart database as the current one.
    for (const bool existsBefore : {false, true}) {
        // Each case uses its own directory, so the second case sees no files from the first.
        const fs::path home = scratch_.path() / (existsBefore ? "made-by-user" : "new");
        // Clears the core state, as a new process would start with none.
        testing::resetCoreState();  // a new process
        if (existsBefore) {
            fs::create_directories(home);
        }
        ASSERT_TRUE(prepareWorkingDirectory(program_, home, {})) << home;
        EXPECT_TRUE(fs::equivalent(fs::current_path(), home));
        EXPECT_TRUE(fs::exists(home / "kelm.ini")) << home;
        EXPECT_EQ(readFile(home / "kelmw.t"), "texts");

        // A different name is set first, so loadSettings must read "mycharts" from the saved file
        // for the check below to pass.
        programSettings().chartBaseFile = "abasa";
        loadSettings();
        // The streamed text is built only when the check fails, that is, when the list has a first
        // message.
        EXPECT_TRUE(platform_.messages.empty()) << platform_.messages.front().text;
        EXPECT_EQ(programSettings().chartBaseFile, "mycharts") << home;
        EXPECT_EQ(databaseDescription("mycharts"), "Мои карты");
        const auto list = loadChartList(0);
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->empty());

        // Start-up fills the export program that a fresh settings file leaves empty.
        EXPECT_EQ(programSettings().editorProgram, "");
        // The empty editorProgram is filled with defaultExportProgram's choice; the second call
        // below, after a value is set, must leave it unchanged.
        fillDefaultExportProgram(program_);
        EXPECT_EQ(programSettings().editorProgram, defaultExportProgram(program_));
        EXPECT_FALSE(programSettings().editorProgram.empty());
        programSettings().editorProgram = "/opt/office/writer";
        fillDefaultExportProgram(program_);
        EXPECT_EQ(programSettings().editorProgram, "/opt/office/writer");
    }
}

TEST_F(FreshInstallationTest, AnInstallationWithSettingsKeepsThemAndItsDatabases)
{
    fs::create_directories(home_);
    // Existing settings with CRLF line endings must come through byte for byte.
    writeFile(home_ / "kelm.ini", "BASA=clients\r\nNAME=Пользователь\r\n");
    const auto report = prepare();
    ASSERT_TRUE(report);
    // With settings present, no fresh-installation step runs, so mycharts.bod is not created.
    EXPECT_FALSE(fs::exists(home_ / "mycharts.bod"));
    EXPECT_EQ(readFile(home_ / "kelm.ini"), "BASA=clients\r\nNAME=Пользователь\r\n");

    // A user's database of that name is never made anew: its cards stay.
    fs::remove(home_ / "kelm.ini");
    ASSERT_EQ(createDatabase("mycharts"), 0);
    makeDatabaseCurrent("mycharts");
    CardFields card;
    card[kCardNameField] = "Петров";
    // The card is written before the second prepare, so there is a card that a new database would
    // lose.
    ASSERT_EQ(writeChartCard({}, card), ".000001");
    ASSERT_TRUE(prepare());
    // Still one card: the fresh-installation step kept the existing database and did not make it
    // anew.
    EXPECT_EQ(loadChartList(0)->size(), 1U);
}

}  // namespace
}  // namespace kelm
