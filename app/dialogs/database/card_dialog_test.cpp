// The card dialog "Карточка из базы данных" on its own: what its form turns
// into a card, what it refuses with which warning, and its town search.

#include "app/dialogs/database/card_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/qt_text.h"
#include "app/test_support/shell_fixture.h"
#include "app/test_support/shell_test_support.h"
#include "chart/chart_settings.h"
#include "config/ui_texts.h"
#include "db/card_database.h"
#include "db/chart_cards.h"

namespace kelm {
namespace {

class CardDialogTest : public testing::ShellTest {
protected:
    // Each test starts from the runtime files with settings loaded and a fresh current database
    // named "people". The messages of that setup are cleared, so warnings() sees only the test's
    // own.
    CardDialogTest()
    {
        copyRuntimeSet();
        copyShippedFiles({"popa.ctl"});
        loadSettings();
        platform_.messages.clear();
        EXPECT_TRUE(createChartDatabase("people"));  // the current database now
    }

    // 15.06.1990 12:00:00 in Moscow.
    static CardFields moscowCard()
    {
        CardFields card;
        card[kCardNameField] = "Тест";
        card[kCardDateField] = "15.06.1990";
        card[kCardTimeField] = "12:00:00";
        card[kCardLatitudeField] = "55.45";
        card[kCardLongitudeField] = "37.37";
        card[kCardPlaceField] = "Москва";
        card[kCardZoneField] = "-3.00";
        return card;
    }

    // Captions are compared with their '&' mnemonics removed. A missing button is recorded as a
    // test failure and gives nullptr.
    static QPushButton* buttonOf(const QWidget& dialog, const char* caption)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text().remove(QLatin1Char('&')) == QString::fromUtf8(caption)) {
                return button;
            }
        }
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }

    static std::string text(const CardDialog& dialog, const char* field)
    {
        return utf8(dialog.field(field)->text());
    }

    // "Города..." with the search text, the first town of the list chosen;
    // the boxes that came.
    static std::vector<testing::AnsweredBox> searchTown(const CardDialog& dialog, const QString& search)
    {
        // Two answers are queued for the modal boxes in order. The first types the search text
        // into the box's line edit and presses OK; the second presses OK on the town list.
        // Failures the answerer collected are reported as test failures.
        testing::ModalAnswerer answerer;
        answerer.answer("OK", [search] {
            QApplication::activeModalWidget()->findChild<QLineEdit*>()->setText(search);
        });
        answerer.answer("OK");
        buttonOf(dialog, kCardTownsButton)->click();
        for (const std::string& failure : answerer.failures) {
            ADD_FAILURE() << failure;
        }
        return answerer.boxes;
    }

    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }
};

TEST_F(CardDialogTest, TabGoesThroughTheFieldsInTheOrderTheyAreRead)
{
    CardDialog dialog({}, moscowCard(), nullptr);
    std::vector<std::string> order;
    // The focus chain is walked from the name field round to it again, keeping only line edits.
    // The order must match the construction order, which is also the order the form reads the
    // fields.
    QWidget* widget = dialog.field("name");
    do {
        if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            order.push_back(field->objectName().toStdString());
        }
        widget = widget->nextInFocusChain();
    } while (widget != dialog.field("name"));
    const std::vector<std::string> expected = {"name",      "day",   "month", "year",
                                               "hour",      "minute", "second", "latitude",
                                               "longitude", "place", "zone",  "comment"};
    EXPECT_EQ(order, expected);
}

TEST_F(CardDialogTest, ALongitudeBeyond180EastIsStoredAsTheSamePlaceWest)
{
    struct Case {
        const char* typed;   // degrees.minutes
        const char* stored;  // the card's field 6
    };
    // Each case saves a fresh dialog with an empty key as a new card, then reads the stored field
    // back by the key the save gave.
    const Case cases[] = {
        {"200.30", "-159.30"},  // 360 - 200 deg 30 min = 159 deg 30 min west
        {"286.00", "-74.00"},   // New York as "Города..." shows it
        {"-200.30", "159.30"},
        {"180", "180.00"},
        {"37.37", "37.37"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        CardDialog dialog({}, moscowCard(), nullptr);
        dialog.field("longitude")->setText(QString::fromUtf8(test.typed));
        ASSERT_TRUE(dialog.save());
        const auto stored = readChartCard(dialog.cardKey());
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)[kCardLongitudeField], test.stored);
    }
    // Neither folding nor 180 itself may raise a warning.
    EXPECT_TRUE(warnings().empty());
}

