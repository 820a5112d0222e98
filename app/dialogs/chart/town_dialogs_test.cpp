// The town dialogs: the search behind "Города...", the town reference with
// its town card, driven as a user drives them.

#include "app/dialogs/chart/town_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/test_support/shell_fixture.h"
#include "app/test_support/shell_test_support.h"
#include "astro/calendar.h"
#include "chart/chart_settings.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_text.h"

namespace kelm {
namespace {

// Each test starts from a copied runtime set with popa.ctl and freshly loaded settings. The
// message log is emptied so that warnings() holds only what the test itself triggers.
class TownDialogsTest : public testing::ShellTest {
protected:
    // Both texts put their placeholders between angle brackets, separated by '|'. A refused field
    // then shows up as, for example, "<Широта|-90..90|91.00>", and the cases can compare the
    // filled arguments directly.
    TownDialogsTest()
    {
        // Messages that show the field and the text they name.
        appendUiTextEntry("NoNum <%s|%s>");
        appendUiTextEntry("OutRng <%s|%s..%s|%s>");
        copyRuntimeSet();
        copyShippedFiles({"popa.ctl"});
        loadSettings();
        platform_.messages.clear();
    }

    // The texts of the warnings logged since the last clear, in the order they came.
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }

    // Takes the first line edit of whichever dialog is modal at the moment. This is how the search
    // box of findTown is reached while its exec is running.
    static QLineEdit* modalField()
    {
        QWidget* box = QApplication::activeModalWidget();
        return box != nullptr ? box->findChild<QLineEdit*>() : nullptr;
    }

    // Gives null when the modal widget is not a town card, so the callbacks check the result
    // before they use it.
    static TownCardDialog* modalTownCard()
    {
        return qobject_cast<TownCardDialog*>(QApplication::activeModalWidget());
    }

    // Types the text into the emptied field key by key (QTest's key clicks
    // know only ASCII).
    static void type(QLineEdit* field, const QString& text)
    {
        // Emptying the field through a key press lets the field react as it does for a user. The
        // reference search must see every change, including the final empty text.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar character : text) {
            // Key code 0 with the character as the event's text makes the line edit insert that
            // text. Cyrillic arrives one key at a time, and the reference narrows its list after
            // each key.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(field, &press);
        }
    }

    // Fills the open town card as a user types it.
    static void fillTownCard(const QString& name, const QString& latitude, const QString& longitude,
                             const QString& fixedZone, const QString& summerRule)
    {
        TownCardDialog* card = modalTownCard();
        ASSERT_NE(card, nullptr);
        type(card->nameField(), name);
        type(card->latitudeField(), latitude);
        type(card->longitudeField(), longitude);
        type(card->fixedZoneField(), fixedZone);
        // When the rule is not in the box, findText returns -1, and setCurrentIndex(-1) leaves the
        // box with nothing selected.
        card->summerTimeBox()->setCurrentIndex(card->summerTimeBox()->findText(summerRule));
    }

    // Includes hidden rows. The filtering tests collect only the visible rows through their own
    // helper.
    static std::vector<std::string> listLines(const QListWidget& list)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i) {
            lines.push_back(list.item(i)->text().toStdString());
        }
        return lines;
    }

    static bool holds(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The town search of "Города..." with the text typed into its field.
    std::optional<TownPlace> searchTown(const QString& searchText, double moment,
                                        bool choose = true)
    {
        // Answers the modal boxes of findTown in order. The first answer fills the search text and
        // presses OK; the second, added only when choose is set, accepts the list with its first
        // town preselected. Without it, a list box would come as an unexpected box, so choose
        // false is for searches that must end before any list appears.
        testing::ModalAnswerer answerer;
        answerer.answer("OK", [searchText] { modalField()->setText(searchText); });
        if (choose) {
            answerer.answer("OK");
        }
        std::optional<TownPlace> place = findTown(nullptr, moment, true);
        // gtest evaluates the streamed front() only when the expectation fails, which is when
        // failures is not empty.
        EXPECT_TRUE(answerer.failures.empty()) << answerer.failures.front();
        return place;
    }
};

