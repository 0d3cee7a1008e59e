#include "Classes/services/MoreAppsModel.h"

#include <memory>

#include "helpers/XPathNodeQuery.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/XMLParser.h"

using namespace platform;

namespace {

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Whether the feed reads through to its end. The query recovers what it can
// from a feed that breaks off, but a part of the list is not the list.
bool readsWhole(const Data& document) {
    XMLParser parser(document);
    return parser.parse();
}

// The feed's first items, as many as a list keeps.
std::string firstItemsQuery() {
    return "/rss/channel/item[position() <= " + std::to_string(FetchLimits::listItems) + "]";
}

}  // namespace

MoreAppsModel::MoreAppsModel(const std::string& url) {
    URLConnection::Result result = URLConnection::sendSynchronousRequest(URLRequest(url));
    if (result.error) {
        Log::line("More apps feed failed: " + result.error->localizedDescription());
        return;
    }
    if (!result.response || result.response->statusCode() != 200) {
        Log::line("More apps feed answered " + std::to_string(result.response ? result.response->statusCode() : 0));
        return;
    }
    _apps = appsFromFeed(result.data);
}

Value MoreAppsModel::appsFromFeed(const Data& document) {
    Value apps = Value::array();
    Value items = nodeArrayFromXMLData(document, firstItemsQuery());
    if (!items.isArray()) {
        return apps;
    }
    if (!readsWhole(document)) {
        Log::line("More apps feed breaks off after " + std::to_string(items.count()) + " apps");
        return apps;
    }
    for (const Value& item : items.arrayRef()) {
        Value entry = entryFromItem(item);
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
    for (const Value& child : item["nodeChildArray"].arrayRef()) {
        const std::string name = child["nodeName"].string();
        if (name == "enclosure") {
            if (child["nodeAttributeArray"].isArray()) {
                for (const Value& attribute : child["nodeAttributeArray"].arrayRef()) {
                    if (attribute["attributeName"].string() == "url" && attribute.has("nodeContent")) {
                        entry.set("enclosure", attribute["nodeContent"].string());
                    }
                }
            }
        } else if (name == "link") {
            // The address sits in a CDATA section; a link written as plain
            // text has no child dictionary and sets nothing.
            if (child["nodeChildArray"].isArray()) {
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
