#include "Classes/shell/RemoteNotification.h"

std::optional<std::string> RemoteNotification::numberOrText(const platform::Value& value) {
    if (value.isNumber()) {
        return value.string();
    }
    if (value.isString() && !value.stringRef().empty()) {
        return value.stringRef();
    }
    return std::nullopt;
}

std::optional<std::string> RemoteNotification::url() const {
    const platform::Value& url = _userInfo["url"];
    if (url.isString() && !url.stringRef().empty()) {
        return url.stringRef();
    }
    return std::nullopt;
}
