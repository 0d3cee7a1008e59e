#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The news site's generated pages and documents:
//
//   GET http://publish.vela.test/dyn-Vela/do/iphone?item=n&type=a
//       the category document (publish.vela.test/dyn-Vela/do/iphone.xml of
//       the content); other items or types are not found
//   GET http://m.vela.test/webview/rss/?url=<feed address>
//       the feed's articles as a page of the mobile site, each linking to its
//       page there; a feed the newsroom does not have is not found, an
//       address missing is a bad request
//   GET http://m.vela.test/a/<article number>[?wf=iphoneApp]
//       a redirect (302) to the article's page, the query kept; not found for
//       a number no page has
class MobileNewsService {
public:
    static constexpr const char* publishingHost = "publish.vela.test";
    static constexpr const char* categoryPath = "/dyn-Vela/do/iphone";
    static constexpr const char* mobileHost = "m.vela.test";
    static constexpr const char* feedPagePath = "/webview/rss/";
    static constexpr const char* articlePathPrefix = "/a/";

    static std::shared_ptr<MobileNewsService> installIn(Newsroom& newsroom);

    explicit MobileNewsService(std::string contentDirectory);

    Response categories(const Request& request) const;
    Response feedPage(const Request& request) const;
    Response article(const Request& request) const;

    // "/nyheter/<slug>-<number>.html" of the article's page; none without one.
    std::optional<std::string> articlePath(const std::string& number) const;

private:
    std::string _contentDirectory;
};

}  // namespace newsroom
