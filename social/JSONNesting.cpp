/*
 * Counts bracket depth in one pass without parsing, tracking whether it is inside a string and
 * whether the last string character was a backslash, so quoted and escaped brackets never count.
 */
#include "social/JSONNesting.h"

bool JSONNesting::isDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so \" does not end the string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With limit 64, the 65th unclosed '[' or '{' returns true at once, without
                // reading the rest.
                if (++depth > limit) {
                    return true;
                }
                break;
            case ']':
            case '}':
                // Text that closes more than it opened is no JSON; the parser says so.
                if (depth > 0) {
                    --depth;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

std::string JSONNesting::refusal() {
    // Names `deepest`, the default limit.
    return "arrays and objects nest deeper than " + std::to_string(deepest) + " levels";
}
