/*
 * Answers search requests with an RSS feed built from the blog's category feeds on disk. For each
 * request, search decodes the query, matches() reads every post through posts() and postsOfFeed (a
 * PostReader driven by the XML parser), keeps the posts that contain every folded search word, and
 * sorts them newest first; search then cuts a page by start and count, and feedOf writes it out.
 * The only state is the content directory, so every request reads the feeds again.
 */
#include "newsroom/src/ArticleSearchService.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>

#include "newsroom/src/ContentFolder.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PageTemplate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/XMLAttributes.h"
#include "platform/foundation/XMLParser.h"
#include "platform/foundation/XMLParserDelegate.h"

namespace newsroom {

namespace {

// The category feeds are read in this order, which is also the order kept among posts with equal
// dates.
const char* const blogFeeds[] = {"politikk", "kultur", "sport", "naeringsliv"};
const std::string feedType = "application/rss+xml; charset=utf-8";

// The items of an RSS feed, text of their elements as read.
class PostReader : public platform::XMLParserDelegate {
public:
    std::vector<ArticleSearchService::Post> posts;

    // _element holds only the name of the latest opened element, so text goes to the innermost
    // open tag; an item starts an empty Post, and an enclosure's url is taken only inside an item.
    void didStartElement(platform::XMLParser&, const std::string& name, const std::string&, const std::string&,
                         const platform::XMLAttributes& attributes) override {
        _element = name;
        if (name == "item") {
            _post = ArticleSearchService::Post{};
        } else if (name == "enclosure" && _post && attributes.has("url")) {
            _post->pictures.push_back(attributes.value("url"));
        }
    }
    // Closing any element clears _element, so text that follows a child's end inside its parent
    // goes nowhere.
    void didEndElement(platform::XMLParser&, const std::string& name, const std::string&, const std::string&) override {
        if (name == "item" && _post) {
            posts.push_back(tidied(*_post));
            _post.reset();
        }
        _element.clear();
    }
    void foundCharacters(platform::XMLParser&, std::string_view text) override { append(text); }
    void foundCDATA(platform::XMLParser&, std::string_view block) override { append(block); }

private:
    // One element's text can arrive in several pieces, and text and CDATA can mix, so each piece
    // is appended; text outside an item or in an unlisted element is dropped.
    void append(std::string_view text) {
        if (!_post) {
            return;
        }
        std::string* field = _element == "title"         ? &_post->title
                             : _element == "link"        ? &_post->link
                             : _element == "description" ? &_post->summary
                             : _element == "pubDate"     ? &_post->date
                             : _element == "guid"        ? &_post->guid
                             : _element == "category"    ? &_post->category
                                                         : nullptr;
        if (field) {
            *field += text;
        }
    }

    // Turns any run of whitespace into one space and trims both ends: "  Smør \n og brød " becomes
    // "Smør og brød".
    static std::string words(const std::string& text) {
        std::istringstream stream(text);
        std::string word, joined;
        while (stream >> word) {
            joined += (joined.empty() ? "" : " ") + word;
        }
        return joined;
    }
    // Each tag becomes a space so the words on either side stay apart ("a<br/>b" gives "a b"), and
    // words() removes the extra spaces afterwards.
    static std::string withoutTags(const std::string& text) {
        std::string plain;
        bool inTag = false;
        for (char c : text) {
            if (c == '<') {
                inTag = true;
                plain += ' ';
            } else if (c == '>') {
                inTag = false;
            } else if (!inTag) {
                plain += c;
            }
        }
        return plain;
    }
    static ArticleSearchService::Post tidied(ArticleSearchService::Post post) {
        post.title = words(post.title);
        post.link = words(post.link);
        post.summary = words(withoutTags(post.summary));
        post.date = words(post.date);
        post.guid = words(post.guid);
        post.category = words(post.category);
        return post;
    }

