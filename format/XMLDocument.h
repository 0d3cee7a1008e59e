#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/XMLNode.h"
#include "format/XPathSelection.h"

namespace format {

// A parsed XML document that can be searched with XPath.
//
// Parsing recovers from errors the way the parser can, so a document with
// faults still yields the nodes that could be built; bytes from which no
// element at all can be built give nothing, and `reason` says why. Nothing is
// ever fetched from the network or the file system while parsing. Entities
// are left as the parser leaves them by default: predefined and character
// references are replaced in text, references to declared entities stay
// entity reference nodes, CDATA sections stay CDATA nodes, and whitespace
// between elements stays as text nodes.
class XMLDocument {
public:
    static std::optional<XMLDocument> parse(std::string_view bytes, std::string* reason = nullptr);

    XMLNode documentNode() const;
    XMLNode rootElement() const;

    // Element and attribute names in expressions are unprefixed: no namespace
    // is registered for evaluation, so only elements in no namespace match.
    XPathSelection select(std::string_view expression) const;
    std::vector<XMLNode> nodes(std::string_view expression) const;  // none on any failure

    // The expression's result as XPath's string() reads it (the first selected
    // node's text, a number, ...). Nothing when the expression fails.
    std::optional<std::string> stringValue(std::string_view expression) const;

private:
    explicit XMLDocument(std::shared_ptr<const XMLTree> tree) : _tree(std::move(tree)) {}
    std::shared_ptr<const XMLTree> _tree;
};

}  // namespace format
