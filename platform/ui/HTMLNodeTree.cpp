/*
 * Reads a page with libxml2's forgiving HTML parser into an xmlDoc, makes sure it has <html>,
 * <head> and <body>, and hands out element numbers that HTMLDocument passes around. numberOf
 * appends a node to _nodes the first time it is asked for and nodeOf reads it back. Children
 * removed by detachChildren are parked in _detached and freed only with the document, so an old
 * number still names a live node. Serialisation is done here rather than by libxml2: lower-case
 * names, no end tags for void elements, unescaped script and style text. New content from
 * setInnerHTML is parsed in a separate document and deep-copied in.
 */
#include "platform/ui/HTMLNodeTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/ui/HTMLText.h"

namespace platform {

namespace {

// Recover from broken markup, say nothing about errors, never fetch over the network, and ignore
// any encoding the bytes declare in favour of the one parse passes in.
constexpr int parseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                             HTML_PARSE_IGNORE_ENC;

// Serialised as a start tag only; anything the parser hung below them is not written.
const std::set<std::string> voidElements = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                            "input", "link", "meta", "param", "source", "track", "wbr"};
// Text directly inside these is written back exactly as it stands, without escaping.
const std::set<std::string> rawTextElements = {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"};
// In textLines each of these ends the line before it and the line after it; br is here so a line
// break starts a new line, and option so each choice gets a line of its own.
const std::set<std::string> blockElements = {
    "address",    "article", "aside",  "blockquote", "dd",   "div", "dl", "dt",    "fieldset",
    "figcaption", "figure",  "footer", "form",       "h1",   "h2",  "h3", "h4",    "h5",
    "h6",         "header",  "hr",     "li",         "main", "nav", "ol", "p",     "pre",
    "section",    "table",   "tr",     "td",         "th",   "ul",  "br", "option"};

// Asks libxml2 for a converter by name; an empty or unknown name gives false, and parse then falls
// back to UTF-8.
bool isKnownEncoding(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.c_str());
    if (!handler) {
        return false;
    }
    xmlCharEncCloseFunc(handler);  // frees only handlers made for this call
    return true;
}

}  // namespace

// A null node or a node without a name gives an empty string, so name comparisons fail quietly
// instead of reading a null pointer.
std::string HTMLNodeTree::nameOf(const xmlNode* node) {
    return node && node->name ? HTMLText::lowered(reinterpret_cast<const char*>(node->name)) : std::string();
}

bool HTMLNodeTree::isRawTextElement(const std::string& name) { return rawTextElements.count(name) > 0; }

// Takes a string libxml2 allocated, copies it and frees it; null gives an empty string.
std::string HTMLNodeTree::ownedText(unsigned char* text) {
    if (!text) {
        return {};
    }
    std::string result = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return result;
}

std::unique_ptr<HTMLNodeTree> HTMLNodeTree::parse(std::string_view html, const std::string& URL,
                                                  const std::string& encoding) {
    auto tree = std::make_unique<HTMLNodeTree>();
    tree->URL = URL;
    // An encoding the caller gives wins over the page's <meta>; when neither names a converter
    // libxml2 knows, including when both are empty, UTF-8 is used.
    std::string charset = !encoding.empty() ? encoding : HTMLText::declaredCharset(html);
    if (!isKnownEncoding(charset)) {
        charset = "UTF-8";
    }
    // An empty page is still a document, with the elements every page has. The
    // parser stops at a NUL byte; browsers read past it.
    std::string source = HTMLText::trimmed(std::string(html)).empty()
                             ? std::string("<html><head></head><body></body></html>")
                             : std::string(html);
    std::replace(source.begin(), source.end(), '\0', ' ');
    tree->document = htmlReadMemory(source.data(), static_cast<int>(source.size()), URL.c_str(), charset.c_str(),
                                    parseOptions);
    // If the parser returns no document at all, a fixed empty skeleton is parsed so that later
    // calls have a document to work on.
    if (!tree->document) {
        const char* empty = "<html><head></head><body></body></html>";
        tree->document = htmlReadMemory(empty, static_cast<int>(std::strlen(empty)), URL.c_str(), "UTF-8",
                                        parseOptions);
    }
    // Runs after every parse, because recovered markup can lack any of the three elements.
    tree->addMissingSkeleton();
    return tree;
}

