#pragma once
// The way back from a damaged card database: a new database built from every
// card its data file still holds. The damaged files stay as they are, so
// nothing is lost that a later, better repair could still find.

#include <string>
#include <vector>

namespace kelm {

struct DatabaseRepair {
    bool done = false;                  // the new database was written
    std::string newName;                // its base name
    int saved = 0;                      // cards written into it
    std::vector<std::string> problems;  // what was lost or could not be done, one line each
};

// The base name a repair of the database writes to when none is given: the
// name with "_r", or "_r2", "_r3", ... when that database exists already.
std::string repairedDatabaseName(const std::string& name);

// Reads every card of "<name>.bod" without its index (readDataFileCards) and
// writes them into the new database newName (repairedDatabaseName when
// empty), which must not exist yet; the notes "<name>.btt" are copied beside
// it. A second card under a key already written is reported and left out.
// Needs no database open; leaves none open.
DatabaseRepair repairDatabase(const std::string& name, const std::string& newName = {});

// The report of a repair for the user: what was saved where and what was lost.
std::string repairReport(const std::string& name, const DatabaseRepair& repair);

}  // namespace kelm
