#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class HTMLNodeTree;

// A web page's document: its HTML read into a tree of elements by a forgiving
// HTML parser (unclosed tags, unknown tags and stray text are taken as a
// browser would take them). Elements are named by numbers that stay valid for
// the document's life, also for elements a script has taken out of the tree;
// 0 names no element.
//
// This is what page scripts see through their document object, and what the
// web view reads to find links, forms, scripts and the page's text.
class HTMLDocument {
public:
    using Element = int;

    // `URL` is the page's address; relative addresses in the page are read
    // against it, or against the page's own <base href>. `encoding` is the
    // character set of the bytes; empty: the one the page declares in a <meta>,
    // else UTF-8.
    static std::shared_ptr<HTMLDocument> parse(std::string_view html, const std::string& URL,
                                               const std::string& encoding = "");
    ~HTMLDocument();
    HTMLDocument(const HTMLDocument&) = delete;
    HTMLDocument& operator=(const HTMLDocument&) = delete;

    const std::string& URL() const;
    std::string baseURL() const;
    // An address of the page made absolute (src, href, action); an address that
    // cannot be read is answered as it was written, trimmed.
    std::string resolveURL(const std::string& address) const;

    // The text of the first <title>, with runs of white space made one blank
    // and none at either end.
    std::string title() const;
    void setTitle(const std::string& title);

    Element documentElement() const;
    Element head() const;
    Element body() const;

    // Descendants of `root` (0: the whole document) in document order. Tag
    // names are matched without case; "*" matches every element.
    std::vector<Element> elementsByTagName(const std::string& name, Element root = 0) const;
    // Elements whose class list holds every one of the space-separated names.
    std::vector<Element> elementsByClassName(const std::string& names, Element root = 0) const;
    Element elementById(const std::string& id) const;

    std::string tagName(Element element) const;  // lower case
    std::optional<std::string> attribute(Element element, const std::string& name) const;
    void setAttribute(Element element, const std::string& name, const std::string& value);
    void removeAttribute(Element element, const std::string& name);

    // The element's content written back as HTML, as browsers write it.
    std::string innerHTML(Element element) const;
    std::string outerHTML(Element element) const;
    void setInnerHTML(Element element, const std::string& html);
    // Every piece of text inside the element, joined.
    std::string textContent(Element element) const;
    void setTextContent(Element element, const std::string& text);

    Element parent(Element element) const;  // 0 at the top or outside the tree
    std::vector<Element> children(Element element) const;

    // The whole document written back as HTML.
    std::string html() const;

    // The first lines of text a reader sees in the body (blocks and line
    // breaks start new lines; scripts and styles are not seen).
    std::vector<std::string> textLines(std::size_t maximum) const;

private:
    explicit HTMLDocument(std::unique_ptr<HTMLNodeTree> tree);
    std::unique_ptr<HTMLNodeTree> _tree;
};

}  // namespace platform
