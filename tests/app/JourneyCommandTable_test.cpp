/*
 * Keeps three lists of journey commands in step: the interpreter's command table, the README's
 * table and the help text. readmeCommands and helpCommands pull command names out of the two
 * texts. The tests compare them with commandNames, as sets for the README and in order for help. A
 * last test shows that an unknown command is turned away before the interpreter's callback runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/src/JourneyInterpreter.h"

namespace {

// The command of each row of the README's table of journey commands: the
// first word of the first cell ("| `row SECTION ROW` | ..." → "row").
std::vector<std::string> readmeCommands() {
    std::ifstream readme(std::filesystem::path(VELA_SOURCE_DIR) / "README.md");
    std::vector<std::string> commands;
    std::string line;
    bool inTable = false;
    while (std::getline(readme, line)) {
        // Only rows after this exact header line are read, so a header worded differently leaves
        // the list empty, which the first test reports.
        if (line == "| command | what the reader does |") {
            inTable = true;
            continue;
        }
        // Separator rows such as "|---|---|" are skipped.
        if (!inTable || line.rfind("|---", 0) == 0) {
            continue;
        }
        // The table ends at the first row that does not open with a backquoted cell, so text after
        // it is not read.
        if (line.rfind("| `", 0) != 0) {
            break;
        }
        std::size_t start = 3;
        // The name runs from just after "| `" to the first space or backquote. In "| `row SECTION
        // ROW` |" that is index 6, giving "row", and "| `dump` |" stops at the closing backquote.
        std::size_t end = line.find_first_of(" `", start);
        commands.push_back(line.substr(start, end - start));
    }
    return commands;
}

// The command of each line of help after its first ("  tab NAME  choose…" → "tab").
std::vector<std::string> helpCommands() {
    std::istringstream help(JourneyInterpreter::help());
    std::vector<std::string> commands;
    std::string line;
    // The first line of help is a heading, not a command.
    std::getline(help, line);
    while (std::getline(help, line)) {
        std::istringstream words(line);
        std::string name;
        // Reading with >> skips the line's indent and takes only the command's name.
        words >> name;
        commands.push_back(name);
    }
    return commands;
}

}  // namespace

TEST(JourneyCommandTableTest, TheReadmeListsExactlyTheCommandsOfTheTable) {
    std::vector<std::string> listed = readmeCommands();
    ASSERT_FALSE(listed.empty()) << "the README has no table of journey commands";
    std::set<std::string> inReadme(listed.begin(), listed.end());
    std::vector<std::string> names = JourneyInterpreter::commandNames();
    std::set<std::string> inTable(names.begin(), names.end());
    for (const auto& name : inTable) {
        EXPECT_TRUE(inReadme.count(name)) << "the README does not list \"" << name << "\"";
    }
    for (const auto& name : inReadme) {
        EXPECT_TRUE(inTable.count(name)) << "the README lists \"" << name << "\", which is no command";
    }
}

TEST(JourneyCommandTableTest, HelpListsEveryCommandOnceInTheTablesOrder) {
    std::vector<std::string> names = JourneyInterpreter::commandNames();
    EXPECT_EQ(helpCommands(), names);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size()) << "a command is in the table twice";
}

TEST(JourneyCommandTableTest, UnknownCommandsAreRefusedBeforeAnythingRuns) {
    std::ostringstream output;
    bool ran = false;
    // The callback only sets ran, so the last check shows it was never called for the unknown
    // command.
    JourneyInterpreter interpreter(output, [&ran] { ran = true; });
    auto outcome = interpreter.perform(JourneyCommand{"fly", "away"});
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, "unknown command \"fly\" (help lists the commands)");
    EXPECT_FALSE(ran);
}
