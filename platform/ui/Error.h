#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class URLError;

// Why something the platform did for the application failed: a domain naming
// the part that failed, a code within it and a sentence a reader can be shown.
// Carried in notifications' user information as a dictionary (asValue).
class Error {
public:
    Error() = default;
    Error(std::string domain, int code, std::string localizedDescription);
    static Error fromURLError(const URLError& error);

    const std::string& domain() const { return _domain; }
    int code() const { return _code; }
    const std::string& localizedDescription() const { return _localizedDescription; }

    // {"domain", "code", "localizedDescription"}; fromValue reads it back and
    // answers none for a value that holds no domain.
    Value asValue() const;
    static std::optional<Error> fromValue(const Value& value);

    bool operator==(const Error&) const = default;

private:
    std::string _domain;
    int _code = 0;
    std::string _localizedDescription;
};

}  // namespace platform
