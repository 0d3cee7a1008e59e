/*
 * Reads payload values and checks the two that are refused when malformed. articleId and url apply
 * the same tests as refusals, so a refused value comes back empty while refusals names it for the
 * log.
 */
#include "Classes/shell/RemoteNotification.h"

#include <algorithm>
#include <cctype>
#include <string_view>

// A number comes back as the Value's string form; an empty string or any other kind of value gives
// nothing.
std::optional<std::string> RemoteNotification::numberOrText(const platform::Value& value) {
    if (value.isNumber()) {
        return value.string();
    }
    if (value.isString() && !value.stringRef().empty()) {
        return value.stringRef();
    }
    return std::nullopt;
}

namespace {

// Unlike numberOrText, a number gives nothing here: an address must be text.
std::optional<std::string> givenURL(const platform::Value& url) {
    if (url.isString() && !url.stringRef().empty()) {
        return url.stringRef();
    }
    return std::nullopt;
}

// Only the text is folded to lower case, so the prefix must already be lower case.
bool startsWithLowerCased(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(text[index])) != prefix[index]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> RemoteNotification::articleId() const {
    auto articleId = numberOrText(_userInfo["artikkelid"]);
    if (articleId && !isArticleId(*articleId)) {
        return std::nullopt;
    }
    return articleId;
}

std::optional<std::string> RemoteNotification::url() const {
    auto url = givenURL(_userInfo["url"]);
    if (url && !isWebAddress(*url)) {
        return std::nullopt;
    }
    return url;
}

std::vector<std::string> RemoteNotification::refusals() const {
    std::vector<std::string> lines;
    if (auto articleId = numberOrText(_userInfo["artikkelid"]); articleId && !isArticleId(*articleId)) {
        lines.push_back("Push notification refused: the article id is not a number");
    }
    if (auto url = givenURL(_userInfo["url"]); url && !isWebAddress(*url)) {
        lines.push_back("Push notification refused: its address is no web address");
    }
    return lines;
}

bool RemoteNotification::isArticleId(const std::string& text) {
    // Example: "12345" passes; "", "12a" and a 21-digit id fail. The length cap is tested before
    // the digit scan.
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool RemoteNotification::isWebAddress(const std::string& address) {
    std::size_t hostStart = 0;
    if (startsWithLowerCased(address, "http://")) {
        hostStart = 7;
    } else if (startsWithLowerCased(address, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    // Any byte up to space (0x20), or DEL, anywhere in the address refuses it; bytes above 0x7f
    // are allowed.
    bool plain = std::none_of(address.begin(), address.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    return plain && hostStart < address.size() && address[hostStart] != '/' && address[hostStart] != '?' &&
           address[hostStart] != '#';
}
