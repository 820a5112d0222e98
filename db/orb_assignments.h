#pragma once
// Which orb file each chart kind uses: item 100 + kind of the card "C.1" in the
// fixed database "abasa". An empty or missing item means the orb file of the
// ORBFILE setting.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelm {

inline constexpr const char* kOrbAssignmentCard = "C.1";
inline constexpr int kOrbAssignmentItemBase = 100;
// Slots of the card that serve a purpose rather than a chart kind: the
// aspects the interpretation reports read, and those of the synastry report.
inline constexpr int kInterpretationOrbSlot = 2;
inline constexpr int kSynastryOrbSlot = 4;

// The orb file of a chart kind, or the ORBFILE setting when the item is empty,
// the card or the item does not exist, or abasa cannot be opened (warning
// Noab). abasa is opened read-only and closed again. When some database is
// already open, abasa is not opened (only one database can be open, and
// closing the user's would lose its place): the ORBFILE setting is used and
// the journal says so.
std::string orbFileForKind(int chartKind);

// Assigns the orb file to the chart kind (an empty name clears the item: the
// kind then follows ORBFILE); abasa is opened for writing and closed again.
// 0; -1 for a kind without an item, when abasa cannot be opened (warning
// Noab; warning 2OpBd when another database is open) or the card cannot be
// written.
int assignOrbFile(int chartKind, const std::string& name);

// The orb files assigned to the chart kinds, as the card holds them (an empty
// text where none is assigned), abasa opened read-only and closed again. None
// when abasa cannot be opened (warning Noab; 2OpBd when another database is
// open).
std::optional<std::map<int, std::string>> readOrbAssignments(const std::vector<int>& chartKinds);

}  // namespace kelm
