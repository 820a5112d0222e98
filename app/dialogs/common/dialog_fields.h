#pragma once
// Reading the numbers the user types into the fields of a dialog. A field
// that does not hold what it must gets a warning that names it, and the
// dialog stays open with nothing computed or stored.

#include <optional>
#include <string>
#include <string_view>

namespace kelm {

// The number of a field's text: the whole text (blanks around it allowed, a
// leading '+' allowed, ',' read as '.') must be one finite number. None otherwise.
std::optional<double> parseFieldNumber(std::string_view text);

// What a numeric field must hold.
struct NumberFieldRule {
    std::string_view caption;   // the field's caption, named in the warnings
    double minimum = 0.0;
    double maximum = 0.0;
    bool wholeNumber = false;   // only integers
    double emptyValue = 0.0;    // the value of an empty field
    bool required = false;      // an empty field is no number
};

enum class FieldProblem { None, NotNumber, OutOfRange };

struct FieldReading {
    std::optional<double> value;  // none with a problem
    FieldProblem problem = FieldProblem::None;
};

// The field's number under the rule, without any message.
FieldReading readNumberField(std::string_view text, const NumberFieldRule& rule);

// The field's number, or none after a warning: "NoNum" (not a number, or not
// a whole number where one is wanted) or "OutRng" (outside the rule's range)
// with the caption and the text.
std::optional<double> checkNumberField(std::string_view text, const NumberFieldRule& rule);

}  // namespace kelm