    std::string _element;
    std::optional<ArticleSearchService::Post> _post;
};

// Gives -1 for a character that is not a hex digit, so callers can reject a malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "+" into a space and "%XX" into the byte XX, and keeps a "%" without two hex digits after
// it as typed; "sm%F8r+x" gives s, m, byte F8, r, space, x.
std::string percentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            bytes += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// Reads the sequence length from each lead byte (1 below 80, 2 for C2–DF, 3 for E0–EF, 4 for
// F0–F4) and then requires 80–BF continuation bytes; a lone F8 fails because it is not a lead
// byte.
bool isUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80                      ? 1
                             : (lead >= 0xC2 && lead <= 0xDF) ? 2
                             : (lead >= 0xE0 && lead <= 0xEF) ? 3
                             : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                              : 0;
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Missing, non-numeric, partly numeric or negative values give the fallback: "count=abc" gives 25
// and "start=-3" gives 0, while "count=0" gives an empty page.
int numberParameter(std::string_view query, std::string_view name, int fallback) {
    std::string text = ArticleSearchService::queryValue(query, name);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ? fallback : value;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

// The route's handler holds the shared pointer; the service reads from the newsroom's content
// directory.
std::shared_ptr<ArticleSearchService> ArticleSearchService::installIn(Newsroom& newsroom) {
    auto service = std::make_shared<ArticleSearchService>(newsroom.contentDirectory());
    newsroom.handle("GET", {hostName, searchPath},
                    [service](const Request& request) { return service->search(request); });
    return service;
}

ArticleSearchService::ArticleSearchService(std::string contentDirectory)
    : _contentDirectory(std::move(contentDirectory)) {}

Response ArticleSearchService::search(const Request& request) const {
    std::string text = queryValue(request.query, "search");
    std::vector<Post> found = matches(text);
    auto start = static_cast<std::size_t>(numberParameter(request.query, "start", 0));
    auto count = static_cast<std::size_t>(numberParameter(request.query, "count", defaultCount));
    std::vector<Post> page;
    // The loop stops at the end of the matches or after count items, whichever comes first: 30
    // matches with start 20 and count 25 give matches 20 to 29; a start past the end gives an
    // empty feed.
    for (std::size_t index = start; index < found.size() && page.size() < count; ++index) {
        page.push_back(found[index]);
    }
    return Response::withBody(feedOf(text, page), feedType);
}

std::vector<ArticleSearchService::Post> ArticleSearchService::posts() const {
    ContentFolder folder(_contentDirectory);
    std::vector<Post> all;
    // A missing feed file is skipped, and the posts of the others are appended feed by feed, so a
    // post appears once for every feed that lists it.
    for (const char* feed : blogFeeds) {
        auto document = folder.documentFor("blogg.vela.test", std::string("/morvik/kategori/") + feed + ".rss");
        if (document) {
            std::vector<Post> posts = postsOfFeed(document->body);
            all.insert(all.end(), posts.begin(), posts.end());
        }
    }
    return all;
}

std::vector<ArticleSearchService::Post> ArticleSearchService::matches(const std::string& text) const {
    // The search text and the posts are folded the same way, so "SMØR" finds "smør"; a blank
    // search returns before any feed is read.
    std::vector<std::string> words = wordsOf(folded(text));
    if (words.empty()) {
        return {};
    }
    std::vector<Post> found;
    for (const Post& post : posts()) {
        std::string haystack = folded(post.title + " " + post.summary);
        // Matching is by substring and in any order, so "br" matches "brød"; every word has to
        // occur in the title or the summary.
        bool all = std::all_of(words.begin(), words.end(),
                               [&](const std::string& word) { return haystack.find(word) != std::string::npos; });
        if (all) {
            found.push_back(post);
        }
    }
    // Newest first; posts whose date cannot be read go last.
    platform::DateFormatter dates = platform::DateFormatter::rfc822();
    // An unreadable date counts as 0 seconds, which puts it behind real dates in the descending
    // sort; stable_sort keeps feed order among equal times.
    auto secondsOf = [&](const Post& post) {
        auto date = dates.dateFromString(post.date);
        return date ? date->timeIntervalSince1970() : 0.0;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const Post& a, const Post& b) { return secondsOf(a) > secondsOf(b); });
    return found;
}

// Walks the "&"-separated pairs, decodes each name before comparing it, and returns the value of
// the first pair that matches; a pair with no "=" gives an empty value. With
// "search=sm%F8r&start=0", "search" gives "smør" as UTF-8.
std::string ArticleSearchService::queryValue(std::string_view query, std::string_view name) {
    std::size_t position = 0;
    // "<=" lets the last pair, after the final "&" or in a query with no "&", be examined;
    // position passes the end only after that.
    while (position <= query.size()) {
        std::size_t end = query.find('&', position);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        std::string_view pair = query.substr(position, end - position);
        std::size_t equals = pair.find('=');
        if (percentDecoded(pair.substr(0, equals)) == name) {
            return equals == std::string_view::npos ? std::string() : asUTF8(percentDecoded(pair.substr(equals + 1)));
        }
        position = end + 1;
    }
    return {};
}

// The decision covers the whole text: if any part is not well-formed UTF-8, every byte from 80 up
// is re-encoded as a Latin-1 character, so F8 becomes C3 (C0 | F8>>6) followed by B8 (80 | 38),
// the UTF-8 for ø.
std::string ArticleSearchService::asUTF8(std::string_view bytes) {
    if (isUTF8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    for (char c : bytes) {
        auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// Lowers ASCII letters and the two-byte Latin-1 capitals and passes every other byte unchanged, so
// valid UTF-8 stays valid: "Ø" (C3 98) becomes C3 B8, "ø".
std::string ArticleSearchService::folded(std::string_view text) {
    std::string lower;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            lower += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < text.size()) {
            // Latin-1's capitals À–Þ (but ×) are two bytes C3 80–9E; their small letters are C3 A0–BE.
            auto next = static_cast<unsigned char>(text[i + 1]);
            lower += static_cast<char>(c);
            lower += static_cast<char>(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
            // The second byte was written here, so it is skipped and not read again as a lead
            // byte.
            ++i;
        } else {
            lower += static_cast<char>(c);
        }
    }
    return lower;
}

// The parser takes its delegate as a shared pointer; the result holds the posts whose item element
// was closed.
std::vector<ArticleSearchService::Post> ArticleSearchService::postsOfFeed(const std::string& feed) {
    auto reader = std::make_shared<PostReader>();
    platform::XMLParser parser(feed);
    parser.setDelegate(reader);
    parser.parse();
    return reader->posts;
}

// Every text, and each picture's url, passes through escapeHTML before it is written; each picture
// becomes an enclosure typed image/jpeg, whatever the file is.
std::string ArticleSearchService::feedOf(const std::string& text, const std::vector<Post>& posts) {
    std::ostringstream feed;
    feed << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n"
         << "  <title>Vela Morvik – søk: " << PageTemplate::escapeHTML(text) << "</title>\n"
         << "  <link>http://blogg.vela.test/morvik/</link>\n"
         << "  <description>Artikler som passer til søket</description>\n";
    for (const Post& post : posts) {
        feed << "  <item>\n"
             << "    <title>" << PageTemplate::escapeHTML(post.title) << "</title>\n"
             << "    <link>" << PageTemplate::escapeHTML(post.link) << "</link>\n"
             << "    <description>" << PageTemplate::escapeHTML(post.summary) << "</description>\n"
             << "    <pubDate>" << PageTemplate::escapeHTML(post.date) << "</pubDate>\n"
             << "    <guid isPermaLink=\"false\">" << PageTemplate::escapeHTML(post.guid) << "</guid>\n"
             << "    <category>" << PageTemplate::escapeHTML(post.category) << "</category>\n";
        for (const std::string& picture : post.pictures) {
            feed << "    <enclosure url=\"" << PageTemplate::escapeHTML(picture) << "\" type=\"image/jpeg\"/>\n";
        }
        feed << "  </item>\n";
    }
    feed << "</channel>\n</rss>\n";
    return feed.str();
}

}  // namespace newsroom
