#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

// XML documents read into node dictionaries: one string-keyed dictionary per
// node, with the optional keys
//   "nodeName"           the node's local name,
//   "nodeContent"        its own text, or for elements and attributes the
//                        trimmed text of their text children run together,
//   "nodeAttributeArray" dictionaries of "attributeName" and "nodeContent"
//                        (the trimmed value), or "attributeContent" when the
//                        value is no plain text,
//   "nodeChildArray"     the dictionaries of the children, in document order.
// The rest of the application reads XML only through these dictionaries.
//
// Failures are logged and answered with none; callers treat none like an
// empty array.

struct _xmlDoc;
struct _xmlNode;

// Parses `data` (libxml2, recovering from errors; the document's own encoding
// declaration decides) and evaluates the XPath `query` on it: an array with
// one dictionary per matched node.
platform::Value nodeArrayFromXMLData(const platform::Data& data, const std::string& query);
platform::Value nodeArrayFromXMLData(std::string_view data, const std::string& query);

// Reads `data` as it streams, without building the whole document, and gives
// the dictionaries of the first `limit` elements at `path` (local names from
// the root down, such as {"rss", "channel", "item"}), in document order; the
// elements past them are read past. `whole` tells whether the document was
// well-formed to its end. None (and "Unable to parse.") when not one element
// could be read. A feed of half a million items costs the memory of `limit`.
platform::Value firstNodesFromXMLData(const platform::Data& data, const std::vector<std::string>& path,
                                      std::size_t limit, bool& whole);

// Evaluates `query` on a parsed document. No namespaces are registered, so a
// prefixed query fails and only elements in no namespace can be addressed.
platform::Value nodeArrayFromDocument(_xmlDoc* document, const std::string& query);

// Converts `node` with its attributes and descendants. A text node with a
// `parent` dictionary adds its trimmed text to the parent's "nodeContent" and
// yields none.
platform::Value nodeDictionaryForNode(_xmlNode* node, platform::Value* parent);
