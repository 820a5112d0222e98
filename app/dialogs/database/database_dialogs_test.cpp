// The chart database dialogs driven as a user drives them: the card dialog,
// the browser with its search, sort and group commands, the list of
// databases, the commands of the frame and the imports; the results are
// checked in the databases themselves.

#include "app/dialogs/database/database_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/database/card_dialog.h"
#include "app/dialogs/database/database_browser.h"
#include "app/dialogs/database/database_list_dialog.h"
#include "app/frame/command_table.h"
#include "app/frame/main_window.h"
#include "app/frame/qt_platform.h"
#include "app/frame/shell_state.h"
#include "app/test_support/shell_fixture.h"
#include "app/test_support/shell_test_support.h"
#include "app/wheel/chart_window.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_text.h"
#include "db/chart_cards.h"

namespace kelm {
namespace {

using testing::ModalAnswerer;

// A tolerance of 1e-9 days is about 86 microseconds.
constexpr double kJdTolerance = 1e-9;  // days

class DatabaseDialogsTest : public testing::ShellTest {
protected:
    // The runtime files, settings and ephemeris are prepared before each test. The messages are
    // cleared, so each test sees only its own warnings.
    DatabaseDialogsTest()
    {
        copyRuntimeSet();
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
        // The chooser records each request and answers `chosenFile`, so no native dialog waits for
        // a user.
        setFileChooser([this](const FileChoiceRequest& request) {
            fileRequests.push_back(request);
            return chosenFile;
        });
    }
    // The chooser captures `this`, so it is removed before the fixture is destroyed.
    ~DatabaseDialogsTest() override { setFileChooser({}); }

    // A database of the working directory with these cards; it becomes current.
    static void createDatabaseWith(const std::string& base, const std::vector<CardFields>& cards)
    {
        // Creating the database makes it current, so the cards below are written into it. An empty
        // key asks for a new card, and an empty returned key means the write failed.
        ASSERT_TRUE(createChartDatabase(base));
        for (const CardFields& card : cards) {
            ASSERT_FALSE(writeChartCard({}, card).empty());
        }
    }

    // The time is always 12:00:00; coordinates and zone are left unset.
    static CardFields card(const std::string& name, const std::string& date, const std::string& place)
    {
        CardFields fields;
        fields[kCardNameField] = name;
        fields[kCardDateField] = date;
        fields[kCardTimeField] = "12:00:00";
        fields[kCardPlaceField] = place;
        return fields;
    }

    // The cards of a database read from its files, UTF-8, in key order.
    static std::vector<CardFields> cardsOf(const std::string& base)
    {
        std::vector<CardFields> cards;
        // The database is opened read-only through the database layer, separately from any dialog,
        // so the files themselves are checked. A non-zero return means the open failed.
        if (openDatabase(base, DatabaseMode::Read) != 0) {
            ADD_FAILURE() << "database " << base << " does not open";
            return cards;
        }
        for (const std::string& key : listCards(kChartCardPrefix, 0)) {
            CardFields stored;
            readCard(key, stored);
            // The fields are converted to UTF-8 so that they compare with the literals of the
            // tests.
            cards.push_back(cardFieldsToUtf8(stored));
        }
        closeDatabase();
        return cards;
    }

    static std::vector<std::string> namesOf(const std::string& base)
    {
        std::vector<std::string> names;
        for (const CardFields& fields : cardsOf(base)) {
            names.push_back(fields[kCardNameField]);
        }
        return names;
    }

    static std::vector<std::string> listedNames(const DatabaseBrowser& browser)
    {
        std::vector<std::string> names;
        for (int row = 0; row < browser.list()->count(); ++row) {
            const std::string line = browser.list()->item(row)->text().toStdString();
            // A list line starts with the name followed by two blanks. A line without two blanks
            // is kept whole, because `substr` with npos takes the rest of the line.
            names.push_back(line.substr(0, line.find("  ")));
        }
        return names;
    }

    // Replaces the text of the field as a user does: select it all, type.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        // The field is cleared through key events, so the dialog sees the same edits a user would
        // make.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // Key by key; QTest::keyClicks knows the keys of Latin letters only,
        // so each character goes as the text of a key event.
        for (const QChar character : text) {
            // `Key_unknown` together with the character as text lets Cyrillic characters reach the
            // field.
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }

    // Types into the one-line field of the active modal dialog.
    static std::function<void()> typing(const QString& text)
    {
        return [text] {
            // The function runs while the answerer is handling the active modal dialog, and it
            // types into that dialog's first line edit.
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            typeInto(box->findChild<QLineEdit*>(), text);
        };
    }

    static void click(QPushButton* button)
    {
        ASSERT_NE(button, nullptr);
        // `click()` on a disabled button does nothing, so a disabled button fails the test instead
        // of passing silently.
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        button->click();
    }

    static QPushButton* buttonOf(QWidget& dialog, const char* caption)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            // Mnemonic ampersands are removed, so a caption shown as "&Name" still matches "Name".
            if (button->text().remove(QLatin1Char('&')) == QString::fromUtf8(caption)) {
                return button;
            }
        }
        return nullptr;
    }

    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }

    std::vector<FileChoiceRequest> fileRequests;
    std::string chosenFile;  // what the file dialog answers; "" is a cancel
};

