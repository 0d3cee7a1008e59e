#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The article API's search, as the application's Blog front page asks it:
//
//   GET http://api.vela.test/articles/morvik/?search=sm%F8r%20br%F8d&start=0&count=25&images=e
//   200  an RSS 2.0 feed of the blog posts that match, newest first
//
// The search text comes percent-escaped as ISO Latin-1 (UTF-8 is understood
// too); "+" stands for a space. A post matches when every word of the text
// occurs in its title or its summary, whatever the case (Norwegian letters
// included). `start` and `count` choose a page of the matches (0 and 25 when
// not given); an empty search text matches nothing.
//
// The posts are those of the blog's category feeds in the content folder
// (blogg.vela.test/morvik/kategori/*.rss), read for every request.
class ArticleSearchService {
public:
    static constexpr const char* hostName = "api.vela.test";
    static constexpr const char* searchPath = "/articles/morvik/";
    static constexpr int defaultCount = 25;

    struct Post {
        std::string title;
        std::string link;
        std::string summary;
        std::string date;
        std::string guid;
        std::string category;
        std::vector<std::string> pictures;
    };

    static std::shared_ptr<ArticleSearchService> installIn(Newsroom& newsroom);

    explicit ArticleSearchService(std::string contentDirectory);

    Response search(const Request& request) const;

    // Every post of the blog's category feeds.
    std::vector<Post> posts() const;
    std::vector<Post> matches(const std::string& text) const;

    // The value of `name` in a query as sent, percent-decoded, as UTF-8.
    static std::string queryValue(std::string_view query, std::string_view name);
    // Bytes that are not UTF-8 read as ISO Latin-1.
    static std::string asUTF8(std::string_view bytes);
    // Lower case, for comparing; Latin-1 letters (Æ Ø Å …) included.
    static std::string folded(std::string_view text);
    static std::vector<Post> postsOfFeed(const std::string& feed);
    static std::string feedOf(const std::string& text, const std::vector<Post>& posts);

private:
    std::string _contentDirectory;
};

}  // namespace newsroom
