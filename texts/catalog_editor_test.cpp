/*
 * Tests the catalog editor's helpers on scratch files and UI text entries set up by the CoreTest
 * fixture. The text editor is set to scriptedEditorProgram, which the last test feeds through
 * scripted-edit.txt and checks through scripted-edit.log.
 */
#include "texts/catalog_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::CoreTest;
using testing::scriptedEditorProgram;

class CatalogEditorTest : public CoreTest {
protected:
    // Each test edits through scriptedEditorProgram, so editCatalogEntry runs without a user.
    CatalogEditorTest() { platform_.textEditorProgram = scriptedEditorProgram(); }

    // Source catalogs are stored as cp866, and these helpers let the tests write and compare them
    // as UTF-8 text.
    void writeOemFile(const std::string& name, const std::string& utf8) const
    {
        scratch_.writeFile(name, utf8ToOem(utf8));
    }
    std::string readOemFile(const std::string& name) const
    {
        return oemToUtf8(scratch_.readFile(name));
    }
};

TEST_F(CatalogEditorTest, TheCatalogsOfferedAreTheItemsOfCsrThatNameAFile)
{
    // Items are separated by '/'. "Без файла" has no '[' and is left out, and the long file name
    // is cut to its first 19 characters.
    appendUiTextEntry(
        "CSR Натальная карта[natal.csr/Без файла/Длинное[abcdefghijklmnopqrstuvwxyz.csr");
    EXPECT_EQ(editableCatalogs(),
              (std::vector<EditableCatalog>{{"Натальная карта", "natal.csr"},
                                            {"Длинное", "abcdefghijklmnopqrs"}}));
}

TEST_F(CatalogEditorTest, TemplatesComeFromTheCtlBlockOnly)
{
    // The test expects all of these to be left out: the template in the "@@ x" block, the comment,
    // the lines without '$' or without a format, and the line after the closing "@@". Of "Четыре"
    // only the first three sources stay.
    const std::string source = utf8ToOem(
        "@@ x\r\n=не шаблон$p%02d PLH\r\n"
        "@@ раздел CTL\r\n"
        "=Планета в знаке$p%02dz%02d PLH ZNK\r\n"
        "* комментарий\r\n"
        "=Аспект$a%03d AAA\r\n"
        "=Четыре$%d%d%d%d A B C D\r\n"
        "=без доллара\r\n"
        "=нет формата$ A\r\n"
        "@@\r\n"
        "=после блока$x%d A\r\n");
    EXPECT_EQ(parseKeyTemplates(source),
              (std::vector<KeyTemplate>{{"Планета в знаке", "p%02dz%02d", {"PLH", "ZNK"}},
                                        {"Аспект", "a%03d", {"AAA"}},
                                        {"Четыре", "%d%d%d%d", {"A", "B", "C"}}}));
    // CTLX is a different token, so this block is not a template block.
    EXPECT_TRUE(parseKeyTemplates(utf8ToOem("@@ CTLX\n=a$b%d A\n")).empty());

    // A missing source gives none and exactly one warning naming the file.
    EXPECT_FALSE(readKeyTemplates("нет.csr"));
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{"Не открывается файл нет.csr"});
}

TEST_F(CatalogEditorTest, ASourceIsAUiListWithItsCaptionOrATypedNumber)
{
    appendUiTextEntry("zPLH Планета");
    appendUiTextEntry("PLH Солнце/Луна/Меркурий");
    const TemplateSourceList planets = templateSourceList("PLH");
    EXPECT_FALSE(planets.typedNumber);
    EXPECT_EQ(planets.caption, "Планета");
    EXPECT_EQ(planets.items, (std::vector<std::string>{"Солнце", "Луна", "Меркурий"}));
    // AAA asks for a typed number and reads no UI list.
    EXPECT_TRUE(templateSourceList("AAA").typedNumber);
}

