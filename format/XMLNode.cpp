/*
 * Reads a libxml2 node held as an untyped pointer, mapping its type to a Kind and its name, text,
 * attributes, children and parent to std::string and XMLNode values. Every XMLNode built here
 * copies _tree, so the document stays alive for as long as any of them exists. Strings that
 * libxml2 keeps inside the tree are copied with text, while strings it allocates for the caller go
 * through takeText, which copies and then frees them.
 */
#include "format/XMLNode.h"

#include <libxml/entities.h>
#include <libxml/tree.h>

namespace format {

namespace {

// The const is dropped because libxml2 calls such as xmlGetProp take non-const node pointers.
xmlNode* asNode(const void* node) { return static_cast<xmlNode*>(const_cast<void*>(node)); }

// The pointer must not be null; every caller checks it first.
std::string text(const xmlChar* characters) { return reinterpret_cast<const char*>(characters); }

// Text that libxml2 allocated for us: copied out and freed.
std::string takeText(xmlChar* characters) {
    // A null result gives the empty string instead of a missing value.
    if (!characters) {
        return {};
    }
    std::string copy = text(characters);
    xmlFree(characters);
    return copy;
}

}  // namespace

XMLNode::Kind XMLNode::kind() const {
    // An HTML document node counts as Document too; any type not listed here, such as a namespace
    // declaration, falls through to Other.
    switch (asNode(_node)->type) {
        case XML_ELEMENT_NODE:
            return Kind::Element;
        case XML_ATTRIBUTE_NODE:
            return Kind::Attribute;
        case XML_TEXT_NODE:
            return Kind::Text;
        case XML_CDATA_SECTION_NODE:
            return Kind::CDATASection;
        case XML_ENTITY_REF_NODE:
            return Kind::EntityReference;
        case XML_ENTITY_NODE:
            return Kind::Entity;
        case XML_PI_NODE:
            return Kind::ProcessingInstruction;
        case XML_COMMENT_NODE:
            return Kind::Comment;
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return Kind::Document;
        case XML_DOCUMENT_TYPE_NODE:
            return Kind::DocumentType;
        case XML_DOCUMENT_FRAG_NODE:
            return Kind::DocumentFragment;
        case XML_NOTATION_NODE:
            return Kind::Notation;
        case XML_DTD_NODE:
            return Kind::DTD;
        case XML_ELEMENT_DECL:
        case XML_ATTRIBUTE_DECL:
        case XML_ENTITY_DECL:
            return Kind::Declaration;
        default:
            return Kind::Other;
    }
}

std::optional<std::string> XMLNode::name() const {
    const xmlNode* node = asNode(_node);
    // A CDATA section or the document node has a null name, which is reported as nothing rather
    // than as "".
    if (!node->name) {
        return std::nullopt;
    }
    return text(node->name);
}

std::optional<std::string> XMLNode::ownText() const {
    const xmlNode* node = asNode(_node);
    const xmlChar* content = nullptr;
    switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
        case XML_ENTITY_REF_NODE:
            content = node->content;
            break;
        case XML_ENTITY_DECL:
            // An entity declaration keeps its text in xmlEntity's own content field, so it is read
            // through that type rather than through xmlNode.
            content = reinterpret_cast<const xmlEntity*>(node)->content;
            break;
        default:
            break;
    }
    if (!content) {
        return std::nullopt;
    }
    return text(content);
}

// xmlNodeGetContent allocates a new string; takeText copies and frees it, and a null result gives
// "".
std::string XMLNode::stringValue() const { return takeText(xmlNodeGetContent(asNode(_node))); }

std::vector<XMLNode> XMLNode::attributes() const {
    std::vector<XMLNode> found;
    const xmlNode* node = asNode(_node);
    // Only element nodes carry a properties list, so every other kind gets an empty vector.
    if (node->type != XML_ELEMENT_NODE) {
        return found;
    }
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        found.emplace_back(_tree, attribute);
    }
    return found;
}

std::optional<std::string> XMLNode::attribute(std::string_view name) const {
    xmlNode* node = asNode(_node);
    if (node->type != XML_ELEMENT_NODE) {
        return std::nullopt;
    }
    // Copied so that the name passed to libxml2 ends in a NUL.
    std::string key(name);
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(key.c_str()));
    // A missing attribute gives nothing, unlike a present but empty one, which gives "".
    if (!value) {
        return std::nullopt;
    }
    return takeText(value);
}

std::vector<XMLNode> XMLNode::children() const {
    std::vector<XMLNode> found;
    const xmlNode* node = asNode(_node);
    if (node->type == XML_ENTITY_REF_NODE) {
        return found;
    }
    // Walks the sibling list, keeping text, comment and every other kind of child node alongside
    // elements.
    for (const xmlNode* child = node->children; child; child = child->next) {
        found.emplace_back(_tree, child);
    }
    return found;
}

std::vector<XMLNode> XMLNode::childElements() const {
    std::vector<XMLNode> elements;
    // Built on children(), so an entity reference has no child elements either.
    for (XMLNode& child : children()) {
        if (child.kind() == Kind::Element) {
            elements.push_back(std::move(child));
        }
    }
    return elements;
}

std::optional<XMLNode> XMLNode::parent() const {
    const xmlNode* node = asNode(_node);
    // The document node has no parent even if libxml2 sets one, and an unattached node gives
    // nothing; a root element's parent is the document node.
    if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE || !node->parent) {
        return std::nullopt;
    }
    return XMLNode(_tree, node->parent);
}

}  // namespace format
