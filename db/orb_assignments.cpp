/*
 * Maps chart kinds to orb file names kept in the card kOrbAssignmentCard of the town database, in
 * the item numbered 100 plus the kind. Each function opens that database itself, reads or writes
 * the card, and closes it before returning. They differ in how they treat a database that is
 * already open, and in whether item texts go through orbFileName.
 */
#include "db/orb_assignments.h"

#include "chart/orb_set.h"
#include "config/ui_texts.h"
#include "db/card_database.h"
#include "db/card_text.h"
#include "db/towns.h"
#include "platform/blanks.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// The item of the kind in the card, none for a kind the card has no item for.
int assignmentItem(int chartKind)
{
    // Kind 2 gives item 102 and kind 101 gives item 201. A kind below 1, or one whose item would
    // lie past the last field of a card, gives -1, which every caller takes as a kind without an
    // item.
    const int item = kOrbAssignmentItemBase + chartKind;
    return chartKind < 1 || item >= kCardFieldCount ? -1 : item;
}

}  // namespace

std::string orbFileForKind(int chartKind)
{
    const std::string standard = orbFileName("");
    const int item = assignmentItem(chartKind);
    if (item < 0) {
        return standard;
    }
    // This is checked before anything is opened, because opening abasa would replace the open
    // database; the standard name is returned and only the journal records why.
    if (databaseMode() != DatabaseMode::Closed) {
        journal("orb file of chart kind %d: a database is open, %s used", chartKind, standard.c_str());
        return standard;
    }
    if (openDatabase(kTownDatabase, DatabaseMode::Read) != 0) {
        uiWarning("Noab");
        return standard;
    }
    CardFields card;
    const bool found = readCard(kOrbAssignmentCard, card);
    // The database is closed right after the read and before any conversion, so no path below can
    // leave abasa open.
    closeDatabase();
    // An item of blanks only trims to empty and falls back to the standard name; other text goes
    // through orbFileName, as the test shows with "syn" becoming "syn.ao".
    const std::string assigned = found ? std::string(trimmed(cardTextToUtf8(card[item]))) : std::string();
    return assigned.empty() ? standard : orbFileName(assigned);
}

int assignOrbFile(int chartKind, const std::string& name)
{
    const int item = assignmentItem(chartKind);
    if (item < 0) {
        return -1;
    }
    // This is taken before the open because openDatabase warns by itself when another database is
    // open, so Noab is shown only when nothing was open.
    const bool anotherOpen = databaseMode() != DatabaseMode::Closed;
    if (openDatabase(kTownDatabase, DatabaseMode::Write) != 0) {
        if (!anotherOpen) {  // openDatabase itself has said 2OpBd
            uiWarning("Noab");
        }
        return -1;
    }
    CardFields card;
    // A missing card is started empty with its key in field 1, so the first assignment creates the
    // card.
    if (!readCard(kOrbAssignmentCard, card)) {
        card = CardFields{};
        card[1] = kOrbAssignmentCard;
    }
    // A blank name stores an empty item; any other name is stored already passed through
    // orbFileName.
    card[static_cast<std::size_t>(item)] =
        trimmed(name).empty() ? std::string() : utf8ToCardText(orbFileName(trimmed(name)));
    const int written = writeCard(kOrbAssignmentCard, card);
    // The database is closed whatever writeCard returned.
    closeDatabase();
    return written == 0 ? 0 : -1;
}

std::optional<std::map<int, std::string>> readOrbAssignments(const std::vector<int>& chartKinds)
{
    const bool anotherOpen = databaseMode() != DatabaseMode::Closed;
    if (openDatabase(kTownDatabase, DatabaseMode::Read) != 0) {
        if (!anotherOpen) {  // else openDatabase has said 2OpBd
            uiWarning("Noab");
        }
        return std::nullopt;
    }
    CardFields card;
    const bool found = readCard(kOrbAssignmentCard, card);
    closeDatabase();
    std::map<int, std::string> assigned;
    // Every requested kind gets an entry, which is empty for a kind without an item or when the
    // card is missing. Texts are returned as stored, not passed through orbFileName, and a
    // repeated kind folds into one map key.
    for (const int kind : chartKinds) {
        const int item = assignmentItem(kind);
        assigned[kind] = found && item >= 0 ? std::string(trimmed(cardTextToUtf8(card[item]))) : std::string();
    }
    return assigned;
}

}  // namespace kelm