// Detached nodes are no longer in the document's tree, so xmlFreeDoc does not reach them; they are
// freed one by one.
HTMLNodeTree::~HTMLNodeTree() {
    for (Node node : _detached) {
        xmlFreeNode(node);
    }
    if (document) {
        xmlFreeDoc(document);
    }
}

// Only elements get numbers; null and text or comment nodes give 0. A repeat call returns the
// stored number. Otherwise the node is appended and its number is the new size: the third distinct
// element gets 3, and nodeOf(3) reads _nodes[2].
HTMLNodeTree::Element HTMLNodeTree::numberOf(Node node) {
    if (!node || node->type != XML_ELEMENT_NODE) {
        return 0;
    }
    auto found = _numbers.find(node);
    if (found != _numbers.end()) {
        return found->second;
    }
    _nodes.push_back(node);
    Element number = static_cast<Element>(_nodes.size());
    _numbers[node] = number;
    return number;
}

HTMLNodeTree::Node HTMLNodeTree::nodeOf(Element element) const {
    // Zero, negative or never-issued numbers give nullptr rather than indexing out of range.
    if (element <= 0 || static_cast<std::size_t>(element) > _nodes.size()) {
        return nullptr;
    }
    return _nodes[static_cast<std::size_t>(element) - 1];
}

HTMLNodeTree::Node HTMLNodeTree::root() const { return document ? xmlDocGetRootElement(document) : nullptr; }

// Every page has <html> with <head> and <body>, however little the parser made of it.
void HTMLNodeTree::addMissingSkeleton() {
    // Only reached if both parses failed; an empty document without a DTD is made to build on.
    if (!document) {
        document = htmlNewDocNoDtD(nullptr, nullptr);
    }
    xmlNodePtr html = root();
    // A root that is missing or is not <html> is wrapped: the old root is moved inside a new
    // <html>, which then becomes the root.
    if (!html || nameOf(html) != "html") {
        xmlNodePtr made = xmlNewDocNode(document, nullptr, BAD_CAST "html", nullptr);
        if (html) {
            xmlUnlinkNode(html);
            xmlAddChild(made, html);
        }
        xmlDocSetRootElement(document, made);
        html = made;
    }
    // The search covers the whole document, not only <html>'s children. A new <head> goes before
    // <html>'s first child so it comes first.
    if (!firstElementNamed("head")) {
        xmlNodePtr head = xmlNewDocNode(document, nullptr, BAD_CAST "head", nullptr);
        html->children ? xmlAddPrevSibling(html->children, head) : xmlAddChild(html, head);
    }
    // A new <body> is appended after everything already in <html>.
    if (!firstElementNamed("body")) {
        xmlAddChild(html, xmlNewDocNode(document, nullptr, BAD_CAST "body", nullptr));
    }
}

// Depth-first, parent before children; text and comment nodes are neither visited nor descended
// into. A null `from` visits nothing.
void HTMLNodeTree::eachDescendant(Node from, const std::function<void(Node)>& visit) const {
    for (xmlNodePtr child = from ? from->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            visit(child);
            eachDescendant(child, visit);
        }
    }
}

HTMLNodeTree::Node HTMLNodeTree::searchRoot(Element root) const {
    // A number that names no node gives nullptr, and a search from nullptr finds nothing.
    if (root != 0) {
        return nodeOf(root);
    }
    return reinterpret_cast<xmlNodePtr>(document);
}

// The walk does not stop at the first hit, but `found` is set only once, so the result is the
// first match in document order.
HTMLNodeTree::Node HTMLNodeTree::firstElementNamed(const std::string& name) const {
    xmlNodePtr found = nullptr;
    eachDescendant(searchRoot(0), [&](xmlNodePtr node) {
        if (!found && nameOf(node) == name) {
            found = node;
        }
    });
    return found;
}

void HTMLNodeTree::detachChildren(Node node) {
    // Each child is unlinked and kept rather than freed, so numbers already given to it or its
    // descendants stay valid; the loop ends when the node has no children left.
    while (xmlNodePtr child = node->children) {
        xmlUnlinkNode(child);
        _detached.push_back(child);
    }
}

