#include "helpers/XPathNodeQuery.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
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
    LibxmlErrorsSilenced()
        : _previousHandler(xmlStructuredError), _previousContext(xmlStructuredErrorContext) {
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

const char* text(const xmlChar* characters) {
    return reinterpret_cast<const char*>(characters);
}

bool carriesOwnText(xmlElementType type) {
    return type == XML_TEXT_NODE || type == XML_CDATA_SECTION_NODE || type == XML_COMMENT_NODE ||
           type == XML_PI_NODE || type == XML_ENTITY_REF_NODE;
}

Value dictionaryForNode(xmlNode* node, Dictionary* parent);

// Text children only add to their parent's content; every other child
// yields a dictionary. Arrays and dictionaries are sized once: a large feed
// makes hundreds of thousands of small allocations, and every one saved shows.
struct Children {
    std::size_t yieldingDictionaries = 0;
    bool text = false;
};

Children childrenOf(xmlNode* node) {
    Children children;
    for (xmlNode* child = node->children; child; child = child->next) {
        bool isText = child->type == XML_TEXT_NODE;
        children.yieldingDictionaries += !isText;
        children.text = children.text || isText;
    }
    return children;
}

std::size_t attributeCount(xmlNode* element) {
    std::size_t count = 0;
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        ++count;
    }
    return count;
}

// The keys are inserted in descending order ("nodeName", "nodeContent",
// "nodeChildArray", "nodeAttributeArray"), so each goes to the front.
template <typename Content>
void insertFirst(Dictionary& entries, const char* key, Content&& content) {
    entries.emplace_hint(entries.begin(), key, std::forward<Content>(content));
}

// Text children run together into their parent's content, each trimmed,
// without separators.
void mergeTextIntoParent(const char* characters, Dictionary& parent) {
    std::string_view trimmed = GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(characters);
    auto existing = parent.find("nodeContent");
    if (existing == parent.end()) {
        parent.emplace("nodeContent", std::string(trimmed));
    } else if (!trimmed.empty()) {
        existing->second = Value(existing->second.stringRef() + std::string(trimmed));
    }
}

bool mergesIntoParent(xmlNode* node) {
    return carriesOwnText(node->type) && node->content && node->name &&
           xmlStrEqual(node->name, BAD_CAST "text");
}

// The text children's trimmed texts, run together as mergeTextIntoParent
// would add them one by one; none when there is no such child. Collected
// apart so that the parent's entries are searched once, not once per
// child (most of them the whitespace between elements).
struct MergedText {
    bool found = false;
    std::string text;

    void add(const char* characters) {
        std::string_view trimmed = GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(characters);
        found = true;
        text.append(trimmed);
    }
};

void addMergedText(MergedText&& merged, Dictionary& entries) {
    if (!merged.found) {
        return;
    }
    // Made in place unless there is content already (the text is then not taken).
    auto [existing, added] = entries.try_emplace("nodeContent", std::move(merged.text));
    if (!added && !merged.text.empty()) {
        existing->second = Value(existing->second.stringRef() + merged.text);
    }
}

// Only an attribute's first child is read: normally its text, which becomes
// the attribute's "nodeContent".
Value attributeDictionary(xmlAttr* attribute) {
    Dictionary entries;
    entries.reserve(2);
    if (attribute->name) {
        insertFirst(entries, "attributeName", text(attribute->name));
    }
    // Nearly always the attribute's only child is its text, which becomes
    // its "nodeContent" as a text child does its element's.
    if (attribute->children && mergesIntoParent(attribute->children)) {
        MergedText merged;
        merged.add(text(attribute->children->content));
        addMergedText(std::move(merged), entries);
    } else if (attribute->children) {
        Value content = dictionaryForNode(attribute->children, &entries);
        if (content) {
            insertFirst(entries, "attributeContent", std::move(content));
        }
    }
    return Value(std::move(entries));
}

void addAttributes(xmlNode* element, Dictionary& entries) {
    Array attributes;
    attributes.reserve(attributeCount(element));
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        Value dictionary = attributeDictionary(attribute);
        if (!dictionary.empty()) {
            attributes.push_back(std::move(dictionary));
        }
    }
    if (!attributes.empty()) {
        insertFirst(entries, "nodeAttributeArray", std::move(attributes));
    }
}

void addChildren(xmlNode* node, std::size_t yieldingDictionaries, Dictionary& entries) {
    Array children;
    children.reserve(yieldingDictionaries);
    MergedText merged;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (mergesIntoParent(child)) {
            merged.add(text(child->content));
            continue;
        }
        Value dictionary = dictionaryForNode(child, &entries);
        if (dictionary) {
            children.push_back(std::move(dictionary));
        }
    }
    addMergedText(std::move(merged), entries);
    if (!children.empty()) {
        insertFirst(entries, "nodeChildArray", std::move(children));
    }
}

// XPath hands namespace nodes over as copies of their declaration, which
// share no fields with other nodes beyond the type.
Value namespaceDictionary(xmlNs* declaration) {
    Dictionary entries;
    entries.reserve(2);
    if (declaration->prefix) {
        entries.emplace("nodeName", text(declaration->prefix));
    }
    if (declaration->href) {
        entries.emplace("nodeContent", text(declaration->href));
    }
    return Value(std::move(entries));
}

Value dictionaryForNode(xmlNode* node, Dictionary* parent) {
    if (node->type == XML_NAMESPACE_DECL) {
        return namespaceDictionary(reinterpret_cast<xmlNs*>(node));
    }
    // Only the node kinds that carry text have a content field; documents,
    // document types and declarations are laid out differently.
    bool hasOwnText = carriesOwnText(node->type) && node->content;
    if (parent && mergesIntoParent(node)) {
        mergeTextIntoParent(text(node->content), *parent);
        return Value();
    }
    // An entity reference's children are the entity's declaration.
    Children children;
    if (node->type != XML_ENTITY_REF_NODE && node->children) {
        children = childrenOf(node);
    }
    bool hasAttributes = node->type == XML_ELEMENT_NODE && node->properties;
    Dictionary entries;
    entries.reserve((node->name ? 1 : 0) + (hasOwnText || children.text ? 1 : 0) +
                    (children.yieldingDictionaries > 0 ? 1 : 0) + (hasAttributes ? 1 : 0));
    if (node->name) {
        insertFirst(entries, "nodeName", text(node->name));
    }
    if (hasOwnText) {
        insertFirst(entries, "nodeContent", text(node->content));
    }
    // Children come before attributes only for the order of the keys:
    // attributes never touch the node's own content.
    if (node->type != XML_ENTITY_REF_NODE && node->children) {
        addChildren(node, children.yieldingDictionaries, entries);
    }
    if (hasAttributes) {
        addAttributes(node, entries);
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
    return nodeArrayFromXMLData(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), query);
}

Value nodeArrayFromDocument(_xmlDoc* document, const std::string& query) {
    initialiseLibxmlOnce();
    LibxmlErrorsSilenced silenced;
    xmlXPathContextPtr context = document ? xmlXPathNewContext(document) : nullptr;
    if (!context) {
        platform::Log::line("Unable to create XPath context.");
        return Value();
    }
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(query.c_str()), context);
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
