/*
 * Tests the catalog editor dialog against a catalog file and UI texts that the fixture writes into
 * the scratch directory. The test opens the dialog and checks which catalogs and templates it
 * offers. It picks list values and checks the key they make, then runs editEntry through a
 * scripted text editor. Last, it switches to a template whose value is typed as a number.
 */
#include "app/dialogs/catalog/catalog_editor_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/frame/qt_text.h"
#include "app/test_support/shell_fixture.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

class CatalogEditorDialogTest : public testing::ShellTest {
protected:
    CatalogEditorDialogTest()
    {
        // The scripted editor writes a log of what it was handed into scripted-edit.log and leaves
        // the text of scripted-edit.txt as the edited entry; the assertions at the end rely on
        // both.
        platform_.textEditorProgram = testing::scriptedEditorProgram();
        // Two items: the first names natal.csr after its bracket, the second has no file, so the
        // dialog should list only the first.
        appendUiTextEntry("CSR Натальная карта[natal.csr/Без файла");
        appendUiTextEntry("PLH Солнце/Луна/Меркурий/Венера/Марс");
        appendUiTextEntry("ZNK Овен/Телец/Близнецы/Рак/Лев/Дева/Весы/Скорпион");
        appendUiTextEntry("zPLH Планета");
        appendUiTextEntry("zZNK Знак зодиака");
        // The catalog is stored in the OEM code page; its CTL block defines two templates:
        // "p%02dz%02d" from the lists PLH and ZNK, and "a%03d" from AAA, which no UI text defines.
        scratch_.writeFile("natal.csr", utf8ToOem("@@ CTL\r\n"
                                                  "=Планета в знаке$p%02dz%02d PLH ZNK\r\n"
                                                  "=Аспект$a%03d AAA\r\n"
                                                  "@@\r\n"
                                                  "@p05z08\r\nМарс в Скорпионе\r\n"));
    }
};

TEST_F(CatalogEditorDialogTest, TheKeyIsBuiltFromTheChosenTemplateAndValuesAndItsEntryEdited)
{
    CatalogEditorDialog dialog;
    ASSERT_EQ(dialog.catalogs()->count(), 1);  // the item without a file is not offered
    EXPECT_EQ(dialog.sourceCatalog(), "natal.csr");
    ASSERT_EQ(dialog.templates()->count(), 2);
    EXPECT_EQ(utf8(dialog.templates()->itemText(0)), "Планета в знаке");

    // Mars (5th) in Scorpio (8th): the key p05z08, as the catalog writes it.
    ASSERT_EQ(dialog.argumentList(0)->count(), 5);
    // Index 4 is the fifth planet (Марс) and index 7 the eighth sign (Скорпион); the key is
    // written with the positions counted from 1, giving p05z08, the entry already in the file.
    dialog.argumentList(0)->setCurrentIndex(4);
    dialog.argumentList(1)->setCurrentIndex(7);
    EXPECT_EQ(dialog.key(), "p05z08");

    scratch_.writeFile("scripted-edit.txt", "@p05z08\nМарс в Скорпионе, исправлено\n");
    dialog.editEntry();
    // The editor gets the entry's key line and text, CRLF turned into LF, in a temporary file
    // named p.tmp.
    EXPECT_EQ(scratch_.readFile("scripted-edit.log"), "=== p.tmp\n@p05z08\nМарс в Скорпионе\n=== end\n");
    EXPECT_NE(oemToUtf8(scratch_.readFile("natal.csr")).find("Марс в Скорпионе, исправлено"),
              std::string::npos);

    // A typed angle: no key until a number is there.
    dialog.templates()->setCurrentIndex(1);
    // AAA has no list, so argument 0 is taken from its number field and the list is hidden.
    EXPECT_FALSE(dialog.argumentList(0)->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.key(), std::nullopt);
    // The edit button follows key(): disabled while there is no key, enabled once "120" makes a120
    // through "%03d".
    EXPECT_FALSE(dialog.button(qt("Редактировать"))->isEnabled());
    dialog.argumentNumber(0)->setText("120");
    EXPECT_EQ(dialog.key(), "a120");
    EXPECT_TRUE(dialog.button(qt("Редактировать"))->isEnabled());
}

}  // namespace
}  // namespace kelm
