/*
 * Converts card text between the cp866 bytes stored on disk and UTF-8, and builds or splits card
 * field text. The upper-case fold works directly on UTF-8 bytes, so it needs no conversion.
 * Coordinates are rounded to whole minutes, and then split into degrees and minutes from that one
 * integer.
 */
#include "db/card_text.h"

#include <cmath>
#include <cstdio>

#include "platform/codepage.h"

namespace kelm {

std::string cardTextToUtf8(std::string_view oem) { return oemToUtf8(oem); }

std::string utf8ToCardText(std::string_view utf8) { return utf8ToOem(utf8); }

std::string foldToUpper(std::string_view utf8)
{
    std::string folded(utf8);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'a' && byte <= 'z') {
            folded[i] = static_cast<char>(byte - 32);
            continue;
        }
        if (i + 1 >= folded.size()) {
            continue;
        }
        const auto next = static_cast<unsigned char>(folded[i + 1]);
        // а..п are D0 B0..D0 BF, their capitals D0 90..D0 9F;
        // р..я are D1 80..D1 8F, their capitals D0 A0..D0 AF.
        if (byte == 0xD0 && next >= 0xB0 && next <= 0xBF) {
            folded[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        } else if (byte == 0xD1 && next >= 0x80 && next <= 0x8F) {
            // Letters р..я move to lead byte D0, and their second byte rises by 0x20; for example
            // р (D1 80) becomes Р (D0 A0).
            folded[i] = static_cast<char>(0xD0);
            folded[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        } else if (byte >= 0xC0) {
            ++i;  // the lead byte of another character: skip its continuation
        }
    }
    return folded;
}

std::string coordinateFieldText(double decimalDegrees)
{
    // Rounding the total minutes before the split lets a carry reach the degrees; 59.99999 gives
    // 3599.9994, which rounds to 3600 and prints as 60.00.
    const long long totalMinutes = std::llround(std::fabs(decimalDegrees) * 60.0);
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%02lld",
                  decimalDegrees < 0.0 && totalMinutes != 0 ? "-" : "", totalMinutes / 60,
                  totalMinutes % 60);
    return text;
}

std::string_view cardFieldPiece(std::string_view text, char separator, int index)
{
    // Each pass drops one piece and its separator; the final piece runs to the end of the text,
    // because find returns npos there.
    for (int i = 0; i < index; ++i) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) {
            return {};
        }
        text.remove_prefix(at + 1);
    }
    return text.substr(0, text.find(separator));
}

}  // namespace kelm
