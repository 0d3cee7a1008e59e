#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace format {

struct XMLTree;

// One node of a parsed XMLDocument. A node keeps its document alive, so it
// stays usable after the XMLDocument it came from has gone.
class XMLNode {
public:
    enum class Kind {
        Element,
        Attribute,
        Text,
        CDATASection,
        EntityReference,
        Entity,
        ProcessingInstruction,
        Comment,
        Document,
        DocumentType,
        DocumentFragment,
        Notation,
        DTD,
        Declaration,  // element, attribute or entity declarations inside a DTD
        Other,
    };

    Kind kind() const;

    // The name as the parser holds it: an element's or attribute's local name
    // (prefix dropped), a processing instruction's target, "text" for text and
    // "comment" for comments; nothing for nodes without a name (CDATA sections,
    // the document itself).
    std::optional<std::string> name() const;

    // The text the node carries itself: the characters of text and CDATA
    // nodes, a comment's text, a processing instruction's data, the replacement
    // text of an entity reference. Nothing for elements, attributes and the rest.
    std::optional<std::string> ownText() const;

    // All the text inside the node, descendants included (an attribute's value,
    // an element's text content).
    std::string stringValue() const;

    std::vector<XMLNode> attributes() const;  // attribute nodes, in document order
    std::optional<std::string> attribute(std::string_view name) const;
    // Child nodes in document order. An entity reference has none: what the
    // parser hangs below it is the declaration, not content.
    std::vector<XMLNode> children() const;
    std::vector<XMLNode> childElements() const;
    std::optional<XMLNode> parent() const;

    bool operator==(const XMLNode& other) const { return _node == other._node; }

    XMLNode(std::shared_ptr<const XMLTree> tree, const void* node) : _tree(std::move(tree)), _node(node) {}

private:
    std::shared_ptr<const XMLTree> _tree;
    const void* _node;
};

}  // namespace format