// ---- The card dialog, the search and the chart -------------------------------------

// A database file opened by path (the desktop's double-click on a ".bod"):
// one of the working directory by its bare name, as the list of databases
// shows it; one elsewhere by its path without the extension.
TEST_F(DatabaseDialogsTest, ADatabaseFileIsNamedByItsBaseOrItsPathWithoutTheExtension)
{
    // A path with "../" counts as elsewhere, because its absolute directory is not the working
    // directory.
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        std::string path;
        std::string base;
    };
    const Case cases[] = {
        {here + "/mycharts.bod", "mycharts"},
        {here + "/../elsewhere/clients.bod", here + "/../elsewhere/clients"},
        {"/tmp/archive/old.bod", "/tmp/archive/old"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(databaseBaseOfFile(c.path), c.base) << c.path;
    }
}

TEST_F(DatabaseDialogsTest, ACardSavedInTheDialogIsFoundByALowerCaseSearchAndOpensAsItsChart)
{
    // Two cards come first, so the card saved in the dialog gets the key `.000003`.
    createDatabaseWith("people", {card("ПЕТРОВ", "01.01.1970", "Киев"),
                                  card("СИДОРОВ", "02.02.1975", "Минск")});
    CardDialog dialog({}, CardFields{}, nullptr);
    typeInto(dialog.field("name"), QStringLiteral("МАРИЯ ИВАНОВА"));
    typeInto(dialog.field("day"), QStringLiteral("07"));
    typeInto(dialog.field("month"), QStringLiteral("03"));
    typeInto(dialog.field("year"), QStringLiteral("1985"));
    typeInto(dialog.field("hour"), QStringLiteral("14"));
    typeInto(dialog.field("minute"), QStringLiteral("25"));
    typeInto(dialog.field("second"), QStringLiteral("30"));
    typeInto(dialog.field("latitude"), QStringLiteral("55.45"));
    // The longitude is typed with a decimal comma and stored with a point, as "37.37".
    typeInto(dialog.field("longitude"), QStringLiteral("37,37"));
    typeInto(dialog.field("place"), QStringLiteral("Москва"));
    typeInto(dialog.field("zone"), QStringLiteral("-3"));
    typeInto(dialog.field("comment"), QStringLiteral("пример"));
    // The female button stores field 16 as "1", and level index 2 stores field 17 as "2".
    dialog.findChild<QRadioButton*>(QStringLiteral("female"))->click();
    dialog.findChild<QComboBox*>(QStringLiteral("level"))->setCurrentIndex(2);
    click(buttonOf(dialog, kSaveCardButton));

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.cardKey(), ".000003");  // two cards were there before
    const auto stored = readChartCard(".000003");
    ASSERT_TRUE(stored.has_value());
    const std::pair<int, const char*> expected[] = {
        {2, "МАРИЯ ИВАНОВА"}, {3, "07.03.1985"}, {4, "14:25:30"}, {5, "55.45"}, {6, "37.37"},
        {7, "Москва"},        {8, "-3.00"},      {9, "пример"},   {16, "1"},   {17, "2"}};
    for (const auto& [field, value] : expected) {
        EXPECT_EQ((*stored)[field], value) << "field " << field;
    }

    MainWindow frame;
    DatabaseBrowser browser(BrowserMode::Cards, &frame);
    ASSERT_TRUE(browser.reload());
    browser.setChartOpener(chartOpenerOf(frame));
    browser.show();
    // The title names the current database "people".
    EXPECT_EQ(browser.windowTitle().toStdString(), "База данных people: ");
    ModalAnswerer answerer;
    // The answerer types "мария" into the search input and presses OK; the uppercase name must
    // still match.
    answerer.answer("OK", typing(QStringLiteral("мария")));
    click(browser.button(QString::fromUtf8(kSearchFromStartButton)));
    EXPECT_EQ(browser.currentKey(), ".000003");
    // The typed pattern is kept in the settings for the next search.
    EXPECT_EQ(programSettings().chartSearchPattern, "мария");

    // Build closes the browser as accepted and opens exactly one chart window through
    // `chartOpenerOf`.
    click(browser.button(QStringLiteral("Построить")));
    EXPECT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    const QList<QMdiSubWindow*> windows = frame.windowArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    const auto* window = qobject_cast<ChartWindow*>(windows.front()->widget());
    ASSERT_NE(window, nullptr);
    const ChartRecord& chart = window->chart();
    // swetest -b7.3.1985 -ut0 prints JD 2446131.5; 14:25:30 is 51930 s of the day.
    const double localJd = 2446131.5 + 51930.0 / 86400.0;
    EXPECT_NEAR(chart.localJd, localJd, kJdTolerance);
    // With the zone -3, UT is three hours before local time.
    EXPECT_NEAR(chart.utJd, localJd - 3.0 / 24.0, kJdTolerance);
    EXPECT_EQ(chart.place, "Москва");
    EXPECT_DOUBLE_EQ(chart.latitude, 55.45);
    EXPECT_DOUBLE_EQ(chart.longitude, 37.37);
    // Sex 1 is the female button that was clicked.
    EXPECT_EQ(chart.sex, 1);
    EXPECT_NEAR(entryChart().localJd, localJd, kJdTolerance);
    EXPECT_EQ(entryChart().name, "МАРИЯ ИВАНОВА");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(DatabaseDialogsTest, SearchGoesOnAfterTheSelectionAndKeepsItWhenNothingMoreMatches)
{
    // Keys follow the order of insertion, `.000001` to `.000003`. Cards 1 and 3 match "анна"
    // whatever their case.
    createDatabaseWith("people", {card("Анна Смирнова", "01.01.1970", "Киев"),
                                  card("Иван Петров", "02.02.1975", "Минск"),
                                  card("АННА КАРЕНИНА", "03.03.1980", "Тверь")});
    DatabaseBrowser browser(BrowserMode::Cards);
    ASSERT_TRUE(browser.reload());
    ModalAnswerer answerer;
    answerer.answer("OK", typing(QStringLiteral("анна")));
    // The answers are used in order, one for each search input.
    answerer.answer("OK");  // the pattern stays "анна"
    answerer.answer("OK");
    click(browser.button(QString::fromUtf8(kSearchFromStartButton)));
    EXPECT_EQ(browser.currentKey(), ".000001");
    click(browser.button(QString::fromUtf8(kContinueSearchButton)));
    EXPECT_EQ(browser.currentKey(), ".000003");
    EXPECT_TRUE(warnings().empty());
    click(browser.button(QString::fromUtf8(kContinueSearchButton)));
    // The third search starts after row 3, finds nothing, keeps `.000003` current and shows NoObr
    // once.
    EXPECT_EQ(browser.currentKey(), ".000003");
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("NoObr")});
    EXPECT_TRUE(answerer.failures.empty());
}

