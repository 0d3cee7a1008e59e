#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// libxml2's node and document, named without its headers.
struct _xmlNode;
struct _xmlDoc;

namespace platform {

// A page as libxml2's HTML parser builds it, and the numbers HTMLDocument
// gives its elements: index + 1 into the nodes handed out so far. Nodes taken
// out of the tree are kept (and freed with the document) so that their
// numbers stay valid.
class HTMLNodeTree {
public:
    using Node = _xmlNode*;
    using Element = int;

    // Reads `html` in `encoding` (else the character set it declares, else
    // UTF-8); every result has <html> with <head> and <body>.
    static std::unique_ptr<HTMLNodeTree> parse(std::string_view html, const std::string& URL,
                                               const std::string& encoding);

    HTMLNodeTree() = default;
    ~HTMLNodeTree();
    HTMLNodeTree(const HTMLNodeTree&) = delete;
    HTMLNodeTree& operator=(const HTMLNodeTree&) = delete;

    Element numberOf(Node node);
    Node nodeOf(Element element) const;
    Node root() const;

    // Every element below `from` (not `from` itself) in document order.
    void eachDescendant(Node from, const std::function<void(Node)>& visit) const;
    // The element itself, or for 0 the parent of the document's top elements,
    // so that a search from the document reaches the root element itself.
    Node searchRoot(Element root) const;
    Node firstElementNamed(const std::string& name) const;

    void detachChildren(Node node);
    // Parses `html` as the content of an element and moves the result under `parent`.
    void appendParsedFragment(Node parent, const std::string& html);

    void serialize(const _xmlNode* node, std::string& out) const;
    void serializeChildren(const _xmlNode* node, std::string& out) const;

    // The text a reader sees below `from`, a line per block, at most `maximum` lines.
    std::vector<std::string> textLines(Node from, std::size_t maximum) const;

    // The element's name in lower case; empty for none.
    static std::string nameOf(const _xmlNode* node);
    // Elements whose content is text as it stands (script, style…).
    static bool isRawTextElement(const std::string& name);
    // The text libxml2 made, freed.
    static std::string ownedText(unsigned char* text);

    std::string URL;
    _xmlDoc* document = nullptr;

private:
    void addMissingSkeleton();

    std::vector<Node> _nodes;
    std::unordered_map<const _xmlNode*, Element> _numbers;
    std::vector<Node> _detached;
};

}  // namespace platform
