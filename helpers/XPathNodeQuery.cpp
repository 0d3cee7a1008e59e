#include "helpers/XPathNodeQuery.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xpath.h>

#include <climits>

#include "helpers/GXStringAdditions.h"
#include "platform/foundation/Log.h"

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

void initialiseLibxmlOnce() {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
}

// libxml2 describes every error it recovers from on standard error. The
// application writes its own log line for what matters, so the library's
// reports are dropped while a query runs (the handler is per thread).
class LibxmlErrorsSilenced {
public:
    LibxmlErrorsSilenced() : _previousHandler(xmlStructuredError), _previousContext(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(nullptr, ignore);
    }
    ~LibxmlErrorsSilenced() { xmlSetStructuredErrorFunc(_previousContext, _previousHandler); }
    LibxmlErrorsSilenced(const LibxmlErrorsSilenced&) = delete;
    LibxmlErrorsSilenced& operator=(const LibxmlErrorsSilenced&) = delete;

private:
    static void ignore(void*, xmlErrorPtr) {}
    xmlStructuredErrorFunc _previousHandler;
    void* _previousContext;
};

const char* text(const xmlChar* characters) { return reinterpret_cast<const char*>(characters); }

bool carriesOwnText(xmlElementType type) {
    return type == XML_TEXT_NODE || type == XML_CDATA_SECTION_NODE || type == XML_COMMENT_NODE || type == XML_PI_NODE ||
           type == XML_ENTITY_REF_NODE;
}

Value dictionaryForNode(xmlNode* node, Dictionary* parent);

// A node's children and attributes are collected here, then moved into an
// array of their exact size. Counting them first would walk every node of a
// large document twice, and that first walk does nothing but wait for memory.
// Each level of the walk takes back what it added before it returns.
std::vector<Value>& pendingValues() {
    thread_local std::vector<Value> pending;
    return pending;
}

Array takePendingValues(std::size_t first) {
    std::vector<Value>& pending = pendingValues();
    auto start = pending.begin() + static_cast<std::ptrdiff_t>(first);
    Array values(std::make_move_iterator(start), std::make_move_iterator(pending.end()));
    pending.erase(start, pending.end());
    return values;
}

// The keys of a node's dictionary in their sorted order. Each dictionary is
// built in that order, so every key goes to the end of its entries.
constexpr std::string_view attributeContentKey = "attributeContent";
constexpr std::string_view attributeNameKey = "attributeName";
constexpr std::string_view nodeAttributeArrayKey = "nodeAttributeArray";
constexpr std::string_view nodeChildArrayKey = "nodeChildArray";
constexpr std::string_view nodeContentKey = "nodeContent";
constexpr std::string_view nodeNameKey = "nodeName";

template <typename Content>
void append(Dictionary& entries, std::string_view key, Content&& content) {
    entries.emplace_hint(entries.end(), key, std::forward<Content>(content));
}

// Text children run together into their parent's content, each trimmed,
// without separators.
void mergeTextIntoParent(const char* characters, Dictionary& parent) {
    std::string_view trimmed = GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(characters);
    auto existing = parent.find(nodeContentKey);
    if (existing == parent.end()) {
        parent.emplace(nodeContentKey, std::string(trimmed));
    } else if (!trimmed.empty()) {
        existing->second = Value(existing->second.stringRef() + std::string(trimmed));
    }
}

bool mergesIntoParent(xmlNode* node) {
    return carriesOwnText(node->type) && node->content && node->name && xmlStrEqual(node->name, BAD_CAST "text");
}

// A node's content: its own text, then its text children's trimmed texts
// run together as mergeTextIntoParent would add them one by one; none when
// there is neither.
struct NodeContent {
    bool found = false;
    std::string text;

    void add(std::string_view characters) {
        found = true;
        text.append(characters);
    }
    void addTrimmed(const char* characters) { add(GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(characters)); }
    void appendTo(Dictionary& entries) {
        if (found) {
            append(entries, nodeContentKey, std::move(text));
        }
    }
};

