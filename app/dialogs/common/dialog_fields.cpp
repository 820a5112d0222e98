/*
 * Turns the text of a field into a number in three layers. parseFieldNumber tidies the text and
 * accepts only one complete, finite number. readNumberField applies a NumberFieldRule's empty,
 * whole-number and range checks without any side effect. checkNumberField adds the NoNum or OutRng
 * warning, filled with the caption, the rule's bounds and the trimmed text the user typed.
 */
#include "app/dialogs/common/dialog_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "config/ui_texts.h"
#include "db/chart_cards.h"
#include "platform/blanks.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// %g prints a bound in its short form, so the range -24 to 24 shows as "-24..24" in the OutRng
// text.
std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::optional<double> parseFieldNumber(std::string_view text)
{
    std::string number(trimmed(text));
    // std::from_chars rejects a leading '+', so one is removed here. A second sign, as in "+-5",
    // stays and makes the parse fail.
    if (!number.empty() && number.front() == '+') {
        number.erase(0, 1);
    }
    // A decimal comma is accepted: "50,00" becomes "50.00" and reads as 50.
    for (char& c : number) {
        if (c == ',') {
            c = '.';
        }
    }
    if (number.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = number.data() + number.size();
    // The whole text must be consumed. "50 N" stops at the blank and is refused, and "inf" or
    // "nan", which from_chars does parse, fail the isfinite test.
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

FieldReading readNumberField(std::string_view text, const NumberFieldRule& rule)
{
    // An empty required field gives NotNumber, the same NoNum warning as text that is not a
    // number. An optional empty field takes emptyValue, which skips the range check.
    if (trimmed(text).empty()) {
        if (rule.required) {
            return {std::nullopt, FieldProblem::NotNumber};
        }
        return {rule.emptyValue, FieldProblem::None};
    }
    const std::optional<double> value = parseFieldNumber(text);
    // For a whole-number rule, 1.5 differs from trunc(1.5) == 1 and is refused as NotNumber rather
    // than rounded.
    if (!value || (rule.wholeNumber && *value != std::trunc(*value))) {
        return {std::nullopt, FieldProblem::NotNumber};
    }
    // Both bounds are inclusive: with the range -90..90, 90 passes and 91 gives OutRng.
    if (*value < rule.minimum || *value > rule.maximum) {
        return {std::nullopt, FieldProblem::OutOfRange};
    }
    return {value, FieldProblem::None};
}

std::optional<double> checkNumberField(std::string_view text, const NumberFieldRule& rule)
{
    const FieldReading reading = readNumberField(text, rule);
    // The warning shows the trimmed text, so blanks the user typed around a value do not appear in
    // it.
    const std::string shown(trimmed(text));
    switch (reading.problem) {
    case FieldProblem::None:
        break;
    case FieldProblem::NotNumber:
        showWarning(fillUiText(uiText("NoNum"), {std::string(rule.caption), shown}));
        break;
    case FieldProblem::OutOfRange:
        showWarning(fillUiText(uiText("OutRng"), {std::string(rule.caption), numberText(rule.minimum),
                                                  numberText(rule.maximum), shown}));
        break;
    }
    return reading.value;
}

}  // namespace kelm
