/*
 * Copies text out of node dictionaries into one flat content dictionary.
 * prepareToAddFromNodeContentWithNodeName links a node or attribute name to a destination key.
 * addObjectsFromNodeContentArray copies the matching contents and then clears the links, so they
 * must be made again before each batch.
 */
#include "helpers/GXXPathQuery.h"

#include "helpers/GXStringAdditions.h"

using platform::Value;

GXXPathQuery::GXXPathQuery() { reset(); }

void GXXPathQuery::reset() {
    content = Value::dictionary();
    keysToBeAdded = Value::dictionary();
}

void GXXPathQuery::prepareToAddFromNodeContentWithNodeName(const std::string& nodeName, const std::string& toKey) {
    keysToBeAdded.set(nodeName, toKey);
}

// The registered content of `node` and where it goes; none when the node is
// not registered or has nothing to give.
Value GXXPathQuery::contentOfNode(const Value& node, std::string& destination) const {
    // Node names are checked before attribute names, so a dictionary that matches both goes by its
    // node name.
    if (node["nodeName"].isString() && keysToBeAdded.has(node["nodeName"].stringRef())) {
        destination = keysToBeAdded[node["nodeName"].stringRef()].string();
        if (!node["nodeContent"].string().empty()) {
            return node["nodeContent"];
        }
        // When the node's own content is empty, its first child's content is used instead, such as
        // a CDATA section.
        return node["nodeChildArray"][0]["nodeContent"];
    }
    if (node["attributeName"].isString() && keysToBeAdded.has(node["attributeName"].stringRef())) {
        destination = keysToBeAdded[node["attributeName"].stringRef()].string();
        return node["nodeContent"];
    }
    return Value();
}

void GXXPathQuery::addObjectsFromNodeContentArray(const Value& nodes) {
    for (const Value& node : nodes.arrayRef()) {
        std::string destination;
        Value value = contentOfNode(node, destination);
        std::string text = value.string();
        // An empty destination means no link matched. Content that is only white space is dropped
        // too, so it never replaces a value collected earlier.
        if (destination.empty() || GXStringAdditions::stringByRemovingNewLinesAndWhitespace(text).empty()) {
            continue;
        }
        content.set(destination, GXStringAdditions::stringByDecodingXMLEntities(text));
    }
    keysToBeAdded = Value::dictionary();
}

void GXXPathQuery::setObject(const Value& object, const std::string& forKey) { content.set(forKey, object); }

Value GXXPathQuery::objectForKey(const std::string& key) const { return content[key]; }
