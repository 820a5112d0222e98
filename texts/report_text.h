#pragma once
// The pieces of text the interpretation reports share: heading lines and the
// names of bodies, cusps, signs and aspects from the UI text lists.

#include <string>
#include <string_view>

namespace kelm {

// A heading line: the formatted text with one blank in front of it, so that
// headings stand out from the catalog texts.
void printHeading(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Item `index` (from 0) of the UI text list; "" when the list is shorter.
std::string uiListEntry(std::string_view key, int index);

// The name of an object in the nominative: bodies 1..16 and the cusps of
// houses 1..12 as objects 17..28 (the list P-H, which holds the cusps under
// 16..27, and the South Node from PLAN).
std::string objectName(int object);

// The name of an object in the instrumental case ("с Марсом"): list PLANd.
std::string objectNameWith(int object);

// The sign (1..12) in the prepositional case with its leading blank
// (" Овне"), for "в%s": list ZODp.
std::string signInPrepositional(int sign);

// An aspect angle as the reports name it after "в": "соединении",
// "секстиле", "квадрате", "тригоне", "оппозиции"; another angle as "%.1f".
std::string aspectWord(double angle);

}  // namespace kelm
