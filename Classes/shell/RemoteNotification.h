#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// What a push notification's payload asks for: the tab ("d", a destination
// code), and an article ("artikkelid"), a programme ("progid") or an address
// ("url"). An article or programme may come as a number or as text; a number
// is taken as its decimal text, an empty text as nothing.
class RemoteNotification {
public:
    explicit RemoteNotification(const platform::Value& userInfo) : _userInfo(userInfo) {}

    std::string destination() const { return _userInfo["d"].string(); }
    std::optional<std::string> articleId() const { return numberOrText(_userInfo["artikkelid"]); }
    std::optional<std::string> progId() const { return numberOrText(_userInfo["progid"]); }
    std::optional<std::string> url() const;

    static std::optional<std::string> numberOrText(const platform::Value& value);

private:
    platform::Value _userInfo;
};
