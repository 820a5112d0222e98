#pragma once
// Numbers in the text of files and fields, read and written the same way
// whatever C locale the process runs in (a GUI toolkit may have set one whose
// decimal point is a comma).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelm {

// C's atol: optional white space, optional sign, decimal digits up to the
// first other character; 0 when there are none. The value saturates instead
// of overflowing.
std::int64_t readInteger(std::string_view text);

// C's strtod in the "C" locale: optional white space and sign, then a decimal
// or hexadecimal number, "inf" or "nan"; 0.0 when there is no number. None
// for a number no double can hold usefully (infinite, NaN, out of range).
std::optional<double> readReal(std::string_view text);

// "%.*f" in the "C" locale; negative zero is written as zero.
std::string fixedText(double value, int decimals);

}  // namespace kelm