// 15.06.2020 12:00 local time.
const double kSummer2020 = julianDayFromCalendar(CalendarDate{15, 6, 2020, 12, 0, 0});

TEST_F(TownDialogsTest, SearchShowsTheTownsOfTheTextAndFillsTheChosenOne)
{
    // A search text preset in the settings lets the test check both the prefill of the search box
    // and that the typed text replaces it.
    programSettings().townSearchText = "лен";
    testing::ModalAnswerer answerer;
    std::string prefilled;
    std::vector<std::string> lines;
    answerer.answer("OK", [&] {
        prefilled = modalField()->text().toStdString();
        modalField()->setText(QStringLiteral("москва"));
    });
    // The list is read inside the answer because it exists only while its box is modal. Its first
    // row must already be current when the box opens.
    answerer.answer("OK", [&] {
        auto* list = QApplication::activeModalWidget()->findChild<QListWidget*>();
        lines = listLines(*list);
        EXPECT_EQ(list->currentRow(), 0);
    });
    const std::optional<TownPlace> place = findTown(nullptr, kSummer2020, true);
    ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    // Exactly two boxes means the search box and the list, with no warning box between them.
    ASSERT_EQ(answerer.boxes.size(), 2U);
    EXPECT_EQ(answerer.boxes[0].caption, uiText("Town"));
    EXPECT_EQ(answerer.boxes[1].caption, "Выбор города");
    EXPECT_EQ(prefilled, "лен");
    EXPECT_EQ(programSettings().townSearchText, "москва");
    ASSERT_FALSE(lines.empty());
    // The shipped card of Moscow: 55.75222 N 37.61556 E is 55 deg 45' N, 37 deg 37' E.
    EXPECT_EQ(lines.front(), "МОСКВА  55.45 37.37");

    ASSERT_TRUE(place);
    EXPECT_EQ(place->place, "МОСКВА");
    // Moscow, zone code 1 (standard zone 3 east since 2014; no period of
    // popa.ctl covers 2020) and the rule Europe/Moscow, whose last summer
    // time ended in 2010: the correction is -3 without summer time.
    EXPECT_EQ(place->correctionText, "-3.00");
    EXPECT_FALSE(place->summerTime);
    // The search also remembers the chosen town. Its key is "t." followed by the name in capitals.
    ASSERT_TRUE(rememberedTown());
    EXPECT_EQ(cardTextToUtf8(rememberedTown()->key), "t.МОСКВА");
}

TEST_F(TownDialogsTest, SearchWarnsWhenNothingIsFoundOrAbasaIsMissing)
{
    // Nothing begins with this text, so the search box is the only box and notown is the only
    // warning.
    EXPECT_FALSE(searchTown(QStringLiteral("ъъъъ"), kSummer2020, false));
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("notown")});

    platform_.messages.clear();
    // Without the two abasa files the town database cannot be opened, so the next search ends with
    // the Noab warning instead of a list.
    std::filesystem::remove(scratch_.path() / "abasa.bod");
    std::filesystem::remove(scratch_.path() / "abasa.btr");
    EXPECT_FALSE(searchTown(QStringLiteral("москва"), kSummer2020, false));
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("Noab")});

    // The reference does not open without abasa: a dialog would be an
    // unexpected box for the answerer.
    platform_.messages.clear();
    testing::ModalAnswerer answerer;
    openTownReference(nullptr);
    EXPECT_TRUE(answerer.failures.empty());
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("Noab")});
}