// Only an attribute's first child is read: normally its text, which becomes
// the attribute's "nodeContent".
Value attributeDictionary(xmlAttr* attribute) {
    Dictionary entries;
    entries.reserve(2);
    xmlNode* child = attribute->children;
    Value content;
    if (child && !mergesIntoParent(child)) {
        content = dictionaryForNode(child, nullptr);
    }
    if (content) {
        append(entries, attributeContentKey, std::move(content));
    }
    if (attribute->name) {
        append(entries, attributeNameKey, text(attribute->name));
    }
    if (child && mergesIntoParent(child)) {
        NodeContent merged;
        merged.addTrimmed(text(child->content));
        merged.appendTo(entries);
    }
    return Value(std::move(entries));
}

Array attributeArray(xmlNode* element) {
    std::size_t first = pendingValues().size();
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        __builtin_prefetch(attribute->next);
        Value dictionary = attributeDictionary(attribute);
        if (!dictionary.empty()) {
            pendingValues().push_back(std::move(dictionary));
        }
    }
    return takePendingValues(first);
}

// The children's dictionaries; text children add to `content` instead.
Array childArray(xmlNode* node, NodeContent& content) {
    std::size_t first = pendingValues().size();
    for (xmlNode* child = node->children; child; child = child->next) {
        // The next sibling is on its way while this one is read.
        __builtin_prefetch(child->next);
        if (mergesIntoParent(child)) {
            content.addTrimmed(text(child->content));
            continue;
        }
        Value dictionary = dictionaryForNode(child, nullptr);
        if (dictionary) {
            pendingValues().push_back(std::move(dictionary));
        }
    }
    return takePendingValues(first);
}

// XPath hands namespace nodes over as copies of their declaration, which
// share no fields with other nodes beyond the type.
Value namespaceDictionary(xmlNs* declaration) {
    Dictionary entries;
    entries.reserve(2);
    if (declaration->href) {
        append(entries, nodeContentKey, text(declaration->href));
    }
    if (declaration->prefix) {
        append(entries, nodeNameKey, text(declaration->prefix));
    }
    return Value(std::move(entries));
}

Value dictionaryForNode(xmlNode* node, Dictionary* parent) {
    if (node->type == XML_NAMESPACE_DECL) {
        return namespaceDictionary(reinterpret_cast<xmlNs*>(node));
    }
    if (parent && mergesIntoParent(node)) {
        mergeTextIntoParent(text(node->content), *parent);
        return Value();
    }
    // Only the node kinds that carry text have a content field; documents,
    // document types and declarations are laid out differently.
    NodeContent content;
    if (carriesOwnText(node->type) && node->content) {
        content.add(text(node->content));
    }
    // An entity reference's children are the entity's declaration.
    bool readsChildren = node->type != XML_ENTITY_REF_NODE && node->children;
    if (readsChildren) {
        __builtin_prefetch(node->children);
    }
    Array attributes;
    if (node->type == XML_ELEMENT_NODE && node->properties) {
        attributes = attributeArray(node);
    }
    Array children;
    if (readsChildren) {
        children = childArray(node, content);
    }
    Dictionary entries;
    entries.reserve((node->name ? 1 : 0) + (content.found ? 1 : 0) + (children.empty() ? 0 : 1) +
                    (attributes.empty() ? 0 : 1));
    if (!attributes.empty()) {
        append(entries, nodeAttributeArrayKey, std::move(attributes));
    }
    if (!children.empty()) {
        append(entries, nodeChildArrayKey, std::move(children));
    }
    content.appendTo(entries);
    if (node->name) {
        append(entries, nodeNameKey, text(node->name));
    }
    return Value(std::move(entries));
}

}  // namespace

