/*
 * Turns push payload text into a platform Value dictionary.
 */
#include "app/src/PushPayload.h"

#include <nlohmann/json.hpp>

#include "social/JSONNesting.h"

using platform::Value;

namespace {
// Rebuilds the parsed JSON as Values recursively. Objects become dictionaries and arrays become
// arrays. Strings, booleans and numbers map to their own kinds, and anything else becomes null.
Value valueOf(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::object: {
            Value dictionary = Value::dictionary();
            for (const auto& [key, item] : json.items()) {
                dictionary.set(key, valueOf(item));
            }
            return dictionary;
        }
        case nlohmann::json::value_t::array: {
            Value array = Value::array();
            for (const auto& item : json) {
                array.append(valueOf(item));
            }
            return array;
        }
        case nlohmann::json::value_t::string:
            return Value(json.get<std::string>());
        case nlohmann::json::value_t::boolean:
            return Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return Value(static_cast<long long>(json.get<std::int64_t>()));
        case nlohmann::json::value_t::number_unsigned:
            return Value(static_cast<long long>(json.get<std::uint64_t>()));
        case nlohmann::json::value_t::number_float:
            return Value(json.get<double>());
        default:
            return Value::null();
    }
}
}  // namespace

std::optional<Value> PushPayload::fromJSON(const std::string& text, std::string& error) {
    // The depth is checked on the raw text before parsing, which keeps the recursion in valueOf
    // bounded.
    if (JSONNesting::isDeeperThan(text)) {
        error = "the payload's " + JSONNesting::refusal();
        return std::nullopt;
    }
    // With exceptions off, text that cannot be parsed comes back as a discarded value instead of
    // throwing.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not JSON: " + text;
        return std::nullopt;
    }
    // Valid JSON that is not an object, such as [1] or "d", is refused. The rejected text is
    // quoted in the error.
    if (!json.is_object()) {
        error = "a payload is a JSON object ({\"d\": \"v\", ...}), not " + text;
        return std::nullopt;
    }
    return valueOf(json);
}
