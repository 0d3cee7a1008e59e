/*
 * Parses bytes into a libxml2 tree and answers XPath queries over it. XMLDocument::parse builds an
 * XMLTree that owns the libxml2 document, and every XMLNode handed out shares that tree through a
 * shared pointer, so the tree is freed only when the document and all its nodes are gone. Each
 * query builds an Evaluation, which owns a fresh XPath context and result for the length of one
 * call. prepareLibxml must run before the first parse.
 */
#include "format/XMLDocument.h"

#include <mutex>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace format {

// The parsed libxml2 document, freed when the last node that refers to it goes.
struct XMLTree {
    // Takes ownership of the document; the copy operations below are deleted so that only one
    // XMLTree can ever call xmlFreeDoc on it.
    explicit XMLTree(xmlDocPtr document) : document(document) {}
    ~XMLTree() { xmlFreeDoc(document); }
    XMLTree(const XMLTree&) = delete;
    XMLTree& operator=(const XMLTree&) = delete;

    xmlDocPtr document;
};

namespace {

void prepareLibxml() {
    static std::once_flag once;
    // std::call_once makes xmlInitParser run a single time even when several threads parse at
    // once.
    std::call_once(once, [] { xmlInitParser(); });
}

// Errors are collected in the context's lastError; nothing is printed.
void ignoreStructuredError(void*, xmlErrorPtr) {}

std::string trimmedMessage(const xmlError& error) {
    std::string message = error.message ? error.message : "";
    // Strips the trailing newline and spaces libxml2 appends, so "Start tag expected\n" becomes
    // "Start tag expected"; a null message gives the empty string.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

struct XPathErrors {
    std::string lastMessage;
};

void recordXPathError(void* context, xmlErrorPtr error) {
    if (error && error->message) {
        // Each new error overwrites the last, so only the final message is kept; context must
        // point to an XPathErrors, which Evaluation arranges.
        static_cast<XPathErrors*>(context)->lastMessage = trimmedMessage(*error);
    }
}

// An XPath evaluation with its context, both freed at the end of the scope.
class Evaluation {
public:
    // Without a context, _result stays null and hasContext reports false. The error hook is
    // installed before evaluating so that errors raised during evaluation land in _errors.
    Evaluation(xmlDocPtr document, std::string_view expression) {
        _context = xmlXPathNewContext(document);
        if (!_context) {
            return;
        }
        _context->error = recordXPathError;
        // The context holds the address of this object's own member, which is why Evaluation
        // cannot be copied or assigned.
        _context->userData = &_errors;
        std::string source(expression);
        // The expression is copied into a std::string because a string_view need not end in a NUL.
        _result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(source.c_str()), _context);
    }
    ~Evaluation() {
        // The result is freed before the context that produced it.
        if (_result) {
            xmlXPathFreeObject(_result);
        }
        if (_context) {
            xmlXPathFreeContext(_context);
        }
    }
    Evaluation(const Evaluation&) = delete;
    Evaluation& operator=(const Evaluation&) = delete;

    bool hasContext() const { return _context != nullptr; }
    xmlXPathObjectPtr result() const { return _result; }
    std::string failure() const {
        return _errors.lastMessage.empty() ? "the expression could not be evaluated" : _errors.lastMessage;
    }

private:
    xmlXPathContextPtr _context = nullptr;
    xmlXPathObjectPtr _result = nullptr;
    XPathErrors _errors;
};

}  // namespace

std::optional<XMLDocument> XMLDocument::parse(std::string_view bytes, std::string* reason) {
    prepareLibxml();
    auto fail = [reason](std::string why) -> std::optional<XMLDocument> {
        if (reason) {
            *reason = std::move(why);
        }
        return std::nullopt;
    };
    if (bytes.empty()) {
        return fail("the document is empty");
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        return fail("no parser could be made");
    }
    context->sax->serror = ignoreStructuredError;
    // XML_PARSE_RECOVER keeps whatever could be built from faulty input; XML_PARSE_NONET forbids
    // network fetches.
    xmlDocPtr document = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), "", nullptr,
                                           XML_PARSE_RECOVER | XML_PARSE_NONET);
    // The message lives in the parser context, so it is copied out before the context is freed.
    std::string why = trimmedMessage(context->lastError);
    xmlFreeParserCtxt(context);
    if (!document) {
        return fail(why.empty() ? "the bytes are not XML" : why);
    }
    // A recovered parse can yield a document with no root element; it is freed here and counts as
    // a failure.
    if (!xmlDocGetRootElement(document)) {
        xmlFreeDoc(document);
        return fail(why.empty() ? "the document has no element" : why);
    }
    return XMLDocument(std::make_shared<const XMLTree>(document));
}

XMLNode XMLDocument::documentNode() const { return XMLNode(_tree, _tree->document); }

XMLNode XMLDocument::rootElement() const { return XMLNode(_tree, xmlDocGetRootElement(_tree->document)); }

XPathSelection XMLDocument::select(std::string_view expression) const {
    XPathSelection selection;
    Evaluation evaluation(_tree->document, expression);
    if (!evaluation.hasContext()) {
        selection.status = XPathSelection::Status::ContextFailed;
        selection.reason = "no XPath context could be made";
        return selection;
    }
    xmlXPathObjectPtr result = evaluation.result();
    // An invalid expression leaves the result null, and the message recorded by recordXPathError
    // is reported.
    if (!result) {
        selection.status = XPathSelection::Status::EvaluationFailed;
        selection.reason = evaluation.failure();
        return selection;
    }
    if (result->type != XPATH_NODESET) {
        selection.status = XPathSelection::Status::NotANodeSet;
        selection.reason = "the expression does not select nodes";
        return selection;
    }
    // An empty node set may have a null nodesetval; status stays Nodes with no nodes.
    if (xmlNodeSetPtr set = result->nodesetval) {
        selection.nodes.reserve(set->nodeNr);
        for (int index = 0; index < set->nodeNr; ++index) {
            // Namespace nodes are copies owned by the result, which is freed
            // here; they are not part of the tree and are left out.
            if (set->nodeTab[index]->type != XML_NAMESPACE_DECL) {
                selection.nodes.emplace_back(_tree, set->nodeTab[index]);
            }
        }
    }
    return selection;
}

// Status and reason are dropped, so every failure reads the same as an empty selection.
std::vector<XMLNode> XMLDocument::nodes(std::string_view expression) const { return select(expression).nodes; }

std::optional<std::string> XMLDocument::stringValue(std::string_view expression) const {
    Evaluation evaluation(_tree->document, expression);
    // No context also leaves the result null, so both failures give nothing.
    if (!evaluation.result()) {
        return std::nullopt;
    }
    // The cast follows XPath string(): for "count(//item)" with three items the text is "3". The
    // returned buffer is owned by the caller and freed below.
    xmlChar* text = xmlXPathCastToString(evaluation.result());
    if (!text) {
        return std::nullopt;
    }
    std::string value = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return value;
}

}  // namespace format