// Elements are written as start tag, attributes in double quotes, children and end tag; text is
// escaped unless its parent is a raw-text element; comments are written as they are. Every other
// node type, such as a doctype, is left out.
void HTMLNodeTree::serialize(const xmlNode* node, std::string& out) const {
    switch (node->type) {
        case XML_ELEMENT_NODE: {
            std::string name = nameOf(node);
            out += "<" + name;
            for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                // Reads the attribute's value with entities turned into text; ownedText frees
                // libxml2's copy.
                std::string value = ownedText(xmlNodeListGetString(node->doc, attribute->children, 1));
                out += " " + HTMLText::lowered(reinterpret_cast<const char*>(attribute->name)) + "=\"" +
                       HTMLText::escapedText(value, true) + "\"";
            }
            out += ">";
            if (voidElements.count(name)) {
                return;
            }
            serializeChildren(node, out);
            out += "</" + name + ">";
            return;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: {
            std::string text = node->content ? reinterpret_cast<const char*>(node->content) : "";
            // Only the direct parent counts: text in an element inside a raw-text element is
            // escaped.
            bool raw = node->parent && isRawTextElement(nameOf(node->parent));
            out += raw ? text : HTMLText::escapedText(text, false);
            return;
        }
        case XML_COMMENT_NODE:
            out += "<!--" + std::string(node->content ? reinterpret_cast<const char*>(node->content) : "") + "-->";
            return;
        default:
            return;
    }
}

void HTMLNodeTree::serializeChildren(const xmlNode* node, std::string& out) const {
    for (const xmlNode* child = node->children; child; child = child->next) {
        serialize(child, out);
    }
}

// The markup is wrapped in <html><body> so the parser treats it as body content, parsed as UTF-8
// without a base address in a document of its own, and that document is freed at the end. If it
// cannot be parsed nothing is added.
void HTMLNodeTree::appendParsedFragment(Node parent, const std::string& html) {
    std::string wrapped = "<html><body>" + html + "</body></html>";
    htmlDocPtr fragment = htmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), nullptr, "UTF-8",
                                         parseOptions);
    if (!fragment) {
        return;
    }
    xmlNodePtr fragmentBody = nullptr;
    // Looks at the root and its siblings, and at each one's children, for the parsed <body>.
    for (xmlNodePtr node = xmlDocGetRootElement(fragment); node && !fragmentBody; node = node->next) {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (nameOf(child) == "body") {
                fragmentBody = child;
                break;
            }
        }
    }
    if (fragmentBody) {
        for (xmlNodePtr child = fragmentBody->children; child; child = child->next) {
            // A deep copy made for this document; a copy the tree does not accept is freed rather
            // than leaked.
            xmlNodePtr copy = xmlDocCopyNode(child, document, 1);
            if (copy && !xmlAddChild(parent, copy)) {
                xmlFreeNode(copy);
            }
        }
    }
    xmlFreeDoc(fragment);
}

// Text is gathered in `current` until a block boundary, where endLine collapses its white space
// and keeps it if it is not empty and there is room. For <p>a</p>b<br>c the lines are "a", "b",
// "c".
std::vector<std::string> HTMLNodeTree::textLines(Node from, std::size_t maximum) const {
    std::vector<std::string> lines;
    std::string current;
    auto endLine = [&] {
        std::string line = HTMLText::collapsedWhitespace(current);
        if (!line.empty() && lines.size() < maximum) {
            lines.push_back(line);
        }
        current.clear();
    };
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node) {
        // The loop stops once `maximum` lines are held, so a maximum of 0 gives no lines.
        for (xmlNodePtr child = node->children; child && lines.size() < maximum; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                current += child->content ? reinterpret_cast<const char*>(child->content) : "";
                continue;
            }
            if (child->type != XML_ELEMENT_NODE) {
                continue;
            }
            std::string name = nameOf(child);
            // Text in these never reaches the lines.
            if (name == "script" || name == "style" || name == "noscript" || name == "template") {
                continue;
            }
            bool block = blockElements.count(name) > 0;
            if (block) {
                endLine();
            }
            walk(child);
            if (block) {
                endLine();
            }
        }
    };
    // A null `from` gives no lines; the last endLine flushes text that follows the final block.
    if (from) {
        walk(from);
        endLine();
    }
    return lines;
}

}  // namespace platform
