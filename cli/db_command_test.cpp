/*
 * Runs the built kelmcli through a shell with "db" arguments and checks its exit status, standard
 * output and the files it writes. One test builds a database, adds, shows, exports, imports,
 * lists, deletes and checks cards. The others cover status 2 with a one-line message for bad
 * arguments, status 1 for failures of the system, and repair of a database whose index header is
 * damaged. Within a test each command depends on the files the earlier ones left, so keys .000001
 * and .000002 follow the order of the add commands.
 */
#include "cli/db_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

using kelm::testing::ProgramResult;
using kelm::testing::runProgramForResult;

// The tests open people.btr by a relative name, so they rely on scratch_ being the working
// directory of both the test and the program.
class DbCommandTest : public ::testing::Test {
protected:
    // Standard output only; messages go to standard error.
    static ProgramResult db(const std::string& arguments)
    {
        // Standard error is discarded, so output holds only what the command prints.
        return runProgramForResult(kelmcli("db " + arguments + " 2>/dev/null"));
    }
    // Both streams.
    static ProgramResult dbWithMessages(const std::string& arguments)
    {
        // Messages are merged into output so the tests can count their lines.
        return runProgramForResult(kelmcli("db " + arguments + " 2>&1"));
    }

    kelm::testing::ScratchDirectory scratch_;
};

// Gives zone "-3.00" (field 8) and sex "1" (field 16) in the JSON checks below.
constexpr const char* kAddIvanova =
    "add people --name 'Иванова Мария' --date '01.02.1990 12:30:00' --tz 3 --lat 55.45 "
    "--lon 37.37 --place Москва --sex f";
// A date without seconds is stored as 08:05:00; --tz -8 gives zone "8.00", and the negative
// latitude is taken as the value of --lat.
constexpr const char* kAddSmith =
    "add people --name 'Smith John' --date '15.07.1970 08:05' --tz -8 --lat -33.52 --lon -122.25 "
    "--place SF --comment 'from the US'";

TEST_F(DbCommandTest, CardsAreAddedShownExportedAndImportedIntoAnotherDatabase)
{
    ASSERT_EQ(db("create people --comment 'Клиенты'").exitCode, 0);
    EXPECT_EQ(db(kAddIvanova).output, ".000001\n");
    EXPECT_EQ(db(kAddSmith).output, ".000002\n");

    const ProgramResult list = db("show people");
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.output,
              ".000001  Иванова Мария  01.02.1990 12:30:00 Москва\n"
              ".000002  Smith John  15.07.1970 08:05:00 SF\n");
    // Sorting by name puts Smith John first, so the output starts with key .000002.
    EXPECT_EQ(db("show people --sort name").output.rfind(".000002", 0), 0U);

    const ProgramResult card = db("show people .000002");
    // Field 8 is the negated zone, so a card added with --tz -8 shows 8.00.
    EXPECT_EQ(card.output,
              "  1 .000002\n  2 Smith John\n  3 15.07.1970\n  4 08:05:00\n  5 -33.52\n"
              "  6 -122.25\n  7 SF\n  8 8.00\n  9 from the US\n");
    const ProgramResult json = db("show people .000001 --json");
    EXPECT_NE(json.output.find("\"8\": \"-3.00\""), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"16\": \"1\""), std::string::npos) << json.output;

    // "sel" has no '.', so .vbu is added and the file actually written is printed.
    ASSERT_EQ(db("export people sel").output, "sel.vbu\n");
    EXPECT_EQ(scratch_.readFile("sel.vbu"),
              "Иванова Мария; 01.02.1990; 12:30:00; +3:0; Москва; 55n45'; 37e37'; Ж; ;\n"
              "Smith John; 15.07.1970; 08:05:00; -8:0; SF; 33s52'; 122w25'; М; ;\n");
    ASSERT_EQ(db("export people one.vbu .000002").exitCode, 0);

    ASSERT_EQ(db("create others").exitCode, 0);
    const ProgramResult imported = db("import others sel.vbu --json");
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_EQ(imported.output,
              "{\"imported\": 2, \"keys\": [\".000001\", \".000002\"], \"problems\": []}\n");
    // Cards read back from the file give a list line spaced differently from the cards added
    // directly, and the test checks that form as it stands.
    EXPECT_EQ(db("show others").output,
              ".000001  Иванова Мария   01.02.1990  12:30:00 Москва\n"
              ".000002  Smith John   15.07.1970  08:05:00 SF\n");

    // Makes "others" the current database, marked with * in the list.
    scratch_.writeFile("kelm.ini", "BASA=OTHERS\r\n");
    const ProgramResult databases = db("list");
    // "%-10.10s %-40.40s %4d" after the current-database marker.
    EXPECT_EQ(databases.output, "* others" + std::string(4 + 1 + 40 + 1 + 3, ' ') + "2\n" +
                                    "  people" + std::string(4 + 1, ' ') + "Клиенты" +
                                    std::string(33 + 1 + 3, ' ') + "2\n");
    EXPECT_NE(db("list --json").output.find("{\"name\": \"others\", \"description\": \"\", "
                                            "\"cards\": 2, \"current\": true}"),
              std::string::npos);

    EXPECT_EQ(db("delete people .000001").exitCode, 0);
    EXPECT_EQ(db("show people").output, ".000002  Smith John  15.07.1970 08:05:00 SF\n");
    EXPECT_EQ(db("check people").output, "people: sound\n");
    EXPECT_EQ(db("check people").exitCode, 0);
}

