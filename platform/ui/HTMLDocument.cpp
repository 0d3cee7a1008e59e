/*
 * Implements an HTML document over a libxml2 tree held in an HTMLNodeTree. Elements reach callers
 * as numbers that the tree maps to and from xmlNode pointers, with 0 returned where there is no
 * element. Queries walk the descendants of a search root, attributes and text are read and written
 * through libxml2, and nodes are serialised back to markup by the tree. URL resolution combines
 * the document address with any base element.
 */
#include "platform/ui/HTMLDocument.h"

#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>

#include "platform/ui/HTMLNodeTree.h"
#include "platform/ui/HTMLText.h"

namespace platform {

namespace {

// The pointer lives only as long as the string, which is why temporaries passed in here must last
// the whole call expression.
const xmlChar* xml(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

std::string ownedText(xmlChar* text) { return HTMLNodeTree::ownedText(text); }

std::string nameOf(const xmlNode* node) { return HTMLNodeTree::nameOf(node); }

}  // namespace

HTMLDocument::HTMLDocument(std::unique_ptr<HTMLNodeTree> tree) : _tree(std::move(tree)) {}

HTMLDocument::~HTMLDocument() = default;

std::shared_ptr<HTMLDocument> HTMLDocument::parse(std::string_view html, const std::string& URL,
                                                  const std::string& encoding) {
    // The node tree is parsed first, and the document then takes ownership of it.
    return std::shared_ptr<HTMLDocument>(new HTMLDocument(HTMLNodeTree::parse(html, URL, encoding)));
}

const std::string& HTMLDocument::URL() const { return _tree->URL; }

std::string HTMLDocument::baseURL() const {
    if (xmlNodePtr base = _tree->firstElementNamed("base")) {
        std::string href = ownedText(xmlGetProp(base, BAD_CAST "href"));
        if (!HTMLText::trimmed(href).empty()) {
            xmlChar* resolved = xmlBuildURI(xml(HTMLText::trimmed(href)), xml(_tree->URL));
            if (resolved) {
                return ownedText(resolved);
            }
        }
    }
    return _tree->URL;
}

std::string HTMLDocument::resolveURL(const std::string& address) const {
    std::string wanted = HTMLText::trimmed(address);
    std::string base = baseURL();
    // Without any base the trimmed address is returned as it stands.
    if (base.empty()) {
        return wanted;
    }
    if (xmlChar* resolved = xmlBuildURI(xml(wanted), xml(base))) {
        return ownedText(resolved);
    }
    // Browsers send blanks in addresses escaped.
    std::string escaped;
    // Only spaces are escaped, so "my page.html" becomes "my%20page.html"; every other character
    // is copied unchanged.
    for (char c : wanted) {
        escaped += c == ' ' ? std::string("%20") : std::string(1, c);
    }
    if (xmlChar* resolved = xmlBuildURI(xml(escaped), xml(base))) {
        return ownedText(resolved);
    }
    return wanted;
}

std::string HTMLDocument::title() const {
    xmlNodePtr title = _tree->firstElementNamed("title");
    // The text of all descendants is joined and its whitespace collapsed; with no title element
    // the result is empty.
    return title ? HTMLText::collapsedWhitespace(ownedText(xmlNodeGetContent(title))) : std::string();
}

void HTMLDocument::setTitle(const std::string& title) {
    xmlNodePtr element = _tree->firstElementNamed("title");
    // A missing title is created under head; a document with no head is left as it is.
    if (!element) {
        xmlNodePtr headNode = _tree->nodeOf(head());
        if (!headNode) {
            return;
        }
        element = xmlNewChild(headNode, nullptr, BAD_CAST "title", nullptr);
    }
    // Going through setTextContent replaces whatever the title held before.
    setTextContent(_tree->numberOf(element), title);
}

HTMLDocument::Element HTMLDocument::documentElement() const { return _tree->numberOf(_tree->root()); }

HTMLDocument::Element HTMLDocument::head() const { return _tree->numberOf(_tree->firstElementNamed("head")); }

HTMLDocument::Element HTMLDocument::body() const { return _tree->numberOf(_tree->firstElementNamed("body")); }

std::vector<HTMLDocument::Element> HTMLDocument::elementsByTagName(const std::string& name, Element root) const {
    std::vector<Element> found;
    // Tag names are compared in lower case, and "*" matches every element visited.
    std::string wanted = HTMLText::lowered(name);
    xmlNodePtr from = _tree->searchRoot(root);
    if (!from) {
        return found;
    }
    _tree->eachDescendant(from, [&](xmlNodePtr node) {
        if (wanted == "*" || nameOf(node) == wanted) {
            found.push_back(_tree->numberOf(node));
        }
    });
    return found;
}

std::vector<HTMLDocument::Element> HTMLDocument::elementsByClassName(const std::string& names, Element root) const {
    std::vector<Element> found;
    std::vector<std::string> wanted = HTMLText::classNames(names);
    xmlNodePtr from = _tree->searchRoot(root);
    // A class string that holds no names finds nothing rather than everything.
    if (wanted.empty() || !from) {
        return found;
    }
    _tree->eachDescendant(from, [&](xmlNodePtr node) {
        std::vector<std::string> has = HTMLText::classNames(ownedText(xmlGetProp(node, BAD_CAST "class")));
        // Every wanted class must be present, in any order, so "a b" matches class="b c a".
        bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
            return std::find(has.begin(), has.end(), name) != has.end();
        });
        if (all) {
            found.push_back(_tree->numberOf(node));
        }
    });
    return found;
}

