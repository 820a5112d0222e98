/*
 * Consumes command-line words. takeOption and takeFlag remove a named option, with its value,
 * wherever it appears; takeLeadingWord removes a positional word from the front; expectNoneLeft,
 * called once everything known is taken, rejects what remains. The parse helpers turn option
 * values into numbers or moments and throw UsageError naming the option.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "astro/calendar.h"

namespace kelm::cli {

std::optional<std::string> Arguments::takeOption(const std::string& name)
{
    const auto found = std::find(words_.begin(), words_.end(), name);
    if (found == words_.end()) {
        return std::nullopt;
    }
    // A name as the last word has no value to take.
    if (std::next(found) == words_.end()) {
        throw UsageError(name + " needs a value");
    }
    std::string value = *std::next(found);
    // The name and its value go together; only the first occurrence is taken.
    words_.erase(found, std::next(found, 2));
    return value;
}

bool Arguments::takeFlag(const std::string& name)
{
    const auto found = std::find(words_.begin(), words_.end(), name);
    if (found == words_.end()) {
        return false;
    }
    words_.erase(found);
    return true;
}

std::optional<std::string> Arguments::takeLeadingWord()
{
    // A word starting with -- is an option, left for takeOption or takeFlag.
    if (words_.empty() || words_.front().starts_with("--")) {
        return std::nullopt;
    }
    std::string word = words_.front();
    words_.erase(words_.begin());
    return word;
}

void Arguments::expectNoneLeft() const
{
    if (!words_.empty()) {
        throw UsageError("unknown argument " + words_.front());
    }
}

double parseNumber(const std::string& option, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Rejects empty text, trailing characters such as '12abc', out-of-range values, and the
    // infinities or NaN that strtod accepts.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE ||
        !std::isfinite(value)) {
        throw UsageError(option + ": not a number: '" + text + "'");
    }
    return value;
}

int parseInteger(const std::string& option, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE ||
        value < -1'000'000'000L || value > 1'000'000'000L) {
        throw UsageError(option + ": not a whole number: '" + text + "'");
    }
    return static_cast<int>(value);
}

double readGivenMoment(const std::string& option, const std::string& text, bool noonIfNoTime)
{
    const GivenMoment moment = readGivenDateTime(text, noonIfNoTime);
    if (!moment.problem.empty()) {
        throw UsageError(option + ": " + moment.problem);
    }
    return moment.localJd;
}

}  // namespace kelm::cli
