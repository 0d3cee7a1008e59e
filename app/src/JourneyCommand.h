#pragma once

#include <ostream>
#include <string>
#include <vector>

// One reader action of a journey: a name and the rest of its text
// ("tab Blog" → "tab", "Blog").
struct JourneyCommand {
    std::string name;
    std::string argument;

    std::string text() const { return argument.empty() ? name : name + " " + argument; }

    // A command from one line; an empty name for a blank line or a comment ("# ...").
    static JourneyCommand parse(const std::string& line);
    // Commands separated by ";" or line breaks; blank ones and comment lines
    // (starting with "#") are left out.
    static std::vector<JourneyCommand> parseJourney(const std::string& text);

    bool operator==(const JourneyCommand&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const JourneyCommand& command) {
    return out << "\"" << command.text() << "\"";
}