Value nodeArrayFromXMLData(std::string_view data, const std::string& query) {
    if (data.empty() || data.size() > static_cast<std::size_t>(INT_MAX)) {
        platform::Log::line("Unable to parse.");
        return Value();
    }
    initialiseLibxmlOnce();
    LibxmlErrorsSilenced silenced;
    // Compact: short texts (the whitespace between elements above all) are
    // kept inside their nodes instead of in an allocation of their own each.
    xmlDocPtr document = xmlReadMemory(data.data(), static_cast<int>(data.size()), "", nullptr,
                                       XML_PARSE_RECOVER | XML_PARSE_COMPACT);
    // Recovery turns even random bytes into a document, but one without a
    // root element: nothing could be built from them.
    if (!document || !xmlDocGetRootElement(document)) {
        xmlFreeDoc(document);
        platform::Log::line("Unable to parse.");
        return Value();
    }
    Value nodes = nodeArrayFromDocument(document, query);
    xmlFreeDoc(document);
    return nodes;
}

Value nodeArrayFromXMLData(const platform::Data& data, const std::string& query) {
    return nodeArrayFromXMLData(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), query);
}

Value firstNodesFromXMLData(const platform::Data& data, const std::vector<std::string>& path, std::size_t limit,
                            bool& whole) {
    whole = false;
    if (data.empty() || data.size() > static_cast<std::size_t>(INT_MAX) || path.empty()) {
        platform::Log::line("Unable to parse.");
        return Value();
    }
    initialiseLibxmlOnce();
    LibxmlErrorsSilenced silenced;
    xmlTextReaderPtr reader = xmlReaderForMemory(reinterpret_cast<const char*>(data.data()),
                                                 static_cast<int>(data.size()), "", nullptr, XML_PARSE_COMPACT);
    if (!reader) {
        platform::Log::line("Unable to parse.");
        return Value();
    }
    Value nodes = Value::array();
    bool anElement = false;
    // Whether the element open at each depth lies on `path`.
    std::vector<bool> onPath;
    int status = xmlTextReaderRead(reader);
    while (status == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) {
            status = xmlTextReaderRead(reader);
            continue;
        }
        anElement = true;
        auto depth = static_cast<std::size_t>(xmlTextReaderDepth(reader));
        const char* name = text(xmlTextReaderConstLocalName(reader));
        bool matches = name && depth < path.size() && (depth == 0 || onPath[depth - 1]) && path[depth] == name;
        onPath.resize(depth + 1);
        onPath[depth] = matches;
        if (matches && depth + 1 == path.size()) {
            if (nodes.count() < limit) {
                xmlNodePtr node = xmlTextReaderExpand(reader);
                if (!node) {  // the element breaks off
                    status = -1;
                    break;
                }
                Value dictionary = dictionaryForNode(node, nullptr);
                if (dictionary) {
                    nodes.mutableArray().push_back(std::move(dictionary));
                }
            }
            status = xmlTextReaderNext(reader);  // past its subtree
            continue;
        }
        status = xmlTextReaderRead(reader);
    }
    whole = status == 0;
    xmlFreeTextReader(reader);
    if (!anElement) {
        platform::Log::line("Unable to parse.");
        return Value();
    }
    return nodes;
}

Value nodeArrayFromDocument(_xmlDoc* document, const std::string& query) {
    initialiseLibxmlOnce();
    LibxmlErrorsSilenced silenced;
    xmlXPathContextPtr context = document ? xmlXPathNewContext(document) : nullptr;
    if (!context) {
        platform::Log::line("Unable to create XPath context.");
        return Value();
    }
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(query.c_str()), context);
    if (!result) {
        platform::Log::line("Unable to evaluate XPath.");
        xmlXPathFreeContext(context);
        return Value();
    }
    Value nodes;
    if (result->type != XPATH_NODESET) {
        platform::Log::line("Nodes was nil.");
    } else {
        nodes = Value::array();
        if (xmlNodeSetPtr set = result->nodesetval) {
            Array& items = nodes.mutableArray();
            items.reserve(static_cast<std::size_t>(set->nodeNr));
            for (int index = 0; index < set->nodeNr; ++index) {
                Value dictionary = dictionaryForNode(set->nodeTab[index], nullptr);
                if (dictionary) {
                    items.push_back(std::move(dictionary));
                }
            }
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return nodes;
}

Value nodeDictionaryForNode(_xmlNode* node, Value* parent) {
    if (!node) {
        return Value();
    }
    return dictionaryForNode(node, parent ? &parent->mutableDictionary() : nullptr);
}
