#include "platform/ui/HTMLDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <unordered_map>

namespace platform {

namespace {

constexpr int parseOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;

const std::set<std::string> voidElements = {"area", "base",  "br",   "col",   "embed", "hr",    "img",
                                            "input", "link", "meta", "param", "source", "track", "wbr"};
const std::set<std::string> rawTextElements = {"script", "style", "xmp", "iframe", "noembed", "noframes",
                                               "plaintext"};
const std::set<std::string> blockElements = {
    "address", "article", "aside", "blockquote", "dd",    "div", "dl",     "dt",     "fieldset", "figcaption",
    "figure",  "footer",  "form",  "h1",         "h2",    "h3",  "h4",     "h5",     "h6",       "header",
    "hr",      "li",      "main",  "nav",        "ol",    "p",   "pre",    "section", "table",   "tr",
    "td",      "th",      "ul",    "br",         "option"};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string nameOf(const xmlNode* node) {
    return node && node->name ? lowered(reinterpret_cast<const char*>(node->name)) : std::string();
}

std::string ownedText(xmlChar* text) {
    if (!text) {
        return {};
    }
    std::string result = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return result;
}

const xmlChar* xml(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string collapsedWhitespace(const std::string& text) {
    std::string result;
    bool pendingSpace = false;
    for (unsigned char c : text) {
        if (isSpace(c)) {
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) {
            result += ' ';
            pendingSpace = false;
        }
        result += static_cast<char>(c);
    }
    return result;
}

std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    while (last > first && isSpace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}

std::vector<std::string> classNames(const std::string& text) {
    std::vector<std::string> names;
    std::string current;
    for (char c : text + " ") {
        if (isSpace(static_cast<unsigned char>(c))) {
            if (!current.empty()) {
                names.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return names;
}

// The character set a page declares in its first bytes (<meta charset="…"> or
// the http-equiv form), lower case; empty when it declares none.
std::string declaredCharset(std::string_view html) {
    std::string head = lowered(std::string(html.substr(0, std::min<std::size_t>(html.size(), 2048))));
    std::size_t at = head.find("charset=");
    while (at != std::string::npos) {
        std::size_t start = at + 8;
        while (start < head.size() && (head[start] == '"' || head[start] == '\'' || isSpace(head[start]))) {
            ++start;
        }
        std::size_t end = start;
        while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' ||
                                     head[end] == '_' || head[end] == ':' || head[end] == '.')) {
            ++end;
        }
        if (end > start && head.rfind("<meta", at) != std::string::npos) {
            return head.substr(start, end - start);
        }
        at = head.find("charset=", at + 8);
    }
    return {};
}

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

std::string escapedText(const std::string& text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            out += "&nbsp;";
            ++i;
        } else if (inAttribute && c == '"') {
            out += "&quot;";
        } else if (!inAttribute && c == '<') {
            out += "&lt;";
        } else if (!inAttribute && c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

struct HTMLDocument::Tree {
    std::string URL;
    htmlDocPtr document = nullptr;
    // Element numbers: index + 1 into `nodes`. Nodes taken out of the tree are
    // kept (and freed with the document) so that their numbers stay valid.
    std::vector<xmlNodePtr> nodes;
    std::unordered_map<const xmlNode*, Element> numbers;
    std::vector<xmlNodePtr> detached;

    ~Tree() {
        for (xmlNodePtr node : detached) {
            xmlFreeNode(node);
        }
        if (document) {
            xmlFreeDoc(document);
        }
    }

    Element numberOf(xmlNodePtr node) {
        if (!node || node->type != XML_ELEMENT_NODE) {
            return 0;
        }
        auto found = numbers.find(node);
        if (found != numbers.end()) {
            return found->second;
        }
        nodes.push_back(node);
        Element number = static_cast<Element>(nodes.size());
        numbers[node] = number;
        return number;
    }

    xmlNodePtr nodeOf(Element element) const {
        if (element <= 0 || static_cast<std::size_t>(element) > nodes.size()) {
            return nullptr;
        }
        return nodes[static_cast<std::size_t>(element) - 1];
    }

    xmlNodePtr root() const { return document ? xmlDocGetRootElement(document) : nullptr; }

    // Every page has <html> with <head> and <body>, however little the parser made of it.
    void addMissingSkeleton() {
        if (!document) {
            document = htmlNewDocNoDtD(nullptr, nullptr);
        }
        xmlNodePtr html = root();
        if (!html || nameOf(html) != "html") {
            xmlNodePtr made = xmlNewDocNode(document, nullptr, BAD_CAST "html", nullptr);
            if (html) {
                xmlUnlinkNode(html);
                xmlAddChild(made, html);
            }
            xmlDocSetRootElement(document, made);
            html = made;
        }
        if (!firstElementNamed("head")) {
            xmlNodePtr head = xmlNewDocNode(document, nullptr, BAD_CAST "head", nullptr);
            html->children ? xmlAddPrevSibling(html->children, head) : xmlAddChild(html, head);
        }
        if (!firstElementNamed("body")) {
            xmlAddChild(html, xmlNewDocNode(document, nullptr, BAD_CAST "body", nullptr));
        }
    }

    // Every element below `from` (not `from` itself) in document order.
    void eachDescendant(xmlNodePtr from, const std::function<void(xmlNodePtr)>& visit) const {
        for (xmlNodePtr child = from ? from->children : nullptr; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                visit(child);
                eachDescendant(child, visit);
            }
        }
    }

    // The parent of the document's top elements, so that a search from the
    // document reaches the root element itself.
    xmlNodePtr searchRoot(Element root) const {
        if (root != 0) {
            return nodeOf(root);
        }
        return reinterpret_cast<xmlNodePtr>(document);
    }

    xmlNodePtr firstElementNamed(const std::string& name) const {
        xmlNodePtr found = nullptr;
        eachDescendant(searchRoot(0), [&](xmlNodePtr node) {
            if (!found && nameOf(node) == name) {
                found = node;
            }
        });
        return found;
    }

    void detachChildren(xmlNodePtr node) {
        while (xmlNodePtr child = node->children) {
            xmlUnlinkNode(child);
            detached.push_back(child);
        }
    }

    void serialize(const xmlNode* node, std::string& out) const {
        switch (node->type) {
            case XML_ELEMENT_NODE: {
                std::string name = nameOf(node);
                out += "<" + name;
                for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                    std::string value =
                        ownedText(xmlNodeListGetString(node->doc, attribute->children, 1));
                    out += " " + lowered(reinterpret_cast<const char*>(attribute->name)) + "=\"" +
                           escapedText(value, true) + "\"";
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
                bool raw = node->parent && rawTextElements.count(nameOf(node->parent));
                out += raw ? text : escapedText(text, false);
                return;
            }
            case XML_COMMENT_NODE:
                out += "<!--" + std::string(node->content ? reinterpret_cast<const char*>(node->content) : "") + "-->";
                return;
            default:
                return;
        }
    }

    void serializeChildren(const xmlNode* node, std::string& out) const {
        for (const xmlNode* child = node->children; child; child = child->next) {
            serialize(child, out);
        }
    }

    // Parses `html` as the content of an element and moves the result under `parent`.
    void appendParsedFragment(xmlNodePtr parent, const std::string& html) {
        std::string wrapped = "<html><body>" + html + "</body></html>";
        htmlDocPtr fragment = htmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), nullptr, "UTF-8",
                                             parseOptions);
        if (!fragment) {
            return;
        }
        xmlNodePtr fragmentBody = nullptr;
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
                xmlNodePtr copy = xmlDocCopyNode(child, document, 1);
                if (copy && !xmlAddChild(parent, copy)) {
                    xmlFreeNode(copy);
                }
            }
        }
        xmlFreeDoc(fragment);
    }
};