TEST_F(DatabaseDialogsTest, ACardThatCannotBeMeantIsRefusedWithItsWarningAndNothingIsWritten)
{
    struct Case {
        const char* field;
        const char* text;
        const char* warningKey;
    };
    // The form is 15.06.1990 12:00:00 at 55.45, 37.37 with the zone -3
    // before the one change of each case.
    const Case cases[] = {
        // A day or time that does not exist has a warning of its own
        // (card_dialog_test.cpp).
        {"day", "", kBadCardDateKey},             // no day
        {"month", "1a", kBadCardDateKey},
        {"latitude", "90.01", kBadCardCoordinatesKey},
        {"latitude", "55.60", kBadCardCoordinatesKey},  // 60 minutes
        {"latitude", "55.599", kBadCardCoordinatesKey},  // stored 55.60
        {"longitude", "37e37", kBadCardCoordinatesKey},
        {"longitude", "360.01", kBadCardCoordinatesKey},
        {"zone", "25", kBadCardZoneKey},
        {"zone", "три", kBadCardZoneKey},
    };
    createDatabaseWith("people", {});
    for (const Case& bad : cases) {
        SCOPED_TRACE(std::string(bad.field) + " = " + bad.text);
        platform_.messages.clear();
        // Each case starts from a valid form; the bad field is typed last, so it overrides that
        // one value.
        CardDialog dialog({}, card("Тест", "15.06.1990", "Москва"), nullptr);
        typeInto(dialog.field("latitude"), QStringLiteral("55.45"));
        typeInto(dialog.field("longitude"), QStringLiteral("37.37"));
        typeInto(dialog.field("zone"), QStringLiteral("-3"));
        typeInto(dialog.field(bad.field), QString::fromUtf8(bad.text));
        click(buttonOf(dialog, kSaveCardButton));
        EXPECT_EQ(warnings(), std::vector<std::string>{uiText(bad.warningKey)});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The database is checked after each case, so any refused save that still wrote a card is
        // caught.
        EXPECT_TRUE(cardsOf("people").empty());
    }
    // 5-14 October 1582 were skipped by the Gregorian reform; the 4th and the
    // 15th follow one another.
    for (const auto& [day, exists] : {std::pair{"04", true}, {"05", false}, {"14", false}, {"15", true}}) {
        CardDialog dialog({}, card("Реформа", std::string(day) + ".10.1582", "Рим"), nullptr);
        // `save()` is called directly and reports whether the date was accepted.
        EXPECT_EQ(dialog.save(), exists) << day << ".10.1582";
    }
}

