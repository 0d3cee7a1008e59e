/*
 * Turns journey text into commands. parseJourney splits the text at line breaks and drops blank
 * lines and whole lines starting with '#'. It then splits each remaining line at ';' and hands
 * every piece to parse. parse trims the piece, returns an empty command for a blank or '#' piece,
 * and otherwise splits at the first whitespace into a name and a trimmed argument. Pieces with an
 * empty name are left out, so "tab Blog;;back" gives two commands.
 */
#include "app/src/JourneyCommand.h"

#include <cctype>

namespace {
std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    // The second loop stops at `first`, so an all-space text gives an empty string rather than
    // crossing the front index.
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}
}  // namespace

JourneyCommand JourneyCommand::parse(const std::string& line) {
    std::string text = trimmed(line);
    if (text.empty() || text.front() == '#') {
        return {};
    }
    // `space` ends at the first whitespace or at the end, so "back" gives the name "back" and an
    // empty argument.
    std::size_t space = 0;
    while (space < text.size() && !std::isspace(static_cast<unsigned char>(text[space]))) {
        ++space;
    }
    return {text.substr(0, space), trimmed(text.substr(space))};
}

std::vector<JourneyCommand> JourneyCommand::parseJourney(const std::string& text) {
    std::vector<JourneyCommand> commands;
    std::size_t lineStart = 0;
    // Using `<=` reads the last line even without a trailing newline. A text ending in '\n'
    // produces one final empty line, which is skipped.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        std::string line = trimmed(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.empty() || line.front() == '#') {
            continue;  // a comment takes the whole line, semicolons and all
        }
        std::size_t pieceStart = 0;
        // A piece that begins with '#' after a ';' is dropped by parse, so in "tap A; # note" only
        // "tap A" is kept.
        while (pieceStart <= line.size()) {
            std::size_t pieceEnd = line.find(';', pieceStart);
            if (pieceEnd == std::string::npos) {
                pieceEnd = line.size();
            }
            JourneyCommand command = parse(line.substr(pieceStart, pieceEnd - pieceStart));
            if (!command.name.empty()) {
                commands.push_back(command);
            }
            pieceStart = pieceEnd + 1;
        }
    }
    return commands;
}
