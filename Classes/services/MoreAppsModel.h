#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The broadcaster's other applications, read from an RSS feed: one entry (a
// dictionary of strings) per item, in feed order, with "title",
// "description", "guid" (the application's identifier, whose last
// dot-separated part is its URL scheme), "link" (its store page, taken from
// the CDATA section that holds it), "enclosure" (its icon's address, from the
// "url" attribute) and every other child element under its own name. This
// application's own entry is left out. Only the feed's first
// `FetchLimits::listItems` items are read.
//
// The feed is fetched when the model is made, on the thread that makes it
// (the screen makes it on its queue). A feed that
// cannot be fetched (no answer, an error status) or read to its end gives no
// entries: a feed that breaks off part-way lists nothing, not its first apps.
class MoreAppsModel {
public:
    // This application's identifier, as the feeds know it.
    static constexpr const char* ownBundleIdentifier = "test.vela.morvik";

    explicit MoreAppsModel(const std::string& url);

    // Reads a fetched feed document.
    static platform::Value appsFromFeed(const platform::Data& document);
    static platform::Value entryFromItem(const platform::Value& item);

    const platform::Value& apps() const { return _apps; }

private:
    platform::Value _apps = platform::Value::array();
};
