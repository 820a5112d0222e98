#include "db/database_repair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/card_database.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

// Little-endian int16, as the data file holds it.
std::string le16(int value)
{
    const auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    return {static_cast<char>(raw & 0xFF), static_cast<char>(raw >> 8)};
}

// A field: its number, its length and its text.
std::string field(int number, const std::string& text)
{
    return std::string(1, static_cast<char>(number)) + le16(static_cast<int>(text.size())) + text;
}

// A record: key length, key, data length, data.
std::string record(const std::string& key, const std::string& data)
{
    return le16(static_cast<int>(key.size())) + key + le16(static_cast<int>(data.size())) + data;
}

// A 4096-byte block: the used field, the bytes, zeros.
std::string block(const std::string& records, int used)
{
    std::string bytes = le16(used) + records;
    bytes.resize(4096, '\0');
    return bytes;
}

class DatabaseRepairTest : public testing::CoreTest {
protected:
    CardFields cardOf(const std::string& name, const std::string& key) const
    {
        EXPECT_EQ(openDatabase(name, DatabaseMode::Read), 0);
        CardFields fields;
        EXPECT_TRUE(readCard(key, fields)) << key;
        closeDatabase();
        return fields;
    }
};

TEST_F(DatabaseRepairTest, CardsOfTheDataFileGoIntoANewDatabaseAndTheDamagedOneStaysAsItIs)
{
    // Block 0: two sound records. Block 1: one sound record, then a key length
    // no record has (0x7fff), so the 2000 bytes behind it are out of reach;
    // then a copy of a key already seen in a third block. The file ends in 100
    // bytes of a block that was never completed. The index is garbage.
    const std::string ivanova = record(".000001", field(2, "Ivanova") + field(3, "01.02.1990"));
    const std::string petrov = record(".000002", field(2, "Petrov"));
    const std::string sidorov = record(".000003", field(2, "Sidorov") + field(7, "Tula"));
    const std::string block1 = sidorov + le16(0x7fff) + std::string(1998, 'x');
    const std::string again = record(".000001", field(2, "Old copy"));
    const std::string data = block(ivanova + petrov, static_cast<int>(ivanova.size() + petrov.size())) +
                             block(block1, static_cast<int>(block1.size())) +
                             block(again, static_cast<int>(again.size())) + std::string(100, 'y');
    scratch_.writeFile("people.bod", data);
    scratch_.writeFile("people.btr", "not an index");
    scratch_.writeFile("people.btt", "[.000001]\nзаметка\n");
    ASSERT_NE(openDatabase("people", DatabaseMode::Read), 0);

    const DatabaseRepair repair = repairDatabase("people");
    ASSERT_TRUE(repair.done);
    EXPECT_EQ(repair.newName, "people_r");
    EXPECT_EQ(repair.saved, 3);
    // Offset of the damage in block 1: 2 (used) + the Sidorov record.
    const int damageAt = 2 + static_cast<int>(sidorov.size());
    EXPECT_EQ(repair.problems,
              (std::vector<std::string>{
                  "блок 1: " + std::to_string(static_cast<int>(block1.size()) + 2 - damageAt) +
                      " байт после смещения " + std::to_string(damageAt) + " не читаются",
                  "конец файла: 100 байт неполного блока не читаются",
                  "блок 2: вторая карточка с ключом .000001 не перенесена"}));

    EXPECT_EQ(cardOf("people_r", ".000001")[2], "Ivanova");
    EXPECT_EQ(cardOf("people_r", ".000001")[3], "01.02.1990");
    EXPECT_EQ(cardOf("people_r", ".000002")[2], "Petrov");
    EXPECT_EQ(cardOf("people_r", ".000003")[7], "Tula");
    EXPECT_EQ(scratch_.readFile("people_r.btt"), "[.000001]\nзаметка\n");
    // The damaged files are untouched.
    EXPECT_EQ(scratch_.readFile("people.bod"), data);
    EXPECT_EQ(scratch_.readFile("people.btr"), "not an index");
    EXPECT_EQ(databaseMode(), DatabaseMode::Closed);

    // A second repair writes beside the first.
    EXPECT_EQ(repairedDatabaseName("people"), "people_r2");
    EXPECT_EQ(repairDatabase("people").newName, "people_r2");
}

TEST_F(DatabaseRepairTest, NothingIsWrittenWithoutADataFileOrOverAnExistingDatabase)
{
    DatabaseRepair repair = repairDatabase("missing");
    EXPECT_FALSE(repair.done);
    EXPECT_EQ(repair.problems, std::vector<std::string>{"не читается файл missing.bod"});

    scratch_.writeFile("people.bod", block("", 0));
    ASSERT_EQ(createDatabase("taken"), 0);
    repair = repairDatabase("people", "taken");
    EXPECT_FALSE(repair.done);
    EXPECT_EQ(repair.problems, std::vector<std::string>{"база данных taken уже есть"});
    EXPECT_NE(repairReport("people", repair).find("База данных people не восстановлена."), std::string::npos);
}

}  // namespace
}  // namespace kelm
