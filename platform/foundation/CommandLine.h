#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace platform {

// A program's options, read from its command line by CLI11. The parser is
// compiled here once: its header is the heaviest the programs include, and
// every file that uses it directly generates most of it again.
class CommandLine {
public:
    // One option as added, to narrow what it accepts.
    class Option {
    public:
        explicit Option(CLI::Option* option) : _option(option) {}
        // The value names a file that exists.
        Option& existingFile();
        Option& within(int lowest, int highest);
        // `reason` answers why a value is refused, or "" when it is accepted;
        // `valueName` stands for the value in the help text.
        Option& checkedBy(std::function<std::string(const std::string&)> reason, const std::string& valueName);
        // The help text shows the value the option starts with.
        Option& showingDefault();

    private:
        CLI::Option* _option;
    };

    explicit CommandLine(const std::string& description);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Printed after the options in the help text.
    void setFooter(const std::string& footer);

    Option addOption(const std::string& name, std::string& value, const std::string& help);
    Option addOption(const std::string& name, std::vector<std::string>& values, const std::string& help);
    Option addOption(const std::string& name, int& value, const std::string& help);
    void addFlag(const std::string& name, bool& value, const std::string& help);

    // Reads the arguments into the values. When the program is to stop here
    // (the help was asked for, or an argument is wrong and the reason is
    // printed), the status it exits with.
    std::optional<int> parse(int argc, char** argv);

private:
    std::unique_ptr<CLI::App> _app;
};

}  // namespace platform