TEST_F(DatabaseDialogsTest, EditingShowsTheStoredCardAndSavesUnderItsKeyOrANewOne)
{
    CardFields stored = card("Ольга", "05.06.1977", "Псков");
    stored[kCardSexField] = "1";
    stored[kCardInitiationLevelField] = "3";
    // Field 20 has no control in the dialog; it must survive both saves.
    stored[20] = "поле, которого нет в диалоге";
    createDatabaseWith("people", {stored});

    DatabaseBrowser browser(BrowserMode::Cards);
    ASSERT_TRUE(browser.reload());
    ModalAnswerer answerer;
    answerer.answer("Записать", [] {
        auto* dialog = qobject_cast<CardDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), kCardDialogTitle);
        EXPECT_EQ(dialog->field("name")->text().toStdString(), "Ольга");
        EXPECT_EQ(dialog->field("year")->text().toStdString(), "1977");
        // An absent field shows as a single blank.
        EXPECT_EQ(dialog->field("comment")->text().toStdString(), " ");  // absent
        EXPECT_EQ(dialog->field("latitude")->text().toStdString(), " ");
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("female"))->isChecked());
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("level"))->currentText().toStdString(),
                  "4 - Профессиональный");
        typeInto(dialog->field("place"), QStringLiteral("Великие Луки"));
    });
    // "Записать" saves under the card's own key, and the list line is refreshed with the new
    // place.
    click(browser.button(QStringLiteral("Исправить")));
    EXPECT_EQ(browser.list()->item(0)->text().toStdString(), "Ольга  05.06.1977 12:00:00 Великие Луки");

    // "Записать новую" stores a copy under a new key. The copy inherits the place saved a moment
    // before.
    answerer.answer("Записать новую", [] {
        typeInto(QApplication::activeModalWidget()->findChild<QLineEdit*>(QStringLiteral("name")),
                 QStringLiteral("Ольга (копия)"));
    });
    click(browser.button(QStringLiteral("Исправить")));
    EXPECT_TRUE(answerer.failures.empty());
    // The copy's new key becomes current after the reload.
    EXPECT_EQ(browser.currentKey(), ".000002");

    const std::vector<CardFields> cards = cardsOf("people");
    ASSERT_EQ(cards.size(), 2U);
    EXPECT_EQ(cards[0][kCardPlaceField], "Великие Луки");
    EXPECT_EQ(cards[0][20], "поле, которого нет в диалоге");
    EXPECT_EQ(cards[1][kCardNameField], "Ольга (копия)");
    EXPECT_EQ(cards[1][kCardPlaceField], "Великие Луки");
    // The comment shown as a blank is stored empty.
    EXPECT_EQ(cards[1][kCardCommentField], "");
}

TEST_F(DatabaseDialogsTest, TheNotesOfACardAreEditedInTheExternalEditor)
{
    createDatabaseWith("people", {card("Ольга", "05.06.1977", "Псков"), card("Вера", "01.01.1980", "Рязань")});
    // The notes file holds one section per card key, each headed by "@" and the key.
    scratch_.writeFile("people.btt", "@.000001\nстарая заметка\n@.000002\nпро Веру\n");
    scratch_.writeFile("scripted-edit.txt", "новая заметка\nвторая строка\n");
    QtPlatform qtPlatform(UserPresence::Absent);
    // The scripted editor replaces the text with `scripted-edit.txt` and logs what it was given.
    qtPlatform.setTextEditorProgram(testing::scriptedEditorProgram());
    installPlatform(&qtPlatform);

    CardDialog fresh({}, CardFields{}, nullptr);
    // A card without a key has no section for notes, so the button is disabled.
    EXPECT_FALSE(buttonOf(fresh, kCardNotesButton)->isEnabled());  // no key to file notes under
    CardDialog dialog(".000001", *readChartCard(".000001"), nullptr);
    click(buttonOf(dialog, kCardNotesButton));
    // The fixture's own platform is restored for the checks that follow.
    installPlatform(&platform_);

    // Only the section of `.000001` changes; the section of `.000002` is kept as it was.
    EXPECT_EQ(scratch_.readFile("people.btt"),
              "@.000001\nновая заметка\nвторая строка\n@.000002\nпро Веру\n");
    const std::string log = scratch_.readFile("scripted-edit.log");
    EXPECT_NE(log.find("старая заметка\n=== end"), std::string::npos) << log;
    // Editing the notes does not close the card dialog.
    EXPECT_EQ(dialog.result(), 0);  // the card dialog stays open
}

// ---- Sort ------------------------------------------------------------------------

TEST_F(DatabaseDialogsTest, TheSortChoiceOrdersTheListAndIsKeptInOptionByte46)
{
    createDatabaseWith("people", {card("ВЕРА", "20.01.1990", "Рязань"),
                                  card("АННА", "10.12.1970", "Киев"),
                                  card("БОРИС", "05.06.1985", "Минск")});
    // The option is reset first, so the list starts in entry order.
    programOptions().optionBytes.at(kOptChartListSort) = 0;
    DatabaseBrowser browser(BrowserMode::Cards);
    ASSERT_TRUE(browser.reload());
    browser.show();
    QComboBox* sort = browser.sortBox();
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->count(), 4);
    struct Step {
        int choice;
        std::vector<std::string> names;
    };
    // The items of Srt: entry order, name, birth date, birthday (day and month).
    const Step steps[] = {
        {1, {"АННА", "БОРИС", "ВЕРА"}},
        {2, {"АННА", "БОРИС", "ВЕРА"}},  // 1970, 1985, 1990
        {3, {"ВЕРА", "БОРИС", "АННА"}},  // 20 Jan, 5 Jun, 10 Dec
    };
    EXPECT_EQ(listedNames(browser), (std::vector<std::string>{"ВЕРА", "АННА", "БОРИС"}));
    for (const Step& step : steps) {
        // Key Down on a closed combo moves to the next item and emits `activated`, just as a user
        // choice does.
        QTest::keyClick(sort, Qt::Key_Down);
        EXPECT_EQ(sort->currentIndex(), step.choice);
        // Each choice is stored in the option byte at once.
        EXPECT_EQ(optionByte(kOptChartListSort), step.choice);
        EXPECT_EQ(listedNames(browser), step.names) << "choice " << step.choice;
    }
    // A new browser starts with the stored choice and the same order.
    DatabaseBrowser next(BrowserMode::Cards);
    ASSERT_TRUE(next.reload());
    EXPECT_EQ(next.sortBox()->currentIndex(), 3);
    EXPECT_EQ(listedNames(next), (std::vector<std::string>{"ВЕРА", "БОРИС", "АННА"}));
}

