#pragma once
// A small reader of command-line options shared by the kelmcli commands.
// A bad argument is reported as UsageError with a one-line message naming it;
// main turns it into exit status 2.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelm::cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Arguments {
public:
    explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

    // Removes "--name VALUE" and returns VALUE; none when absent.
    std::optional<std::string> takeOption(const std::string& name);
    // Removes "--name" and tells whether it was there.
    bool takeFlag(const std::string& name);
    // Removes the first word when it is not an option ("natal" of "report
    // natal --date ...") and returns it; none otherwise.
    std::optional<std::string> takeLeadingWord();
    // Fails with a UsageError naming the first word nobody took.
    void expectNoneLeft() const;

private:
    std::vector<std::string> words_;
};

// Numbers of options; a text that is not wholly a number is a UsageError
// naming the option.
double parseNumber(const std::string& option, const std::string& text);
int parseInteger(const std::string& option, const std::string& text);

// A local date and time "DD.MM.YYYY[ hh[:mm[:ss]]]" given to an option: the
// Julian day, or a UsageError naming the option and saying what is wrong with
// it ("Такой даты нет: 31.02.2001"). With noonIfNoTime a date alone is 12:00.
double readGivenMoment(const std::string& option, const std::string& text, bool noonIfNoTime);

}  // namespace kelm::cli
