/*
 * Keeps journey lines in a bounded vector, turns lines that would break the one-command-a-line
 * form into comment lines, and counts the lines dropped from the front.
 */
#include "app/browser/JourneyRecord.h"

namespace {

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

void JourneyRecord::command(const std::string& name, const std::string& argument) {
    std::string line = argument.empty() ? name : name + " " + argument;
    // A ";" or a line break would split the command across journey lines, so it is kept only as a
    // comment, with its breaks turned into spaces.
    if (line.find_first_of("\n\r;") != std::string::npos) {
        comment("not a journey line: " + line);
        return;
    }
    add(std::move(line));
}

void JourneyRecord::comment(const std::string& text) { add("# " + oneLine(text)); }

void JourneyRecord::clear() {
    _lines.clear();
    _leftOut = 0;
}

void JourneyRecord::add(std::string line) {
    // A limit of zero keeps nothing.
    if (_longest == 0) {
        return;
    }
    if (_lines.size() == _longest) {
        _lines.erase(_lines.begin());
        ++_leftOut;
    }
    _lines.push_back(std::move(line));
}

std::string JourneyRecord::text() const {
    std::string journey;
    if (_leftOut > 0) {
        journey += "# " + std::to_string(_leftOut) + " earlier lines left out\n";
    }
    for (const std::string& line : _lines) {
        journey += line + "\n";
    }
    return journey;
}