// ---- Group commands --------------------------------------------------------------

TEST_F(DatabaseDialogsTest, SelectedCardsAreCopiedOrMovedIntoTheChosenDatabase)
{
    struct Case {
        const char* button;
        std::vector<std::string> sourceAfter;
        const char* currentAfter;
    };
    const Case cases[] = {
        {"Перенести в другую базу", {"Борис"}, "first"},
        {"Добавить в другую базу", {"Анна", "Борис", "Вера"}, "second"},
    };
    for (const Case& command : cases) {
        SCOPED_TRACE(command.button);
        // Both files of each database are removed, so every case starts from fresh databases.
        for (const char* file : {"first.bod", "first.btr", "second.bod", "second.btr"}) {
            std::filesystem::remove(scratch_.path() / file);
        }
        // "second" is created first, so "first" is current when the browser loads.
        createDatabaseWith("second", {card("Глеб", "01.01.1960", "Омск")});
        createDatabaseWith("first", {card("Анна", "01.01.1970", "Киев"), card("Борис", "02.02.1975", "Минск"),
                                     card("Вера", "03.03.1980", "Тверь")});
        chosenFile = (scratch_.path() / "second.bod").string();
        fileRequests.clear();

        DatabaseBrowser browser(BrowserMode::Group);
        ASSERT_TRUE(browser.reload());
        EXPECT_EQ(browser.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Rows 0 and 2 hold "Анна" and "Вера".
        browser.list()->item(0)->setSelected(true);
        browser.list()->item(2)->setSelected(true);
        click(browser.button(QString::fromUtf8(command.button)));

        EXPECT_EQ(browser.result(), QDialog::Accepted);
        ASSERT_EQ(fileRequests.size(), 1U);
        EXPECT_EQ(fileRequests[0].filter, "Базы данных(*.bod)");
        EXPECT_EQ(fileRequests[0].kind, FileChoiceKind::OpenFile);
        // After a move "first" stays current; after an add the target becomes current.
        EXPECT_EQ(programSettings().chartBaseFile, command.currentAfter);
        EXPECT_EQ(namesOf("first"), command.sourceAfter);
        // In both cases the cards are added after the target's own card, in list order.
        EXPECT_EQ(namesOf("second"), (std::vector<std::string>{"Глеб", "Анна", "Вера"}));
        EXPECT_TRUE(warnings().empty());
    }
}

TEST_F(DatabaseDialogsTest, GroupCommandsNeedASelectionAndACancelledChoiceChangesNothing)
{
    createDatabaseWith("first", {card("Анна", "01.01.1970", "Киев")});
    DatabaseBrowser browser(BrowserMode::Group);
    ASSERT_TRUE(browser.reload());
    // Group mode leaves row 0 current but unselected; the selection is cleared here to make sure.
    browser.list()->clearSelection();
    click(browser.button(QStringLiteral("Удалить из базы")));
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("CopN")});

    click(browser.button(QStringLiteral("Выделить все")));
    // An empty answer from the chooser is a cancel: nothing moves and the browser stays open.
    chosenFile.clear();
    click(browser.button(QStringLiteral("Перенести в другую базу")));
    EXPECT_NE(browser.result(), QDialog::Accepted);
    EXPECT_EQ(namesOf("first"), std::vector<std::string>{"Анна"});

    // With everything selected, deleting empties the database and closes the browser.
    click(browser.button(QStringLiteral("Удалить из базы")));
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_TRUE(namesOf("first").empty());
}

TEST_F(DatabaseDialogsTest, SelectedCardsGoToANewDatabaseAndToASelectionFileAskedAgainWhenRefused)
{
    createDatabaseWith("first", {card("Анна", "01.01.1970", "Киев"), card("Борис", "02.02.1975", "Минск")});
    {
        // The block ends the first browser before the second one is built.
        DatabaseBrowser browser(BrowserMode::Group);
        ASSERT_TRUE(browser.reload());
        browser.list()->selectAll();
        ModalAnswerer answerer;
        answerer.answer("OK", typing(QStringLiteral("archive")));
        click(browser.button(QStringLiteral("Записать в новую базу")));
        EXPECT_TRUE(answerer.failures.empty());
        // The new database becomes current and holds both selected cards.
        EXPECT_EQ(programSettings().chartBaseFile, "archive");
        EXPECT_EQ(namesOf("archive"), (std::vector<std::string>{"Анна", "Борис"}));
    }
    // An existing `taken.vbu` makes the name "taken" refused.
    scratch_.writeFile("taken.vbu", "");
    DatabaseBrowser browser(BrowserMode::Group);
    ASSERT_TRUE(browser.reload());
    browser.list()->item(1)->setSelected(true);
    ModalAnswerer answerer;
    // Three answers are queued for one click, because each refusal asks again.
    answerer.answer("OK", typing(QStringLiteral("my list")));  // a blank: refused
    answerer.answer("OK", typing(QStringLiteral("taken")));    // the file exists
    answerer.answer("OK", typing(QStringLiteral("chosen")));
    click(browser.button(QStringLiteral("Записать в файл")));
    EXPECT_TRUE(answerer.failures.empty());
    ASSERT_EQ(answerer.boxes.size(), 3U);
    EXPECT_EQ(answerer.boxes[0].caption, uiText("VbB"));
    // The two warnings appear in the order of the refused inputs.
    EXPECT_EQ(warnings(), (std::vector<std::string>{uiText("SkF"), "Файл taken.vbu уже существует"}));
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    // name; date; time; zone (UT - local 0 h: "-0:0"); place; 0 deg north and east; male.
    EXPECT_EQ(scratch_.readFile("chosen.vbu"), "Борис; 02.02.1975; 12:00:00; -0:0; Минск; 0n00'; 0e00'; М; ;\n");
}

