#pragma once
// The product's name and version: the caption of the program's questions and
// information boxes, the frame's title, the name of the single-instance lock,
// and the version the build and the installed package carry (CMakeLists.txt
// reads kProductVersion from here, so the version is written once).

namespace kelm {

inline constexpr const char* kProductName = "Kelmar";
inline constexpr const char* kProductVersion = "9.50";

}  // namespace kelm
