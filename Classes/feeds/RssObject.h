#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/feeds/RssObjectParent.h"
#include "platform/foundation/Value.h"

namespace platform {
class XMLParser;
}

// Reads one RSS feed into story dictionaries (see RssItemReader for their
// keys), fetching and parsing synchronously on the calling thread: the list
// screens make one on their loading queue and take a copy of its stories.
//
// When the feed cannot be fetched (no answer, an answer other than 2xx),
// cannot be parsed or is no RSS feed (a well-formed document of another kind),
// the reader shows the loading-error alert once and tells
// its parent to hide its loading displays and unlock updates, all on the main
// thread. Stories read before a parse error are kept; the item being read
// then is lost, and a feed that could not be fetched gives none.
class RssObject {
public:
    // Fetches and parses `url` before returning.
    RssObject(const std::string& url, std::weak_ptr<RssObjectParent> parent);
    // A reader that has read nothing yet.
    explicit RssObject(std::weak_ptr<RssObjectParent> parent);
    virtual ~RssObject() = default;
    RssObject(const RssObject&) = delete;
    RssObject& operator=(const RssObject&) = delete;

    // Starts a new list of stories and reads the feed at `url` into it.
    void parseXMLFileAtURL(const std::string& url);
    // The same with a feed's bytes already at hand.
    void parseXMLData(std::string bytes);

    const platform::Array& stories() const { return _stories; }
    void setStories(platform::Array stories) { _stories = std::move(stories); }
    // Hands the stories over, leaving the reader none: for an owner that
    // would otherwise copy thousands of them and keep both.
    platform::Array takeStories() {
        platform::Array taken;
        taken.swap(_stories);
        return taken;
    }
    const platform::Array& images() const { return _images; }
    void setImages(platform::Array images) { _images = std::move(images); }

    // Whether the last read failed (the feed could not be fetched, or broke
    // off): its stories are then at most a part of the feed, never a list to
    // store in place of a good one.
    bool reportedError() const { return _reportedError; }

    // The key under which an item's "guid" text is stored.
    const std::string& guidKey() const { return _guidKey; }

protected:
    RssObject(std::weak_ptr<RssObjectParent> parent, std::string guidKey);

private:
    static std::optional<platform::Data> contentsOfURL(const std::string& url);
    void parse(platform::XMLParser& parser);
    // `message` as the string table's key; the feed readers' own when none.
    void reportLoadingError(const char* message = nullptr);

    std::string _guidKey;
    std::weak_ptr<RssObjectParent> _parent;
    platform::Array _stories;
    platform::Array _images;
    bool _reportedError = false;
};