// ---- The list of databases ---------------------------------------------------------

TEST_F(DatabaseDialogsTest, TheListCreatesDescribesMakesCurrentAndDeletesDatabases)
{
    createDatabaseWith("beta", {card("Анна", "01.01.1970", "Киев")});
    createDatabaseWith("alpha", {});
    // Removing abasa leaves exactly beta and alpha, and the current database "alpha" is selected.
    std::filesystem::remove(scratch_.path() / "abasa.bod");
    std::filesystem::remove(scratch_.path() / "abasa.btr");
    DatabaseListDialog dialog;
    ASSERT_EQ(dialog.list()->count(), 2);
    EXPECT_EQ(dialog.windowTitle().toStdString(), uiText("DBasaL"));
    EXPECT_EQ(dialog.selectedBase(), "alpha");

    ModalAnswerer answerer;
    answerer.answer("OK", typing(QStringLiteral("gamma")));
    // "Новая" creates gamma, makes it current and selects it in the list.
    click(dialog.button(QStringLiteral("Новая")));
    EXPECT_TRUE(std::filesystem::exists(scratch_.path() / "gamma.bod"));
    EXPECT_EQ(programSettings().chartBaseFile, "gamma");
    ASSERT_EQ(dialog.list()->count(), 3);
    EXPECT_EQ(dialog.selectedBase(), "gamma");

    dialog.list()->setCurrentRow(1);
    answerer.answer("OK", typing(QStringLiteral("Клиенты")));
    click(dialog.button(QStringLiteral("Комментарий")));
    EXPECT_EQ(databaseDescription("beta"), "Клиенты");
    // "%-10.10s %-40.40s %4d": 6 blanks pad "beta", 33 pad the description,
    // 3 stand before the count.
    EXPECT_EQ(dialog.list()->item(1)->text().toStdString(),
              "beta" + std::string(6 + 1, ' ') + "Клиенты" + std::string(33 + 1 + 3, ' ') + "1");
    // The input for the description is captioned with the base name.
    EXPECT_EQ(answerer.boxes.back().caption, "beta");

    dialog.list()->setCurrentRow(1);
    click(dialog.button(QStringLiteral("Сделать текущей")));
    EXPECT_EQ(programSettings().chartBaseFile, "beta");
    EXPECT_EQ(dialog.selectedBase(), "beta");

    dialog.list()->setCurrentRow(0);
    // The first answer is no and keeps the files; the second is yes and deletes them.
    platform_.yesNoAnswers = {false, true};
    click(dialog.button(QStringLiteral("Удалить")));
    EXPECT_TRUE(std::filesystem::exists(scratch_.path() / "alpha.bod"));
    click(dialog.button(QStringLiteral("Удалить")));
    EXPECT_EQ(platform_.questions,
              (std::vector<std::string>(2, "Kelmar: Удалить базу данных alpha?")));
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "alpha.bod"));
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "alpha.btr"));
    EXPECT_EQ(dialog.list()->count(), 2);
    EXPECT_TRUE(answerer.failures.empty());
}

