/*
 * Implements building an error, copying one from a URL error, and converting it to and from a
 * dictionary Value.
 */
#include "platform/ui/Error.h"

#include "platform/foundation/URLError.h"

namespace platform {

Error::Error(std::string domain, int code, std::string localizedDescription)
    : _domain(std::move(domain)), _code(code), _localizedDescription(std::move(localizedDescription)) {}

Error Error::fromURLError(const URLError& error) {
    return Error(error.domain(), error.code(), error.localizedDescription());
}

Value Error::asValue() const {
    return Value{{"domain", _domain}, {"code", _code}, {"localizedDescription", _localizedDescription}};
}

std::optional<Error> Error::fromValue(const Value& value) {
    // Only a string domain decides success; the code and the description are read without checks.
    if (!value["domain"].isString()) {
        return std::nullopt;
    }
    return Error(value["domain"].string(), value["code"].intValue(), value["localizedDescription"].string());
}

}  // namespace platform
