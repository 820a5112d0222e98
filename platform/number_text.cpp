/*
 * Reads integers and reals from text as leniently as C's number readers and prints fixed-point
 * numbers. Leading white space and one sign are handled by hand before the digits.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kelm {
namespace {

// The white space that C's number readers skip before a number.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t afterSpaces(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    return i;
}

}  // namespace

std::int64_t readInteger(std::string_view text)
{
    std::size_t i = afterSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Digits are added only while value is below kLimit, so value * 10 + 9 stays within int64.
    // Later digits are consumed and dropped, and text without digits gives 0.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < kLimit) {
            value = value * 10 + (text[i] - '0');
        }
    }
    return negative ? -value : value;
}

std::optional<double> readReal(std::string_view text)
{
    std::size_t i = afterSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars accepts a '-' of its own, so without this check "--5" would read as -5 and be
    // negated to 5.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        return 0.0;  // a second sign: no number
    }
    auto format = std::chars_format::general;
    // from_chars in hex format wants the digits without the "0x", so the prefix is stepped over
    // here.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        format = std::chars_format::hex;
        i += 2;
    }
    double value = 0.0;
    const char* begin = text.data() + i;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value, format);
    if (error == std::errc::invalid_argument) {
        return 0.0;  // "0x" without hexadecimal digits reads as its "0" too
    }
    // isfinite rejects the "inf" and "nan" that from_chars also reads.
    if (error == std::errc::result_out_of_range || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string fixedText(double value, int decimals)
{
    // Large enough for the longest finite double in fixed notation.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value + 0.0, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

}  // namespace kelm
