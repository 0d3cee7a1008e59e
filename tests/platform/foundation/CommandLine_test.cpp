/*
 * Exercises CommandLine by registering one option of each kind through ProgramOptions and passing
 * argument lists through parsed. parse returns no value when the program should go on. It returns
 * an exit status when the program must stop: zero for help, non-zero for input it rejects.
 */
#include "platform/foundation/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::CommandLine;

namespace {

// The options a program of the project reads, each kind once.
struct ProgramOptions {
    std::string home = "unset";
    std::vector<std::string> faults;
    int port = 8080;
    bool dump = false;
    std::string script;
    std::string version;

    void addTo(CommandLine& line) {
        line.addOption("--home", home, "home folder").showingDefault();
        line.addOption("--fault", faults, "a fault (repeatable)");
        line.addOption("--port", port, "port").within(0, 65535);
        line.addFlag("--dump", dump, "dump");
        line.addOption("--script", script, "script").existingFile();
        line.addOption("--system-version", version, "version")
            .checkedBy([](const std::string& text) { return text == "4.3" ? std::string() : "not 4.3"; }, "VERSION");
    }
};

std::optional<int> parsed(ProgramOptions& options, std::vector<std::string> arguments) {
    CommandLine line("program: a test");
    options.addTo(line);
    // parse expects the program name in argv[0], as the C runtime supplies it.
    arguments.insert(arguments.begin(), "program");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // The pointers aim into the strings held by arguments, which stays alive until parse
        // returns.
        argv.push_back(argument.data());
    }
    return line.parse(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CommandLineTest, ReadsEveryKindOfOptionAndKeepsTheDefaultsOfThoseNotGiven) {
    ProgramOptions options;
    // --fault given twice collects both values in order, and --port 0 is the lowest value the
    // within range allows.
    EXPECT_EQ(
        parsed(options, {"--fault", "a=down", "--port", "0", "--dump", "--fault", "b=500", "--system-version", "4.3"}),
        std::nullopt);
    // --home was not given, so its initial value stays.
    EXPECT_EQ(options.home, "unset");
    EXPECT_EQ(options.faults, (std::vector<std::string>{"a=down", "b=500"}));
    EXPECT_EQ(options.port, 0);
    EXPECT_TRUE(options.dump);
    EXPECT_EQ(options.version, "4.3");
}

TEST(CommandLineTest, StopsTheProgramOnHelpAndOnWhatItCannotRead) {
    struct Case {
        std::vector<std::string> arguments;
        bool failure;
    };
    // 65536 is one past the range set by within. --home without a value and an unknown option also
    // fail, while --help stops with status zero.
    const Case cases[] = {
        {{"--help"}, false},
        {{"--port", "65536"}, true},
        {{"--port", "eighty"}, true},
        {{"--script", "/no/such/folder/journey.txt"}, true},
        {{"--system-version", "5.x"}, true},
        {{"--unknown"}, true},
        {{"--home"}, true},
    };
    for (const Case& c : cases) {
        ProgramOptions options;
        std::optional<int> status = parsed(options, c.arguments);
        // Every case must stop the program, so a status is always expected.
        ASSERT_TRUE(status.has_value()) << c.arguments.front();
        EXPECT_EQ(*status != 0, c.failure) << c.arguments.front();
    }
}
