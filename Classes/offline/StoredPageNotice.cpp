/*
 * Builds the HTML a web view shows in place of an unusable answer. This is either a stored page or
 * a short standalone page with a Try again link back to the address. A stored page gets a dated
 * notice at the top of its body, and its relative resource references become file addresses under
 * the documents folder. Text placed into markup is HTML-escaped first, and the wording and tag of
 * the notice depend on the emphasis.
 */
#include "Classes/offline/StoredPageNotice.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StringFormat.h"

using namespace platform;

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string replacingAll(std::string text, const std::string& target, const std::string& replacement) {
    for (std::size_t at = text.find(target); at != std::string::npos; at = text.find(target, at + replacement.size())) {
        text.replace(at, target.size(), replacement);
    }
    return text;
}

}  // namespace

std::string StoredPageNotice::timeText(std::int64_t secondsSince1970) {
    DateFormatter formatter;
    // Dates are written in the Norwegian Bokmål short style whatever the device's language, with
    // both date and time shown.
    formatter.setLocale("nb-NO");
    formatter.setDateStyle(DateFormatter::Style::Short);
    formatter.setTimeStyle(DateFormatter::Style::Short);
    return formatter.stringFromDate(Date::withTimeIntervalSince1970(static_cast<double>(secondsSince1970)));
}

std::string StoredPageNotice::noticeText(std::int64_t storedAt, Emphasis emphasis) {
    const char* key = emphasis == Emphasis::headline ? "Stored at %@: the statistics may have changed since."
                                                     : "Stored copy from %@. The page could not be loaded.";
    return stringWithFormat(localizedString(key), {timeText(storedAt)});
}

std::string StoredPageNotice::withLocalResources(const std::string& html, int pageId) {
    std::string folder = "file://" + Home::documentsDirectory() + "/" + std::to_string(pageId) + "/";
    std::string relative = std::to_string(pageId) + "/";
    std::string page = replacingAll(html, "\"" + relative, "\"" + folder);
    return replacingAll(page, "'" + relative, "'" + folder);
}

std::string StoredPageNotice::withBlockAtTop(const std::string& html, const std::string& block) {
    // Lowercasing keeps every index, so a position found in the copy also cuts the original; in
    // <BODY class=x> the tag is found and the block goes right after its closing bracket.
    std::string lower = lowered(html);
    std::size_t body = lower.find("<body");
    std::size_t end = body == std::string::npos ? std::string::npos : lower.find('>', body);
    // When there is no body tag, or it is never closed, the block is simply put before the whole
    // text.
    if (end == std::string::npos) {
        return block + html;
    }
    return html.substr(0, end + 1) + "\n" + block + html.substr(end + 1);
}

std::string StoredPageNotice::storedCopy(const StoredPage& page, Emphasis emphasis) {
    std::string tag = emphasis == Emphasis::headline ? "h1" : "p";
    std::string block = "<" + tag + " class=\"" + noticeClass + "\">" + escaped(noticeText(page.storedAt, emphasis)) +
                        "</" + tag + ">\n";
    return withBlockAtTop(withLocalResources(page.html, page.pageId), block);
}

std::string StoredPageNotice::couldNotLoad(const std::string& address, bool notFound) {
    std::string reason = notFound ? localizedString("The page was not found on the server.")
                                  : localizedString("Check the connection and try again.");
    std::string title = escaped(localizedString("The page could not be loaded"));
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=320\">\n"
           "<title>" +
           title + "</title>\n</head>\n<body class=\"" + std::string(noticeClass) + "\">\n<h1>" + title + "</h1>\n<p>" +
           escaped(reason) + "</p>\n<p><a href=\"" + escaped(address) + "\">" + escaped(localizedString("Try again")) +
           "</a></p>\n</body>\n</html>\n";
}
