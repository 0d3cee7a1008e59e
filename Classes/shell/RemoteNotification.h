#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// What a push notification's payload asks for: the tab ("d", a destination
// code), and an article ("artikkelid"), a programme ("progid") or an address
// ("url"). An article or programme may come as a number or as text; a number
// is taken as its decimal text, an empty text as nothing.
//
// A notification comes from outside: an article id that is not all digits
// and an address that is not a web address (http or https, with a host, no
// blanks or control characters) are refused, as if the payload had none;
// refusals() says why, for the log.
class RemoteNotification {
public:
    explicit RemoteNotification(const platform::Value& userInfo) : _userInfo(userInfo) {}

    std::string destination() const { return _userInfo["d"].string(); }
    std::optional<std::string> articleId() const;
    std::optional<std::string> progId() const { return numberOrText(_userInfo["progid"]); }
    std::optional<std::string> url() const;

    // A line for each value of the payload that was refused.
    std::vector<std::string> refusals() const;

    static std::optional<std::string> numberOrText(const platform::Value& value);
    static bool isArticleId(const std::string& text);
    static bool isWebAddress(const std::string& address);

private:
    platform::Value _userInfo;
};
