/*
 * Fetches the more-apps feed once, when the model is made, and turns it into a list of string
 * dictionaries. The constructor sends one blocking request. On an error or any status but 200 it
 * logs and keeps the empty list. Otherwise appsFromFeed streams the first items and discards them
 * all if the document broke off. It then flattens each item through entryFromItem and drops this
 * application's own entry.
 */
#include "Classes/services/MoreAppsModel.h"

#include <memory>

#include "helpers/XPathNodeQuery.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLResponse.h"

using namespace platform;

namespace {

// Suffix test: "a.b.c" ends with "b.c", and an ending longer than the text never matches.
bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

MoreAppsModel::MoreAppsModel(const std::string& url) {
    URLConnection::Result result = URLConnection::sendSynchronousRequest(URLRequest(url, FetchLimits::waitSeconds));
    if (result.error) {
        Log::line("More apps feed failed: " + result.error->localizedDescription());
        return;
    }
    // A missing response is logged as status 0.
    if (!result.response || result.response->statusCode() != 200) {
        Log::line("More apps feed answered " + std::to_string(result.response ? result.response->statusCode() : 0));
        return;
    }
    _apps = appsFromFeed(result.data);
}

Value MoreAppsModel::appsFromFeed(const Data& document) {
    Value apps = Value::array();
    // Streamed: only the items a list keeps are built, however long the feed.
    // A feed that breaks off is not the list, not even its first part.
    bool whole = false;
    Value items = firstNodesFromXMLData(document, {"rss", "channel", "item"}, FetchLimits::listItems, whole);
    if (!items.isArray()) {
        return apps;
    }
    if (!whole) {
        Log::line("More apps feed breaks off after " + std::to_string(items.count()) + " apps");
        return apps;
    }
    for (const Value& item : items.arrayRef()) {
        Value entry = entryFromItem(item);
        // Any guid that ends with the own identifier is skipped, so one that only has it as its
        // tail is left out as well.
        if (endsWith(entry["guid"].string(), ownBundleIdentifier)) {
            continue;
        }
        apps.append(std::move(entry));
    }
    return apps;
}

Value MoreAppsModel::entryFromItem(const Value& item) {
    Value entry = Value::dictionary();
    if (!item["nodeChildArray"].isArray()) {
        return entry;
    }
    // Children are read in order, and a later child with the same name overwrites the earlier
    // value.
    for (const Value& child : item["nodeChildArray"].arrayRef()) {
        const std::string name = child["nodeName"].string();
        if (name == "enclosure") {
            if (child["nodeAttributeArray"].isArray()) {
                for (const Value& attribute : child["nodeAttributeArray"].arrayRef()) {
                    // Of the enclosure's attributes only "url" counts; without it the key stays
                    // unset.
                    if (attribute["attributeName"].string() == "url" && attribute.has("nodeContent")) {
                        entry.set("enclosure", attribute["nodeContent"].string());
                    }
                }
            }
        } else if (name == "link") {
            // The address sits in a CDATA section; a link written as plain
            // text has no child dictionary and sets nothing.
            if (child["nodeChildArray"].isArray()) {
                // Each part with content replaces the previous one, so the last part is kept.
                for (const Value& part : child["nodeChildArray"].arrayRef()) {
                    if (part.has("nodeContent")) {
                        entry.set("link", part["nodeContent"].string());
                    }
                }
            }
        } else if (!name.empty() && child.has("nodeContent")) {
            entry.set(name, child["nodeContent"].string());
        }
    }
    return entry;
}
