/*
 * Wraps a CLI11 App: options bind to the caller's variables by reference, each Option wrapper
 * keeps the CLI::Option pointer the App owns so checks can be chained, and parse fills the
 * variables, which must outlive that call.
 */
#include "platform/foundation/CommandLine.h"

#include <CLI/CLI.hpp>

namespace platform {

CommandLine::Option& CommandLine::Option::existingFile() {
    _option->check(CLI::ExistingFile);
    return *this;
}

CommandLine::Option& CommandLine::Option::within(int lowest, int highest) {
    _option->check(CLI::Range(lowest, highest));
    return *this;
}

CommandLine::Option& CommandLine::Option::checkedBy(std::function<std::string(const std::string&)> reason,
                                                    const std::string& valueName) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the message
    // shown when the value is refused.
    _option->check(
        CLI::Validator([reason = std::move(reason)](std::string& value) { return reason(value); }, valueName));
    return *this;
}

CommandLine::Option& CommandLine::Option::showingDefault() {
    _option->capture_default_str();
    return *this;
}

CommandLine::CommandLine(const std::string& description) : _app(std::make_unique<CLI::App>(description)) {}

CommandLine::~CommandLine() = default;

void CommandLine::setFooter(const std::string& footer) { _app->footer(footer); }

CommandLine::Option CommandLine::addOption(const std::string& name, std::string& value, const std::string& help) {
    return Option(_app->add_option(name, value, help));
}

CommandLine::Option CommandLine::addOption(const std::string& name, std::vector<std::string>& values,
                                           const std::string& help) {
    return Option(_app->add_option(name, values, help));
}

CommandLine::Option CommandLine::addOption(const std::string& name, int& value, const std::string& help) {
    return Option(_app->add_option(name, value, help));
}

void CommandLine::addFlag(const std::string& name, bool& value, const std::string& help) {
    _app->add_flag(name, value, help);
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
    try {
        _app->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11's exit prints the help or the error and returns the status: zero for a help
        // request, nonzero for a bad argument.
        return _app->exit(error);
    }
    // No status means the program goes on.
    return std::nullopt;
}

}  // namespace platform
