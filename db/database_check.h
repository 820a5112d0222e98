#pragma once
// A full structural check of a card database, read straight from its files
// and independent of the code that maintains them: the index tree (key order
// across all pages, page fill, equal leaf depth, every page reached exactly
// once) and the data file (used fields, record and field lengths, every
// indexed card present in its block, no record that the index does not know).

#include <string>
#include <vector>

namespace kelm {

// The problems found in the database "<name>.btr" + "<name>.bod", one line
// each; empty when the database is sound. Reads the files as they are on
// disk, so call it while the database is closed. Never changes anything and
// never shows a message.
std::vector<std::string> checkDatabase(const std::string& name);

}  // namespace kelm