TEST_F(TownDialogsTest, ATownAddedThroughTheCardIsFoundByTheSearch)
{
    // Built over all the shipped cards, which are well over a hundred lines.
    TownReferenceDialog reference(listTownCards());
    ASSERT_GT(reference.list()->count(), 100);
    EXPECT_EQ(reference.windowTitle().toStdString(), "Справочник городов");

    {
        testing::ModalAnswerer answerer;
        // The answer fills the card while it is modal and then presses "Записать", which stores
        // the card and closes it. The click on "Новый" returns only after that.
        answerer.answer("Записать", [&] {
            EXPECT_EQ(modalTownCard()->windowTitle().toStdString(), "Карточка города");
            fillTownCard(QStringLiteral("Тестоград Новый"), QStringLiteral("50.30"),
                         QStringLiteral("-73.35"), QStringLiteral("5"), QStringLiteral("EUROPE"));
        });
        reference.newButton()->click();
        ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    }
    // The name is stored in capitals and the coordinates as typed. After the reload, the new
    // town's line is the selected one.
    const std::string line = "ТЕСТОГРАД НОВЫЙ  50.30 -73.35";
    EXPECT_TRUE(holds(listLines(*reference.list()), line));
    EXPECT_EQ(reference.list()->currentItem()->text().toStdString(), line);

    // The new card is visible to findTown at once, so a search typed in lower case finds it.
    const std::optional<TownPlace> place = searchTown(QStringLiteral("тестоград"), kSummer2020);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->place, "ТЕСТОГРАД НОВЫЙ");
    EXPECT_EQ(place->latitudeText, "50.30");
    // West 73 deg 35' is shown as 360 - 73 deg 35' = 286 deg 25'.
    EXPECT_EQ(place->longitudeText, "286.25");
    // Field 4 = 5 hours east gives -5; the rule EUROPE (Europe/Berlin) has
    // summer time 29.03.2020 - 25.10.2020 with the shift 1, so -6.
    EXPECT_EQ(place->correctionText, "-6.00");
    EXPECT_TRUE(place->summerTime);
}

TEST_F(TownDialogsTest, EditAndDeleteChangeTheReferenceAndTheSearch)
{
    // The fifth value is what the card later shows in its fixed-zone field. Both the zone code and
    // the summer rule are left empty.
    ASSERT_TRUE(saveTownCard({"Староград", "40.10", "20.20", "", "2", ""}));
    TownReferenceDialog reference(listTownCards());
    // Gives a line's row, or the row count, an index past the last row, when the line is absent.
    const auto row = [&](const std::string& line) {
        const auto lines = listLines(*reference.list());
        return static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    };
    reference.list()->setCurrentRow(row("СТАРОГРАД  40.10 20.20"));

    {
        testing::ModalAnswerer answerer;
        answerer.answer("Записать", [&] {
            TownCardDialog* card = modalTownCard();
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->nameField()->text().toStdString(), "СТАРОГРАД");
            EXPECT_EQ(card->fixedZoneField()->text().toStdString(), "2");
            // Editing changes the name and so the key. The checks below expect the card under the
            // old name to be gone from the list and from the search, not kept beside the new one.
            type(card->nameField(), QStringLiteral("Пробоград"));
        });
        reference.editButton()->click();
        ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    }
    const auto lines = listLines(*reference.list());
    EXPECT_TRUE(holds(lines, "ПРОБОГРАД  40.10 20.20"));
    EXPECT_FALSE(holds(lines, "СТАРОГРАД  40.10 20.20"));
    EXPECT_FALSE(searchTown(QStringLiteral("староград"), kSummer2020, false));

    platform_.messages.clear();
    // The count is taken before the delete so the check can show that exactly one row went away.
    const int count = reference.list()->count();
    reference.list()->setCurrentRow(row("ПРОБОГРАД  40.10 20.20"));
    reference.deleteButton()->click();
    EXPECT_EQ(reference.list()->count(), count - 1);
    EXPECT_FALSE(holds(listLines(*reference.list()), "ПРОБОГРАД  40.10 20.20"));
    EXPECT_FALSE(searchTown(QStringLiteral("пробоград"), kSummer2020, false));
    // The only warning is the one from the failed search, so the delete itself showed none.
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("notown")});
}