TEST_F(CardDialogTest, AnImpossibleDateOrTimeIsRefusedWithWhatIsWrongAndTheDialogKeepsTheForm)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* warning;  // the shipped UI texts NoDate, NoTime and ErDat
    };
    // The form is 15.06.1990 12:00:00 before the one change of each case.
    const std::vector<std::vector<Case>> cases = {
        {{"day", "31", "Такой даты нет: 31.06.1990"}},  // June has 30 days
        {{"day", "31", ""}, {"month", "02", ""}, {"year", "2001", "Такой даты нет: 31.02.2001"}},
        {{"day", "29", ""}, {"month", "02", ""}, {"year", "1900", "Такой даты нет: 29.02.1900"}},
        {{"day", "10", ""}, {"month", "10", ""}, {"year", "1582", "Такой даты нет: 10.10.1582"}},
        {{"year", "0", "Такой даты нет: 15.06.0000"}},  // there is no year 0
        {{"month", "13", "Такой даты нет: 15.13.1990"}},
        {{"hour", "25", "Такого времени нет: 25:00:00"}},
        {{"hour", "24", "Такого времени нет: 24:00:00"}},
        {{"minute", "60", "Такого времени нет: 12:60:00"}},
        {{"second", "75", "Такого времени нет: 12:00:75"}},
        // Parts that are no numbers at all.
        {{"day", "", "Неверная дата или время"}},
        {{"hour", "1a", "Неверная дата или время"}},
    };
    // Each case types its parts in order and expects only the last part's warning. The whole date
    // is checked, so 29.02.1900 is refused although each part alone is a valid number.
    for (const std::vector<Case>& typing : cases) {
        const Case& last = typing.back();
        SCOPED_TRACE(std::string(last.field) + " = " + last.typed);
        platform_.messages.clear();
        CardDialog dialog({}, moscowCard(), nullptr);
        for (const Case& part : typing) {
            dialog.field(part.field)->setText(QString::fromUtf8(part.typed));
        }
        const CardForm typed = dialog.form();
        // The click goes through the button, as a user's would, rather than calling save().
        buttonOf(dialog, kSaveCardButton)->click();
        EXPECT_EQ(warnings(), std::vector<std::string>{last.warning});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.cardKey().empty());
        // After a refused save, no card exists under that key in the fresh database.
        EXPECT_FALSE(readChartCard(".000001").has_value());  // nothing written
        for (const Case& part : typing) {
            // A refused save never calls setForm, so every typed text is still in its field.
            EXPECT_EQ(text(dialog, part.field), part.typed);  // what the user typed stays
        }
        EXPECT_EQ(dialog.form().name, typed.name);
        // "Города..." needs the moment too, and says the same.
        platform_.messages.clear();
        // findTown reads the date through the same formDate, so the same warning text is expected.
        buttonOf(dialog, kCardTownsButton)->click();
        EXPECT_EQ(warnings(), std::vector<std::string>{last.warning});
    }
}

TEST_F(CardDialogTest, TheTownSearchFillsPlaceCoordinatesAndTheZoneAtTheCardsMoment)
{
    // A card with no fields: every field shows one blank until set.
    CardDialog dialog({}, CardFields{}, nullptr);
    dialog.field("name")->setText(QStringLiteral("Тест"));
    dialog.field("day")->setText(QStringLiteral("15"));
    dialog.field("month")->setText(QStringLiteral("06"));
    dialog.field("year")->setText(QStringLiteral("1990"));
    dialog.field("hour")->setText(QStringLiteral("12"));
    // Minute and second left empty read as 0, which the stored time "12:00:00" confirms.
    dialog.field("minute")->setText(QStringLiteral(""));
    dialog.field("second")->setText(QStringLiteral(""));
    const auto boxes = searchTown(dialog, QStringLiteral("москва"));
    // Two boxes came: the search-text box, then the town list.
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[1].caption, "Выбор города");

    EXPECT_EQ(text(dialog, "place"), "МОСКВА");
    EXPECT_EQ(text(dialog, "latitude"), "55.45");
    EXPECT_EQ(text(dialog, "longitude"), "37.37");
    // Moscow's zone is 3 hours east; the summer rule Europe/Moscow has
    // "25.03.1990 30.09.1990 1", so on 15.06.1990 UT is local time - 4 h.
    EXPECT_EQ(text(dialog, "zone"), "-4.00");

    // Saving the new card accepts the dialog and stores fields 2 to 8 as the search filled them.
    buttonOf(dialog, kSaveCardButton)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto stored = readChartCard(dialog.cardKey());
    ASSERT_TRUE(stored.has_value());
    const std::pair<int, const char*> expected[] = {{2, "Тест"},  {3, "15.06.1990"}, {4, "12:00:00"},
                                                    {5, "55.45"}, {6, "37.37"},      {7, "МОСКВА"},
                                                    {8, "-4.00"}};
    for (const auto& [field, value] : expected) {
        EXPECT_EQ((*stored)[field], value) << "field " << field;
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(CardDialogTest, AWesternTownOfTheSearchIsStoredWestOfGreenwich)
{
    CardDialog dialog({}, moscowCard(), nullptr);
    ASSERT_EQ(searchTown(dialog, QStringLiteral("нью-йорк")).size(), 2U);
    // The search shows a western longitude as an east one beyond 180; saving folds it to the same
    // place west.
    EXPECT_EQ(text(dialog, "longitude"), "286.00");  // 74 deg 00 min west shown as 360 - 74
    ASSERT_TRUE(dialog.save());
    EXPECT_EQ((*readChartCard(dialog.cardKey()))[kCardLongitudeField], "-74.00");
}

}  // namespace
}  // namespace kelm
