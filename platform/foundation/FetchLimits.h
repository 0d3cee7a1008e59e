#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// How much the application takes from a server, in one place. An answer past
// its limit fails like a connection that broke off (nothing of it is used,
// the stored copy stays), and a picture past its pixel limit is not decoded.
//
// What an answer is comes from its "Content-Type"; whatever a server
// declares, no answer the application keeps goes past the largest of these.
// A stream (video, sound) is played as it comes and never kept: it has none.
struct FetchLimits {
    static constexpr std::size_t MiB = 1024 * 1024;

    // Property lists, JSON, text and every other answer.
    static constexpr std::size_t documentBytes = 8 * MiB;
    // XML: RSS and Atom feeds, clip lists, front-page documents (a
    // 20,000-item feed is about 12 MB).
    static constexpr std::size_t feedBytes = 32 * MiB;
    // Pictures as sent: JPEG, PNG, GIF.
    static constexpr std::size_t pictureBytes = 8 * MiB;
    // Web pages and their scripts and style sheets.
    static constexpr std::size_t pageBytes = 8 * MiB;

    // Every header line of an answer together.
    static constexpr std::size_t headerBytes = 256 * 1024;

    // A picture declaring more pixels than this is refused before decoding.
    static constexpr long long picturePixels = 4096LL * 4096;
    // A picture kept is scaled down to at most this many pixels a side
    // (a whole screen at twice its points is 640 × 960).
    static constexpr int pictureSide = 1024;

    // Seconds a fetch waits without progress when its module names no
    // time-out of its own ("requestTimeout").
    static constexpr double waitSeconds = 15;

    // Items a list keeps, in memory and in the store: the first this many of
    // its feed, in the feed's order (clip lists, article lists, More Apps).
    // Far more than a reader scrolls through; the rest are read past.
    static constexpr std::size_t listItems = 2000;
    // Headlines, and categories, a front page keeps (Blog, Video, Programs):
    // the first this many of each, in the document's order.
    static constexpr std::size_t frontPageEntries = listItems;

    enum class Kind { Document, Feed, Picture, Page, Stream };

    static constexpr std::size_t bytesFor(Kind kind) {
        switch (kind) {
            case Kind::Feed:
                return feedBytes;
            case Kind::Picture:
                return pictureBytes;
            case Kind::Page:
                return pageBytes;
            case Kind::Stream:
                return static_cast<std::size_t>(-1);  // played as it comes, never kept
            case Kind::Document:
                break;
        }
        return documentBytes;
    }

    static constexpr Kind kindOfContentType(std::string_view type) {
        auto has = [type](std::string_view part) { return type.find(part) != std::string_view::npos; };
        if (type.starts_with("image/")) return Kind::Picture;
        if (type.starts_with("video/") || type.starts_with("audio/") || has("mpegurl")) return Kind::Stream;
        if (has("html") || has("javascript") || has("text/css")) return Kind::Page;
        if (has("xml") && !has("plist")) return Kind::Feed;
        return Kind::Document;
    }
};

}  // namespace platform