TEST_F(TownDialogsTest, TheReferenceShowsASearchFieldThatNarrowsTheListAsTheUserTypes)
{
    TownReferenceDialog reference(listTownCards());
    // The dialog must be shown before visibility and focus can be checked.
    reference.show();
    QLineEdit* search = reference.searchField();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(reference.focusWidget(), search);  // typing goes there from the start
    QListWidget* list = reference.list();
    const int all = list->count();
    ASSERT_GT(all, 1000);  // the shipped towns

    // Names of the rows that are not hidden. The name is the text before the two blanks that come
    // ahead of the coordinates. The search hides rows rather than removing them, so count() stays
    // at all.
    const auto shownNames = [&] {
        std::vector<std::string> names;
        for (int row = 0; row < list->count(); ++row) {
            if (!list->item(row)->isHidden()) {
                const std::string line = list->item(row)->text().toStdString();
                names.push_back(line.substr(0, line.find("  ")));
            }
        }
        return names;
    };
    const auto chosenName = [&] {
        const std::string line = list->currentItem()->text().toStdString();
        return line.substr(0, line.find("  "));
    };

    // Key by key, in lower case: the towns whose names begin so, the first chosen.
    type(search, QStringLiteral("нью"));
    std::vector<std::string> names = shownNames();
    EXPECT_TRUE(holds(names, "НЬЮ-ЙОРК"));
    EXPECT_TRUE(holds(names, "НЬЮ-ДЕЛИ"));
    EXPECT_FALSE(holds(names, "МОСКВА"));
    for (const std::string& name : names) {
        // rfind(prefix, 0) == 0 holds only when the name begins with "НЬЮ".
        EXPECT_EQ(name.rfind("НЬЮ", 0), 0U) << name;
    }
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(chosenName(), names.front());
    EXPECT_TRUE(reference.editButton()->isEnabled());

    // type() empties the field first and then types the longer text, which narrows the list to one
    // town.
    type(search, QStringLiteral("нью-й"));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"НЬЮ-ЙОРК"});
    EXPECT_EQ(chosenName(), "НЬЮ-ЙОРК");
    {
        testing::ModalAnswerer answerer;
        answerer.answer("Cancel", [] {
            ASSERT_NE(modalTownCard(), nullptr);
            EXPECT_EQ(modalTownCard()->nameField()->text().toStdString(), "НЬЮ-ЙОРК");
        });
        // Enter in the search field goes into the list and presses no button.
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_EQ(reference.focusWidget(), list);
        EXPECT_TRUE(reference.isVisible());
        // "Корректировка" opens the card of the current row, which is the town the search chose.
        // The card is answered with Cancel, so nothing is stored.
        reference.editButton()->click();
        EXPECT_TRUE(answerer.failures.empty()) << answerer.failures.front();
        // One box in all shows that Enter opened no dialog of its own.
        EXPECT_EQ(answerer.boxes.size(), 1U);
    }

    // Nothing begins so: an empty list, nothing to edit or delete.
    type(search, QStringLiteral("жжж"));
    EXPECT_TRUE(shownNames().empty());
    EXPECT_FALSE(reference.editButton()->isEnabled());
    EXPECT_FALSE(reference.deleteButton()->isEnabled());

    // An empty search text shows every row again and raises no warning.
    type(search, QString());
    EXPECT_EQ(static_cast<int>(shownNames().size()), all);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(TownDialogsTest, ANewTownHiddenByTheSearchTextIsShownAndChosen)
{
    TownReferenceDialog reference(listTownCards());
    // This search text hides the town about to be added.
    type(reference.searchField(), QStringLiteral("моск"));
    testing::ModalAnswerer answerer;
    answerer.answer("Записать", [] {
        fillTownCard(QStringLiteral("Пробоград"), QStringLiteral("40.10"), QStringLiteral("20.20"),
                     QStringLiteral("2"), QString());
    });
    reference.newButton()->click();
    ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    ASSERT_NE(reference.list()->currentItem(), nullptr);
    EXPECT_FALSE(reference.list()->currentItem()->isHidden());
    EXPECT_EQ(reference.list()->currentItem()->text().toStdString(), "ПРОБОГРАД  40.10 20.20");
    // After the save, the search text is cleared so that the new town's line can be shown and
    // selected.
    EXPECT_TRUE(reference.searchField()->text().isEmpty());
    EXPECT_TRUE(reference.editButton()->isEnabled());
}

