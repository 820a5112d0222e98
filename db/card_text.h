#pragma once
// Text of cards: cards hold cp866 bytes on disk; the program shows and takes
// UTF-8. Searches and town names compare texts folded to upper case.

#include <string>
#include <string_view>

namespace kelm {

// Card bytes (cp866) to UTF-8 and back.
std::string cardTextToUtf8(std::string_view oem);
std::string utf8ToCardText(std::string_view utf8);

// UTF-8 text with Latin a-z and Cyrillic а-я raised to upper case; nothing
// else changes (ё stays as it is), as the searches of the system fold text.
std::string foldToUpper(std::string_view utf8);

// A coordinate in decimal degrees as a card field: the degrees.minutes
// notation "%.2f" rounded to whole minutes, so that the minutes never reach 60
// (55.75222 gives "55.45", -0.004 gives "0.00").
std::string coordinateFieldText(double decimalDegrees);

// Piece `index` (from 0) of a card field split at the separator (the date
// "16.05.1945" at '.', the time at ':'); "" when the field has no such piece.
std::string_view cardFieldPiece(std::string_view text, char separator, int index);

}  // namespace kelm