TEST(CatalogKeyTest, KeysAreBuiltFromIntegerConversionsOnly)
{
    // An expected key of nullopt means the format or the values are refused.
    const struct {
        const char* format;
        std::vector<int> values;
        std::optional<std::string> key;
    } cases[] = {
        {"p%02dz%02d", {5, 8}, "p05z08"},
        {"a%03d", {90}, "a090"},
        {"K%d", {3, 99}, "K3"},          // values beyond the conversions are not used
        {"S%dS%d", {1, 2}, "S1S2"},
        {"x%03d", {-5}, "x-05"},
        {"%2d%%", {12}, "12%"},
        {"%d%d%d", {1, 2, 3}, "123"},
        // The key buffer holds 39 characters and the terminator.
        {"%020d%019d", {1, 2}, std::string(19, '0') + "1" + std::string(18, '0') + "2"},
        {"%020d%020d", {1, 2}, std::nullopt},
        {"%4d", {7}, std::nullopt},      // "   7": a key holds no blanks
        {"%s%n", {1, 2}, std::nullopt},  // never reaches printf
        {"%d%d%d%d", {1, 2, 3, 4}, std::nullopt},
        {"%d%d", {1}, std::nullopt},
        {"%x", {1}, std::nullopt},
        {"%ld", {1}, std::nullopt},
        {"%-3d", {1}, std::nullopt},
        {"%100d", {1}, std::nullopt},
        {"%*d", {1, 2}, std::nullopt},
        {"p%", {}, std::nullopt},
        {"", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildCatalogKey(c.format, c.values), c.key) << c.format;
    }
}

TEST_F(CatalogEditorTest, AMissingKeyBecomesANewEntryWhenTheUserAgrees)
{
    appendUiTextEntry("FnoI Ключ %s в каталоге не найден. Создать новую статью с этим ключом?");
    writeOemFile("natal.csr", "FILES=natal2.csr\r\n@a\r\nтекст");
    writeOemFile("natal2.csr", "@b\r\nБ\r\n");
    scratch_.writeFile("scripted-edit.txt", "@p05z08\nМарс в Скорпионе\n");

    // The first question is answered no: the source stays byte for byte and the editor never runs.
    platform_.yesNoAnswers = {false};
    EXPECT_FALSE(editCatalogEntry("natal.csr", "p05z08"));
    EXPECT_EQ(readOemFile("natal.csr"), "FILES=natal2.csr\r\n@a\r\nтекст");
    EXPECT_TRUE(platform_.editedFiles.empty());

    platform_.yesNoAnswers = {true};
    ASSERT_TRUE(editCatalogEntry("natal.csr", "p05z08"));
    // Each call asked the same question, shown after its caption, with the key filled into the %s
    // of FnoI.
    EXPECT_EQ(platform_.questions,
              std::vector<std::string>(
                  2, "Kelmar: Ключ p05z08 в каталоге не найден. Создать новую статью с этим ключом?"));
    // The editor got p.tmp holding only the newly appended entry line.
    EXPECT_EQ(scratch_.readFile("scripted-edit.log"), "=== p.tmp\n@p05z08\n=== end\n");
    // The source had no line end after "текст", so an LF comes before the new entry, whose edited
    // text then takes its place.
    EXPECT_EQ(readOemFile("natal.csr"), "FILES=natal2.csr\r\n@a\r\nтекст\n@p05z08\nМарс в Скорпионе\n");
    // The temporary file is gone after the round trip.
    EXPECT_FALSE(std::filesystem::exists("p.tmp"));

    // A key of a part is edited there, without a question.
    scratch_.writeFile("scripted-edit.txt", "@b\nБ исправлено\n");
    ASSERT_TRUE(editCatalogEntry("natal.csr", "b"));
    EXPECT_EQ(readOemFile("natal2.csr"), "@b\nБ исправлено\n");
    // The count is still two, because a key found in a part asks nothing.
    EXPECT_EQ(platform_.questions.size(), 2u);
}

}  // namespace
}  // namespace kelm