TEST_F(DatabaseDialogsTest, ADamagedDatabaseIsListedAndRepairedIntoANewOneWithItsReport)
{
    // Two kinds of damage: an index header that makes no sense (the database
    // does not open), and a first index page whose fill runs past the page
    // (opening works, reading the index would end the program).
    const auto damageHeader = [](const std::filesystem::path& index) {
        // The index file is overwritten entirely, so its header no longer makes sense.
        std::ofstream(index, std::ios::binary | std::ios::trunc) << "not an index";
    };
    const auto damagePage = [](const std::filesystem::path& index) {
        std::fstream file(index, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(2048);  // page 1: its freeBytes
        file.write("\xff\x7f", 2);
    };
    for (const auto& damage : {std::function<void(const std::filesystem::path&)>(damageHeader),
                               std::function<void(const std::filesystem::path&)>(damagePage)}) {
        for (const char* name : {"people", "people_r"}) {
            std::filesystem::remove(scratch_.path() / (std::string(name) + ".bod"));
            std::filesystem::remove(scratch_.path() / (std::string(name) + ".btr"));
        }
        createDatabaseWith("people", {card("Анна", "01.01.1970", "Киев"), card("Борис", "02.02.1980", "Орёл")});
        damage(scratch_.path() / "people.btr");
        platform_.messages.clear();

        DatabaseListDialog dialog;
        // The damaged database is still listed instead of being skipped.
        ASSERT_EQ(dialog.list()->count(), 2);  // abasa and the damaged one
        EXPECT_EQ(dialog.selectedBase(), "people");
        const std::string line = dialog.list()->currentItem()->text().toStdString();
        EXPECT_NE(line.find(kDamagedDatabaseDescription), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with(" 2")) << line;  // the two charts its data file holds

        // The repair copies the cards into `people_r` and reports the result in one information
        // message.
        click(dialog.button(QStringLiteral("Восстановить")));
        ASSERT_EQ(platform_.messages.size(), 1U);
        const std::string& report = platform_.messages[0].text;
        EXPECT_EQ(platform_.messages[0].kind, MessageKind::Information);
        EXPECT_EQ(report.rfind("Из базы данных people перенесено карточек: ", 0), 0U) << report;
        EXPECT_NE(report.find("в новую базу данных people_r"), std::string::npos) << report;
        EXPECT_NE(report.find("Текущая база данных теперь people_r"), std::string::npos) << report;
        // The damaged one was current: the repaired one takes its place.
        EXPECT_EQ(programSettings().chartBaseFile, "people_r");
        ASSERT_EQ(dialog.list()->count(), 3);
        EXPECT_EQ(dialog.selectedBase(), "people_r");
        // `people_r` is now current, so the list read here is the repaired one.
        const auto list = loadChartList(0);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 2U);
        EXPECT_NE((*list)[0].line.find("Анна"), std::string::npos);
    }
}

// ---- The commands of the frame -------------------------------------------------------

TEST_F(DatabaseDialogsTest, EachDatabaseCommandOfTheFrameOpensItsDialog)
{
    struct Case {
        int id;
        const char* dialogKey;
        const char* button;
    };
    const Case cases[] = {
        {kOpenDatabaseCommand, kDatabaseBrowserKey, "Close"},
        {kViewDatabaseCommand, kDatabaseBrowserKey, "Close"},
        {kDatabaseListCommand, kDatabaseListKey, "Close"},
        {kCreateDatabaseCommand, "CreatBD", "Cancel"},
    };
    MainWindow frame;
    for (const Case& command : cases) {
        SCOPED_TRACE(command.id);
        EXPECT_TRUE(isCommandAvailable(command.id));
        std::string openedKey;
        ModalAnswerer answerer;
        answerer.answer(command.button,
                        [&openedKey] { openedKey = QApplication::activeModalWidget()->objectName().toStdString(); });
        EXPECT_TRUE(frame.runCommand(command.id));
        EXPECT_EQ(openedKey, command.dialogKey);
        EXPECT_TRUE(answerer.failures.empty());
    }
}

TEST_F(DatabaseDialogsTest, ChoosingAFileMakesItsDatabaseCurrentAndTheDirectoryBecomesDirbasa)
{
    createDatabaseWith("chosen", {card("Анна", "01.01.1970", "Киев")});
    makeDatabaseCurrent("abasa");
    MainWindow frame;

    chosenFile.clear();  // cancelled: nothing changes
    // A cancelled choice still counts as a handled command, but the current database stays
    // "abasa".
    EXPECT_TRUE(frame.runCommand(kChooseDatabaseFileCommand));
    EXPECT_EQ(programSettings().chartBaseFile, "abasa");

    chosenFile = (scratch_.path() / "chosen.bod").string();
    std::string title;
    ModalAnswerer answerer;
    answerer.answer("Close", [&title] { title = QApplication::activeModalWidget()->windowTitle().toStdString(); });
    EXPECT_TRUE(frame.runCommand(kChooseDatabaseFileCommand));
    EXPECT_EQ(programSettings().chartBaseFile, "chosen");
    EXPECT_EQ(title, "База данных chosen: ");
    ASSERT_EQ(fileRequests.size(), 2U);
    EXPECT_EQ(fileRequests[1].filter, kDatabaseFileFilter);
    // DIRBASA is not set yet, so the dialog starts in the working directory.
    EXPECT_EQ(fileRequests[1].directory, std::filesystem::current_path().string());

    chosenFile = "/srv/kelmar/bases";
    EXPECT_TRUE(frame.runCommand(kChooseDatabaseDirectoryCommand));
    EXPECT_EQ(fileRequests.back().kind, FileChoiceKind::Directory);
    // The chosen directory is stored with a trailing slash.
    EXPECT_EQ(programSettings().chartBaseDirectory, "/srv/kelmar/bases/");
    // A database elsewhere keeps its directory in BASA.
    chosenFile = "/srv/kelmar/bases/other.bod";
    EXPECT_TRUE(chooseCurrentDatabase(nullptr));
    // The next choice starts in the new DIRBASA.
    EXPECT_EQ(fileRequests.back().directory, "/srv/kelmar/bases/");
    // A database outside the working directory is named by its full path without the extension.
    EXPECT_EQ(programSettings().chartBaseFile, "/srv/kelmar/bases/other");
    EXPECT_TRUE(answerer.failures.empty());
}