TEST_F(DbCommandTest, BadArgumentsGetOneLineAndStatusTwo)
{
    // No database is created in this test, so each of these must fail on its arguments alone,
    // before any database is opened.
    for (const char* arguments :
         {"", "nope", "create", "create a b", "show", "show people --sort size",
          "show people --bogus", "add people --name X --tz 3 --lat 1 --lon 1",
          "add people --name X --date 01.02.1990 --tz 3 --lat 95 --lon 1",
          "add people --name X --date 01.02.1990 --tz 30 --lat 1 --lon 1",
          "add people --name X --date 1990 --tz 3 --lat 1 --lon 1",
          "add people --name X --date 01.02.1990 --tz 3 --lat 1 --lon 1 --sex x",
          "delete people", "export people", "import people", "show people --sort"}) {
        const ProgramResult result = dbWithMessages(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        // Exactly one line in total, the message, and nothing printed on standard output.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << arguments;
        EXPECT_EQ(result.output.rfind("kelmcli: ", 0), 0U) << result.output;
    }
    EXPECT_EQ(db("--help").exitCode, 0);
}

TEST_F(DbCommandTest, FailuresOfTheSystemGetTheirMessageAndStatusOne)
{
    ASSERT_EQ(db("create people").exitCode, 0);
    ASSERT_EQ(db(kAddIvanova).exitCode, 0);
    // taken.vbu exists, so exporting to "taken" is refused; bad.vbu has a line whose coordinates
    // are not numbers, so importing it reports a problem.
    scratch_.writeFile("taken.vbu", "");
    scratch_.writeFile("bad.vbu", "A; 01.02.1990; 12:00; +3:0; M; abc; 1e0'; М; ;\n");
    for (const char* arguments :
         {"show missing", "show people .000009", "delete people .000009", "create people",
          "export people taken", "export people x.vbu .000009", "import people nothing.vbu",
          "import people bad.vbu", "import missing bad.vbu", "check missing"}) {
        const ProgramResult result = dbWithMessages(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments;
        EXPECT_FALSE(result.output.empty()) << arguments;
    }

    // Damage in the index: the key-length field of the first leaf entry of
    // page 1 (index file offset 2048 + 4) made larger than any key.
    {
        // The inner block closes the stream so that the byte is written to disk before kelmcli
        // runs.
        std::fstream index("people.btr", std::ios::in | std::ios::out | std::ios::binary);
        index.seekp(2048 + 4);
        index.put('\x7f');
    }
    const ProgramResult check = db("check people --json");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.output.find("\"sound\": false"), std::string::npos) << check.output;
}

TEST_F(DbCommandTest, ADatabaseWithADamagedIndexIsRepairedIntoANewOne)
{
    ASSERT_EQ(db("create people").exitCode, 0);
    ASSERT_EQ(db(kAddIvanova).exitCode, 0);
    ASSERT_EQ(db(kAddSmith).exitCode, 0);
    // The index header made impossible: a page size of 0.
    {
        std::fstream index("people.btr", std::ios::in | std::ios::out | std::ios::binary);
        index.seekp(2);
        index.put('\0');
        index.put('\0');
    }
    // Kept to show at the end that repair leaves the original files unchanged.
    const std::string damaged = scratch_.readFile("people.btr");
    // With the header damaged, the chart list cannot be read.
    ASSERT_EQ(db("show people").exitCode, 1);

    const ProgramResult repair = db("repair people");
    EXPECT_EQ(repair.exitCode, 0);
    EXPECT_EQ(repair.output,
              "Из базы данных people перенесено карточек: 3, в новую базу данных people_r.\n"
              "Файлы базы данных people не изменены.\nПотерь нет.\n");  // two charts and the key counter
    EXPECT_EQ(db("check people_r").output, "people_r: sound\n");
    const std::string list = db("show people_r").output;
    EXPECT_NE(list.find("Иванова Мария"), std::string::npos) << list;
    EXPECT_NE(list.find("Smith John"), std::string::npos) << list;
    EXPECT_EQ(scratch_.readFile("people.btr"), damaged);

    // A second repair into the now-existing people_r fails with status 1.
    EXPECT_EQ(db("repair people --into people_r").exitCode, 1);
    // repair without NAME is a usage error, status 2.
    EXPECT_EQ(dbWithMessages("repair").exitCode, 2);
}

}  // namespace
}  // namespace kelm::cli