TEST_F(TownDialogsTest, TheCardRefusesWhatCannotBeStored)
{
    struct Case {
        const char* name;
        const char* latitude;
        const char* longitude;
        const char* zoneCode;
        const char* fixedZone;
        std::string warning;
    };
    // Each case breaks one field, so exactly one warning comes. "50,00" is accepted because ','
    // reads as '.', which leaves the word in the longitude to be refused. "1.5" is refused with
    // NoNum because the zone code must be whole. The range bounds print through %g.
    const Case cases[] = {
        {"", "50.00", "30.00", "", "", uiText("NoNT")},
        {"Тестоград", "91.00", "30.00", "", "", "<Широта|-90..90|91.00>"},
        {"Тестоград", "50,00", "север", "", "", "<Долгота|север>"},
        {"Тестоград", "50.00", "30.00", "1.5", "", "<Код поправки|1.5>"},
        {"Тестоград", "50.00", "30.00", "", "-25", "<Поправка(Час)|-24..24|-25>"},
    };
    for (const Case& c : cases) {
        platform_.messages.clear();
        // The card is never run with exec. The click calls saveCard directly, and a refused card
        // must leave result() as anything but Accepted.
        TownCardDialog card(std::nullopt);
        type(card.nameField(), QString::fromUtf8(c.name));
        type(card.latitudeField(), QString::fromUtf8(c.latitude));
        type(card.longitudeField(), QString::fromUtf8(c.longitude));
        type(card.zoneCodeField(), QString::fromUtf8(c.zoneCode));
        type(card.fixedZoneField(), QString::fromUtf8(c.fixedZone));
        card.saveButton()->click();
        EXPECT_EQ(warnings(), std::vector<std::string>{c.warning}) << c.latitude;
        EXPECT_FALSE(card.savedTown());
        EXPECT_NE(card.result(), QDialog::Accepted);
    }
    platform_.messages.clear();
    // None of the refused cards was stored, so the search finds nothing.
    EXPECT_FALSE(searchTown(QStringLiteral("тестоград"), kSummer2020, false));
}

TEST_F(TownDialogsTest, EditingKeepsASummerRuleTheListDoesNotOffer)
{
    const std::vector<TownEntry> moscow = findTowns("москва");
    ASSERT_FALSE(moscow.empty());
    TownCardDialog card(moscow.front());
    // The card shows the stored rule even though the SumT list does not offer it.
    EXPECT_EQ(card.summerTimeBox()->currentText().toStdString(), "Europe/Moscow");
    EXPECT_EQ(card.latitudeField()->text().toStdString(), "55.45");

    // No answers are queued, so saving the unchanged card must open no box at all.
    testing::ModalAnswerer none;
    card.saveButton()->click();
    ASSERT_TRUE(card.savedTown());
    EXPECT_EQ(cardTextToUtf8(card.savedTown()->card[kTownSummerSection]), "Europe/Moscow");
    // Saving keeps both the rule and the key, so the edit overwrites the same card.
    EXPECT_EQ(cardTextToUtf8(card.savedTown()->key), "t.МОСКВА");
}

}  // namespace
}  // namespace kelm