TEST_F(DatabaseDialogsTest, ImportsReadTheChosenFileInTheFormatOfTheirCommand)
{
    struct Case {
        int id;
        const char* fileName;
        const char* content;
        const char* filter;
        std::vector<std::pair<int, std::string>> fields;
    };
    const Case cases[] = {
        {kImportSelectionCommand, "small.vbu",
         "Иванов; 01.02.1990; 10:30:00; +3:0; Москва; 55n45'; 37e37'; М; ;\n"
         "Смит; 02.03.1991; 08:00:00; -5:0; Бостон; 42n21'; 71w04'; Ж; ;\n",
         "Выборки Kelmar(*.vbu);;Все файлы (*.*)",
         // The items keep the blank after each ';'; +3:0 is UT - local = -3 h.
         {{2, "Иванов"}, {3, " 01.02.1990"}, {4, " 10:30:00"}, {5, "55.45"}, {6, "37.37"},
          {7, "Москва"}, {8, "-3.000"}, {16, "0"}}},
        {kImportVexCommand, "old.zbs", "Смит; 02.03.1991; 08:00:00; -5:0; Бостон; 42n21'; 71w04'; Ж; ;\n",
         "База Vex(*.zbs)", {{2, "Смит"}, {6, "-71.04"}, {8, "5.000"}, {16, "1"}}},
        // JD 2451545.5 is 2 January 2000 0h; a zone of -0.125 days is -3 h.
        {kImportKelmar8Command, "old.uwd",
         "[Card1]\nName=Петров\nLocName=Киев\nZone=-0,125\nJDate=2451545.5\nLatitude=50.5\nLongitude=30.5\n",
         "База Kelmar-8(*.uwd)",
         {{2, "Петров"}, {3, "02.01.2000"}, {4, "00:00:00"}, {5, "50.30"}, {6, "30.30"}, {7, "Киев"}, {8, "-3.00"}}},
    };
    MainWindow frame;
    for (const Case& import : cases) {
        SCOPED_TRACE(import.fileName);
        for (const char* file : {"target.bod", "target.btr"}) {
            std::filesystem::remove(scratch_.path() / file);
        }
        createDatabaseWith("target", {});
        scratch_.writeFile(import.fileName, import.content);
        chosenFile = (scratch_.path() / import.fileName).string();
        fileRequests.clear();
        // The command runs through the frame and gets its file from the fixture's chooser.
        EXPECT_TRUE(frame.runCommand(import.id));
        ASSERT_EQ(fileRequests.size(), 1U);
        EXPECT_EQ(fileRequests[0].filter, import.filter);
        const std::vector<CardFields> cards = cardsOf("target");
        ASSERT_FALSE(cards.empty());
        for (const auto& [field, value] : import.fields) {
            EXPECT_EQ(cards[0][field], value) << "field " << field;
        }
    }
    EXPECT_TRUE(warnings().empty());

    chosenFile = (scratch_.path() / "missing.vbu").string();
    // A file that does not exist makes the import fail with a warning that names the file.
    EXPECT_FALSE(importChosenCardFile(kImportSelectionCommand, nullptr));
    EXPECT_EQ(warnings(), std::vector<std::string>{"Не открывается файл " + chosenFile});

    // The town and settings reference takes no imported charts: refused
    // before a file is even asked for.
    makeDatabaseCurrent("abasa");
    fileRequests.clear();
    chosenFile = (scratch_.path() / "small.vbu").string();
    EXPECT_FALSE(importChosenCardFile(kImportSelectionCommand, nullptr));
    EXPECT_TRUE(fileRequests.empty());
    // Warnings are not cleared in between, so this count includes the earlier warning as well as
    // the refusal.
    EXPECT_EQ(warnings().size(), 2U);
    EXPECT_TRUE(loadChartList(0)->empty());
}

// ---- The chart entry dialog's choice ---------------------------------------------------

TEST_F(DatabaseDialogsTest, TheEntryDialogGetsTheChosenCardAndNothingOnCancel)
{
    createDatabaseWith("people", {card("Анна", "01.01.1970", "Киев"), card("Борис", "02.02.1975", "Минск")});
    ModalAnswerer answerer;
    answerer.answer("Выбрать", [] {
        auto* browser = qobject_cast<DatabaseBrowser*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        // The answerer makes row 1 current before pressing "Выбрать".
        browser->list()->setCurrentRow(1);
    });
    const auto chosen = chooseChartCard(nullptr);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ((*chosen)[kCardNameField], "Борис");
    EXPECT_EQ((*chosen)[kCardKeyField], ".000002");
    // The database is closed again once the choice returns.
    EXPECT_EQ(databaseMode(), DatabaseMode::Closed);

    answerer.answer("Cancel");
    EXPECT_FALSE(chooseChartCard(nullptr).has_value());

    // "nowhere" has no files, so the reload fails and the browser never appears.
    makeDatabaseCurrent("nowhere");
    EXPECT_FALSE(chooseChartCard(nullptr).has_value());
    EXPECT_EQ(warnings(), std::vector<std::string>{"Не открывается база данных nowhere"});
    EXPECT_TRUE(answerer.failures.empty());
}

}  // namespace
}  // namespace kelm
