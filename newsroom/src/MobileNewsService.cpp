/*
 * Serves three generated answers of the mobile news site, each read from the content directory on
 * every request: the category XML document, a page listing a feed's articles, and a redirect from
 * an article number to its page. installIn registers one handler per route, and each handler holds
 * the service through a shared_ptr, so the service lives as long as the newsroom keeps the
 * handlers. feedPage turns a feed's posts into both a script array and an HTML list, escaping each
 * value for the place it goes.
 */
#include "newsroom/src/MobileNewsService.h"

#include <filesystem>
#include <sstream>

#include "newsroom/src/ArticleSearchService.h"
#include "newsroom/src/ContentFolder.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PageTemplate.h"

namespace newsroom {

namespace {

const std::string htmlType = "text/html; charset=utf-8";
const std::string mobileArticles = "http://m.vela.test/nyheter/";

// JavaScript string literal text (inside single quotes).
std::string escapedForScript(const std::string& text) {
    // Backslashes and single quotes are escaped so text cannot leave the quoted literal. '<'
    // becomes a hex escape so a value containing "</script>" cannot end the script element. Line
    // breaks, which a quoted literal may not hold, become spaces.
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '\'') {
            escaped += '\\';
            escaped += c;
        } else if (c == '<') {
            escaped += "\\x3c";
        } else if (c == '\n' || c == '\r') {
            escaped += ' ';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

Response page(int status, const std::string& title, const std::string& body) {
    // The title is escaped for both the title element and the heading, but body is inserted as it
    // is, so callers pass ready markup.
    return Response::withBody("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                                  PageTemplate::escapeHTML(title) + "</title>\n</head>\n<body>\n<h1>" +
                                  PageTemplate::escapeHTML(title) + "</h1>\n" + body + "</body>\n</html>\n",
                              htmlType, status);
}

// "http://host/path?query" → host and path; none for anything else.
bool splitAddress(const std::string& address, std::string& host, std::string& path) {
    const std::string scheme = "http://";
    if (address.rfind(scheme, 0) != 0) {
        return false;
    }
    std::string rest = address.substr(scheme.size());
    std::size_t slash = rest.find('/');
    host = rest.substr(0, slash);
    path = slash == std::string::npos ? "/" : rest.substr(slash);
    path = path.substr(0, path.find_first_of("?#"));
    return !host.empty();
}

std::string fileNameOf(const std::string& link) {
    std::string path = link.substr(0, link.find_first_of("?#"));
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::shared_ptr<MobileNewsService> MobileNewsService::installIn(Newsroom& newsroom) {
    // Each lambda keeps its own shared_ptr to the service, so the routes work even if the returned
    // pointer is dropped.
    auto service = std::make_shared<MobileNewsService>(newsroom.contentDirectory());
    newsroom.handle("GET", {publishingHost, categoryPath},
                    [service](const Request& request) { return service->categories(request); });
    newsroom.handle("GET", {mobileHost, feedPagePath},
                    [service](const Request& request) { return service->feedPage(request); });
    newsroom.handle("GET", {mobileHost, std::string(articlePathPrefix) + "*"},
                    [service](const Request& request) { return service->article(request); });
    return service;
}

MobileNewsService::MobileNewsService(std::string contentDirectory) : _contentDirectory(std::move(contentDirectory)) {}

Response MobileNewsService::categories(const Request& request) const {
    // Both parameters must match exactly; any other combination, including missing ones, is not
    // found.
    if (request.parameter("item") != "n" || request.parameter("type") != "a") {
        return Response::withBody("no such list\n", "text/plain; charset=utf-8", 404);
    }
    // The category document is looked up under the publishing host at the category path with
    // ".xml" appended.
    auto document = ContentFolder(_contentDirectory).documentFor(publishingHost, std::string(categoryPath) + ".xml");
    if (!document) {
        return Response::withBody("no categories\n", "text/plain; charset=utf-8", 404);
    }
    return Response::withBody(document->body, "text/xml; charset=utf-8");
}

Response MobileNewsService::feedPage(const Request& request) const {
    std::string address = request.parameter("url");
    if (address.empty()) {
        return page(400, "Mangler adresse", "<p>Siden trenger en feed-adresse.</p>\n");
    }
    std::string host, path;
    std::optional<ContentFolder::Document> feed;
    // An address that is not plain http or has no host is treated like an unknown feed: not found
    // rather than a bad request.
    if (splitAddress(address, host, path)) {
        feed = ContentFolder(_contentDirectory).documentFor(host, path);
    }
    if (!feed) {
        return page(404, "Fant ikke saken", "<p>Denne listen finnes ikke.</p>\n");
    }
    std::ostringstream list, articles;
    articles << "<script>\nvar articles = [\n";
    list << "<ul class=\"saker\">\n";
    bool first = true;
    for (const auto& post : ArticleSearchService::postsOfFeed(feed->body)) {
        // Each article link is rewritten into the mobile site's article folder, keeping only the
        // file name of the feed's link.
        std::string link = mobileArticles + fileNameOf(post.link);
        std::string picture = post.pictures.empty() ? std::string() : post.pictures.front();
        // first puts a comma before every entry but the first, so the array ends without a
        // trailing comma.
        articles << (first ? "" : ",\n") << "    { id: '" << escapedForScript(post.guid) << "', url: '"
                 << escapedForScript(link) << "', title: '" << escapedForScript(post.title) << "', image: '"
                 << escapedForScript(picture) << "' }";
        // The same link and title go into the list, escaped for HTML instead of for script.
        list << "<li><a class=\"apne\" href=\"" << PageTemplate::escapeHTML(link) << "\">"
             << PageTemplate::escapeHTML(post.title) << "</a></li>\n";
        first = false;
    }
    articles << "\n];\n</script>\n<script src=\"http://static.vela.test/js/artikler.js\"></script>\n";
    list << "</ul>\n";
    return Response::withBody(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=320\">\n<title>Vela Nyheter</title>\n" +
            articles.str() + "</head>\n<body class=\"liste\">\n" + list.str() + "</body>\n</html>\n",
        htmlType);
}

std::optional<std::string> MobileNewsService::articlePath(const std::string& number) const {
    // Only digits are accepted, so the number cannot bring '/' or '.' into the name match; an
    // empty number is refused too.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::error_code error;
    // The error_code overload reports a missing or unreadable folder through error instead of
    // throwing, and the loop then sees no entries.
    std::filesystem::path folder = std::filesystem::path(_contentDirectory) / mobileHost / "nyheter";
    std::string suffix = "-" + number + ".html";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        // The suffix begins with '-', so number 12 matches "a-12.html" but not "a-112.html". The
        // name must be longer than the suffix, so "-12.html" alone is skipped. With several
        // matches, the first in directory order, which is unspecified, wins.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return "/nyheter/" + name;
        }
    }
    return std::nullopt;
}

Response MobileNewsService::article(const Request& request) const {
    // The number is whatever follows articlePathPrefix in the path: "/a/12" gives "12".
    auto path = articlePath(request.path.substr(std::string(articlePathPrefix).size()));
    if (!path) {
        return page(404, "Fant ikke saken", "<p>Saken finnes ikke lenger.</p>\n");
    }
    // The redirect keeps the request's query, so "/a/12?x=1" leads to the article page with
    // "?x=1"; the body is an empty titled page.
    Response response = page(302, "Flyttet", "");
    response.headers.set(
        "Location", "http://" + std::string(mobileHost) + *path + (request.query.empty() ? "" : "?" + request.query));
    return response;
}

}  // namespace newsroom
