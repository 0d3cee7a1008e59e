/*
 * Converts between JSON text and platform::Value trees through nlohmann::json. read first refuses
 * over-nested text, then parses without exceptions and walks the parsed tree into values; write
 * walks a value the other way and dumps compact text. Both walks recurse once per nesting level,
 * which is why read checks depth before parsing anything. parameterText chooses between passing a
 * string through and writing it as JSON.
 */
#include "social/FacebookJSON.h"

#include <nlohmann/json.hpp>

#include "format/Base64.h"
#include "social/JSONNesting.h"

using platform::Value;

namespace {

// Recursive: each object or array level adds a stack frame, so its input must already be
// depth-checked as read does.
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
            return Value(json.get<long long>());
        case nlohmann::json::value_t::number_unsigned:
            return Value(static_cast<long long>(json.get<unsigned long long>()));
        case nlohmann::json::value_t::number_float:
            return Value(json.get<double>());
        // Null, and any kind not listed such as binary, becomes the null marker.
        default:
            return Value::null();
    }
}

nlohmann::json jsonOf(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Dictionary: {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, item] : value.dictionaryRef()) {
                object[key] = jsonOf(item);
            }
            return object;
        }
        case Value::Kind::Array: {
            nlohmann::json array = nlohmann::json::array();
            for (const auto& item : value.arrayRef()) {
                array.push_back(jsonOf(item));
            }
            return array;
        }
        case Value::Kind::String:
            return value.stringRef();
        case Value::Kind::Bool:
            return value.flag();
        case Value::Kind::Integer:
            return value.integer();
        case Value::Kind::Real:
            return value.real();
        case Value::Kind::Date:
            // Dates become a plain number of seconds, so reading the text back gives a real or an
            // integer, not a date.
            return value.date().timeIntervalSince1970();
        case Value::Kind::Data:
            // Data likewise comes back from read as a string, not as data.
            return format::Base64::encode(value.data());
        default:
            return nullptr;
    }
}

}  // namespace

std::optional<Value> FacebookJSON::read(std::string_view text) {
    if (JSONNesting::isDeeperThan(text)) {
        return std::nullopt;
    }
    // With exceptions off, malformed text yields a discarded value instead of throwing; nullptr
    // means no parser callback.
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        return std::nullopt;
    }
    return valueOf(json);
}

std::string FacebookJSON::write(const Value& value) {
    // Indent -1 writes one line with no newlines; ensure_ascii false keeps non-ASCII UTF-8 as it
    // is; replace turns invalid UTF-8 into U+FFFD instead of throwing, which is why write cannot
    // fail.
    return jsonOf(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FacebookJSON::parameterText(const Value& value) {
    // A string is sent bare (hi, not "hi"), while the integer 5 becomes 5 and a list becomes
    // [...].
    return value.isString() ? value.stringRef() : write(value);
}
