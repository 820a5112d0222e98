#pragma once
// Cards written out in the tests of the chart database operations.

#include <initializer_list>
#include <string>
#include <utility>

#include "db/card_database.h"

namespace kelm {

// A card from (field number, text) pairs; the other fields are empty.
inline CardFields cardOf(std::initializer_list<std::pair<int, std::string>> fields)
{
    CardFields card{};
    for (const auto& [number, text] : fields) {
        card[number] = text;
    }
    return card;
}

}  // namespace kelm
