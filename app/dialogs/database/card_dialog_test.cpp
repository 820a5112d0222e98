// The card dialog "Карточка из базы данных" on its own: what its form turns
// into a card, and what it refuses.

#include "app/dialogs/database/card_dialog.h"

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

    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }
};

TEST_F(CardDialogTest, ALongitudeBeyond180EastIsStoredAsTheSamePlaceWest)
{
    struct Case {
        const char* typed;   // degrees.minutes
        const char* stored;  // the card's field 6
    };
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
    EXPECT_TRUE(warnings().empty());
}

}  // namespace
}  // namespace kelm