HTMLDocument::Element HTMLDocument::elementById(const std::string& id) const {
    if (id.empty()) {
        return 0;
    }
    xmlNodePtr found = nullptr;
    // Searches the whole document and keeps the first match in walk order; later nodes are still
    // visited but skipped.
    _tree->eachDescendant(_tree->searchRoot(0), [&](xmlNodePtr node) {
        if (!found) {
            xmlChar* value = xmlGetProp(node, BAD_CAST "id");
            // The id comparison is exact and case-sensitive.
            if (value && id == reinterpret_cast<const char*>(value)) {
                found = node;
            }
            xmlFree(value);
        }
    });
    return _tree->numberOf(found);
}

std::string HTMLDocument::tagName(Element element) const { return nameOf(_tree->nodeOf(element)); }

std::optional<std::string> HTMLDocument::attribute(Element element, const std::string& name) const {
    xmlNodePtr node = _tree->nodeOf(element);
    if (!node) {
        return std::nullopt;
    }
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        // Attribute names match case-insensitively, and the first matching attribute wins.
        if (HTMLText::lowered(reinterpret_cast<const char*>(attribute->name)) == HTMLText::lowered(name)) {
            return ownedText(xmlNodeListGetString(node->doc, attribute->children, 1));
        }
    }
    return std::nullopt;
}

void HTMLDocument::setAttribute(Element element, const std::string& name, const std::string& value) {
    if (xmlNodePtr node = _tree->nodeOf(element); node && !name.empty()) {
        // The name is stored in lower case, and an empty name is ignored.
        xmlSetProp(node, xml(HTMLText::lowered(name)), xml(value));
    }
}

void HTMLDocument::removeAttribute(Element element, const std::string& name) {
    xmlNodePtr node = _tree->nodeOf(element);
    if (!node) {
        return;
    }
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (HTMLText::lowered(reinterpret_cast<const char*>(attribute->name)) == HTMLText::lowered(name)) {
            xmlRemoveProp(attribute);
            // Returning at once matters: the attribute just removed can no longer give its next
            // pointer.
            return;
        }
    }
}

std::string HTMLDocument::innerHTML(Element element) const {
    std::string out;
    if (xmlNodePtr node = _tree->nodeOf(element)) {
        _tree->serializeChildren(node, out);
    }
    return out;
}

std::string HTMLDocument::outerHTML(Element element) const {
    std::string out;
    if (xmlNodePtr node = _tree->nodeOf(element)) {
        _tree->serialize(node, out);
    }
    return out;
}

void HTMLDocument::setInnerHTML(Element element, const std::string& html) {
    xmlNodePtr node = _tree->nodeOf(element);
    if (!node) {
        return;
    }
    // Old children go first, so the new markup replaces them rather than adding to them.
    _tree->detachChildren(node);
    if (HTMLNodeTree::isRawTextElement(nameOf(node))) {
        // Raw-text elements get the string as one text node, unparsed.
        xmlAddChild(node, xmlNewDocText(_tree->document, xml(html)));
        return;
    }
    _tree->appendParsedFragment(node, html);
}

std::string HTMLDocument::textContent(Element element) const {
    xmlNodePtr node = _tree->nodeOf(element);
    return node ? ownedText(xmlNodeGetContent(node)) : std::string();
}

void HTMLDocument::setTextContent(Element element, const std::string& text) {
    xmlNodePtr node = _tree->nodeOf(element);
    if (!node) {
        return;
    }
    _tree->detachChildren(node);
    // Empty text leaves the element with no children at all.
    if (!text.empty()) {
        xmlAddChild(node, xmlNewDocText(_tree->document, xml(text)));
    }
}

HTMLDocument::Element HTMLDocument::parent(Element element) const {
    xmlNodePtr node = _tree->nodeOf(element);
    // An unknown element number gives 0.
    return node ? _tree->numberOf(node->parent) : 0;
}

std::vector<HTMLDocument::Element> HTMLDocument::children(Element element) const {
    std::vector<Element> found;
    xmlNodePtr node = _tree->nodeOf(element);
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        // Only element nodes count; text and comment nodes are skipped.
        if (child->type == XML_ELEMENT_NODE) {
            found.push_back(_tree->numberOf(child));
        }
    }
    return found;
}

std::string HTMLDocument::html() const {
    std::string out;
    if (_tree->document && _tree->document->intSubset) {
        // Any internal subset in the parsed document is written as this fixed doctype, whatever it
        // held.
        out += "<!DOCTYPE html>\n";
    }
    // Every top-level node is serialised in document order.
    for (xmlNodePtr node = _tree->document ? _tree->document->children : nullptr; node; node = node->next) {
        _tree->serialize(node, out);
    }
    return out;
}

std::vector<std::string> HTMLDocument::textLines(std::size_t maximum) const {
    // The lines come from the body only, and maximum is passed through to the tree.
    return _tree->textLines(_tree->nodeOf(body()), maximum);
}

}  // namespace platform