HTMLDocument::HTMLDocument(std::unique_ptr<Tree> tree) : _tree(std::move(tree)) {}

HTMLDocument::~HTMLDocument() = default;

std::shared_ptr<HTMLDocument> HTMLDocument::parse(std::string_view html, const std::string& URL,
                                                  const std::string& encoding) {
    auto tree = std::make_unique<Tree>();
    tree->URL = URL;
    std::string charset = !encoding.empty() ? encoding : declaredCharset(html);
    if (!isKnownEncoding(charset)) {
        charset = "UTF-8";
    }
    // An empty page is still a document, with the elements every page has. The
    // parser stops at a NUL byte; browsers read past it.
    std::string source = trimmed(std::string(html)).empty() ? std::string("<html><head></head><body></body></html>")
                                                             : std::string(html);
    std::replace(source.begin(), source.end(), '\0', ' ');
    tree->document = htmlReadMemory(source.data(), static_cast<int>(source.size()), URL.c_str(), charset.c_str(),
                                    parseOptions);
    if (!tree->document) {
        const char* empty = "<html><head></head><body></body></html>";
        tree->document = htmlReadMemory(empty, static_cast<int>(std::strlen(empty)), URL.c_str(), "UTF-8",
                                        parseOptions);
    }
    tree->addMissingSkeleton();
    return std::shared_ptr<HTMLDocument>(new HTMLDocument(std::move(tree)));
}

const std::string& HTMLDocument::URL() const { return _tree->URL; }

std::string HTMLDocument::baseURL() const {
    if (xmlNodePtr base = _tree->firstElementNamed("base")) {
        std::string href = ownedText(xmlGetProp(base, BAD_CAST "href"));
        if (!trimmed(href).empty()) {
            xmlChar* resolved = xmlBuildURI(xml(trimmed(href)), xml(_tree->URL));
            if (resolved) {
                return ownedText(resolved);
            }
        }
    }
    return _tree->URL;
}

