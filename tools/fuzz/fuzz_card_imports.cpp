// Card files come from other programs and from hand editing, in cp1251 or
// UTF-8. Besides surviving any input, every card the line reader accepts
// must write a line that reads back to the same card, and replacing a card's
// notes must give exactly the new notes back, whatever the notes file held.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "astro/angles.h"
#include "db/card_imports.h"
#include "db/chart_cards.h"
#include "platform/blanks.h"
#include "platform/codepage.h"

namespace {

std::string_view trimmedLine(std::string_view text) { return kelm::trimmed(text, " \t\r"); }

// The text as a line item: trimmed, carriage returns as blanks.
std::string asItem(std::string_view text)
{
    std::string item(trimmedLine(text));
    std::replace(item.begin(), item.end(), '\r', ' ');
    return item;
}

// Decimal degrees of a degrees.minutes field.
double decimalDegrees(const std::string& field)
{
    return kelm::toDecimalDegrees(kelm::cardNumber(field));
}

bool samePlace(double a, double b)
{
    const double difference = std::fmod(std::fabs(a - b), 360.0);
    return std::min(difference, 360.0 - difference) <= 1.0 / 60.0 + 1e-9;
}

void checkLineRoundTrip(const kelm::CardFields& card)
{
    std::string line = kelm::cardLine(card);
    line.pop_back();  // '\n'
    const kelm::CardReading again = kelm::cardFromLine(line);
    if (!again.card) {
        std::abort();
    }
    const kelm::CardFields& back = *again.card;
    for (const int field : {2, 3, 4, 7}) {
        if (asItem(back[field]) != asItem(card[field])) {
            std::abort();
        }
    }
    if (back[16] != card[16] ||
        std::fabs(decimalDegrees(back[5]) - decimalDegrees(card[5])) > 1.0 / 60.0 + 1e-9 ||
        !samePlace(decimalDegrees(back[6]), decimalDegrees(card[6])) ||
        std::fabs(kelm::cardNumber(back[8]) - kelm::cardNumber(card[8])) > 1.0 / 60.0 + 1e-9) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text =
        kelm::ansiFileTextToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

    const kelm::CardFileReading lines = kelm::readLineCards(text);
    for (const kelm::CardFields& card : lines.cards) {
        checkLineRoundTrip(card);
    }

    const kelm::CardFileReading sections = kelm::readSectionCards(text);
    for (const kelm::CardFields& card : sections.cards) {
        if (card[3].empty() || !kelm::isValidUtf8(card[2])) {
            std::abort();
        }
    }

    const std::string notes = kelm::withCardNotes(text, ".000001", "x\n");
    if (kelm::cardNotes(notes, ".000001") != "x\n") {
        std::abort();
    }
    return 0;
}
