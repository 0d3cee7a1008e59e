#pragma once

#include <string>
#include <string_view>

// How deep arrays and objects nest in JSON text from outside (a push
// notification, a web service's answer, a request of the simulator page).
// The readers turn parsed JSON into values recursively, so text nested deeper
// than `deepest` is refused before it is parsed: it would end the program on
// its stack instead of being answered with a reason.
class JSONNesting {
public:
    static constexpr int deepest = 64;

    // Whether the text's arrays and objects nest deeper than `limit` (brackets
    // inside strings do not count). Stops reading as soon as they do.
    static bool isDeeperThan(std::string_view text, int limit = deepest);

    // The reason given for text that nests too deep.
    static std::string refusal();
};
