#pragma once

#include <string>

#include "platform/foundation/Value.h"

// Copies chosen contents out of node dictionaries (see XPathNodeQuery.h) into
// one flat dictionary, decoding entities on the way. Register which node or
// attribute names to collect, then feed the dictionaries; registrations last
// for one call.
class GXXPathQuery {
public:
    GXXPathQuery();

    // Empties both the collected content and the registrations.
    void reset();

    // The content of a node or attribute called `nodeName` goes under `toKey`.
    void prepareToAddFromNodeContentWithNodeName(const std::string& nodeName, const std::string& toKey);

    // Collects the registered contents of `nodes` (node or attribute
    // dictionaries) and then forgets the registrations. A node's content is
    // its "nodeContent" or, when that is empty, the content of its first child
    // (a CDATA section); contents that are only white space are skipped. A
    // later node with the same destination wins.
    void addObjectsFromNodeContentArray(const platform::Value& nodes);

    void setObject(const platform::Value& object, const std::string& forKey);
    platform::Value objectForKey(const std::string& key) const;

    // The collected dictionary itself.
    platform::Value& getContent() { return content; }

private:
    platform::Value contentOfNode(const platform::Value& node, std::string& destination) const;

    platform::Value content;        // destination key to string
    platform::Value keysToBeAdded;  // node or attribute name to destination key
};