std::string HTMLDocument::resolveURL(const std::string& address) const {
    std::string wanted = trimmed(address);
    std::string base = baseURL();
    if (base.empty()) {
        return wanted;
    }
    if (xmlChar* resolved = xmlBuildURI(xml(wanted), xml(base))) {
        return ownedText(resolved);
    }
    // Browsers send blanks in addresses escaped.
    std::string escaped;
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
    return title ? collapsedWhitespace(ownedText(xmlNodeGetContent(title))) : std::string();
}

void HTMLDocument::setTitle(const std::string& title) {
    xmlNodePtr element = _tree->firstElementNamed("title");
    if (!element) {
        xmlNodePtr headNode = _tree->nodeOf(head());
        if (!headNode) {
            return;
        }
        element = xmlNewChild(headNode, nullptr, BAD_CAST "title", nullptr);
    }
    setTextContent(_tree->numberOf(element), title);
}

HTMLDocument::Element HTMLDocument::documentElement() const { return _tree->numberOf(_tree->root()); }

HTMLDocument::Element HTMLDocument::head() const { return _tree->numberOf(_tree->firstElementNamed("head")); }

HTMLDocument::Element HTMLDocument::body() const { return _tree->numberOf(_tree->firstElementNamed("body")); }

std::vector<HTMLDocument::Element> HTMLDocument::elementsByTagName(const std::string& name, Element root) const {
    std::vector<Element> found;
    std::string wanted = lowered(name);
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
    std::vector<std::string> wanted = classNames(names);
    xmlNodePtr from = _tree->searchRoot(root);
    if (wanted.empty() || !from) {
        return found;
    }
    _tree->eachDescendant(from, [&](xmlNodePtr node) {
        std::vector<std::string> has = classNames(ownedText(xmlGetProp(node, BAD_CAST "class")));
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
    _tree->eachDescendant(_tree->searchRoot(0), [&](xmlNodePtr node) {
        if (!found) {
            xmlChar* value = xmlGetProp(node, BAD_CAST "id");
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
        if (lowered(reinterpret_cast<const char*>(attribute->name)) == lowered(name)) {
            return ownedText(xmlNodeListGetString(node->doc, attribute->children, 1));
        }
    }
    return std::nullopt;
}

void HTMLDocument::setAttribute(Element element, const std::string& name, const std::string& value) {
    if (xmlNodePtr node = _tree->nodeOf(element); node && !name.empty()) {
        xmlSetProp(node, xml(lowered(name)), xml(value));
    }
}

void HTMLDocument::removeAttribute(Element element, const std::string& name) {
    xmlNodePtr node = _tree->nodeOf(element);
    if (!node) {
        return;
    }
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (lowered(reinterpret_cast<const char*>(attribute->name)) == lowered(name)) {
            xmlRemoveProp(attribute);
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
    _tree->detachChildren(node);
    if (rawTextElements.count(nameOf(node))) {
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
    if (!text.empty()) {
        xmlAddChild(node, xmlNewDocText(_tree->document, xml(text)));
    }
}

HTMLDocument::Element HTMLDocument::parent(Element element) const {
    xmlNodePtr node = _tree->nodeOf(element);
    return node ? _tree->numberOf(node->parent) : 0;
}

std::vector<HTMLDocument::Element> HTMLDocument::children(Element element) const {
    std::vector<Element> found;
    xmlNodePtr node = _tree->nodeOf(element);
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            found.push_back(_tree->numberOf(child));
        }
    }
    return found;
}

std::string HTMLDocument::html() const {
    std::string out;
    if (_tree->document && _tree->document->intSubset) {
        out += "<!DOCTYPE html>\n";
    }
    for (xmlNodePtr node = _tree->document ? _tree->document->children : nullptr; node; node = node->next) {
        _tree->serialize(node, out);
    }
    return out;
}

std::vector<std::string> HTMLDocument::textLines(std::size_t maximum) const {
    std::vector<std::string> lines;
    std::string current;
    auto endLine = [&] {
        std::string line = collapsedWhitespace(current);
        if (!line.empty() && lines.size() < maximum) {
            lines.push_back(line);
        }
        current.clear();
    };
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node) {
        for (xmlNodePtr child = node->children; child && lines.size() < maximum; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                current += child->content ? reinterpret_cast<const char*>(child->content) : "";
                continue;
            }
            if (child->type != XML_ELEMENT_NODE) {
                continue;
            }
            std::string name = nameOf(child);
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
    if (xmlNodePtr bodyNode = _tree->nodeOf(body())) {
        walk(bodyNode);
        endLine();
    }
    return lines;
}

}  // namespace platform
