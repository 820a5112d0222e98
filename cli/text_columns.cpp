/*
 * Tables and padding for kelmcli's plain-text columns. The lookups return "" for numbers out of
 * range, and padRight counts UTF-8 characters, not bytes.
 */
#include "cli/text_columns.h"

#include "astro/bodies.h"
#include "platform/codepage.h"

namespace kelm::cli {
namespace {

constexpr const char* kSignAbbreviations[12] = {"Овн", "Тел", "Блз", "Рак", "Льв", "Дев",
                                                "Вес", "Скп", "Стр", "Коз", "Вдл", "Рыб"};

// Entry 0 is empty, so a point number indexes the table directly.
constexpr const char* kPointNames[kPointCount] = {
    "",           "Солнце",     "Луна",       "Меркурий",   "Венера",      "Марс",
    "Юпитер",     "Сатурн",     "Уран",       "Нептун",     "Плутон",      "Сев. узел",
    "Селена",     "Хирон",      "Прозерпина", "Лилит",      "Юж. узел",    "Куспид 1",
    "Куспид 2",   "Куспид 3",   "Куспид 4",   "Куспид 5",   "Куспид 6",    "Куспид 7",
    "Куспид 8",   "Куспид 9",   "Куспид 10",  "Куспид 11",  "Куспид 12",   "Вертекс",
    "Парс Фортуны", "Второй жребий"};

}  // namespace

const char* pointName(int point)
{
    return point >= 1 && point < kPointCount ? kPointNames[point] : "";
}

const char* signAbbreviation(int sign) { return sign >= 0 && sign < 12 ? kSignAbbreviations[sign] : ""; }

std::string padRight(const std::string& text, std::size_t width)
{
    // E.g. at width 6, "Луна" (8 bytes, 4 characters) gets two blanks; a text of 6 or more
    // characters gets a single blank.
    const std::size_t length = utf8Length(text);
    return length >= width ? text + " " : text + std::string(width - length, ' ');
}

}  // namespace kelm::cli
