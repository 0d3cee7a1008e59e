/*
 * Turns libxml2's push parser into delegate calls. parse() puts a Session on the stack, and run()
 * makes a push context with the static handler table and the Session as user data; feed() then
 * passes the bytes in slices. The callbacks turn names into cached strings and attributes into a
 * promise spelled out on first read, and forward everything else. Every failure, whether from
 * setup, libxml2 or abortParsing, goes through Session::fail, where the first one wins. The
 * contents loader is one process-wide function behind loaderMutex.
 */
#include "platform/foundation/XMLParser.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include "platform/foundation/XMLNameCache.h"

namespace platform {

namespace {

std::mutex loaderMutex;
XMLParser::ContentsLoader& contentsLoader() {
    static XMLParser::ContentsLoader loader;
    return loader;
}

// xmlInitParser runs once per process, before the first context is made, however many parsers run.
void prepareLibxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view view(const xmlChar* text, int length) {
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

// Replaces every "&#38;" by "&"; false (leaving `value` half done) when the
// value holds some other reference.
bool decodeOnlyAmpersands(std::string& value) {
    // Compacts in place: each five-character reference writes one byte, so write never passes
    // read, and "a&#38;b" becomes "a&b". On false the caller restores the value from the original
    // text.
    static constexpr std::string_view ampersand = "&#38;";
    std::size_t write = 0;
    for (std::size_t read = 0; read < value.size();) {
        if (value[read] == '&') {
            if (std::string_view(value).substr(read, ampersand.size()) != ampersand) {
                return false;
            }
            value[write++] = '&';
            read += ampersand.size();
        } else {
            value[write++] = value[read++];
        }
    }
    value.resize(write);
    return true;
}

// Drops the trailing newline and spaces from libxml2's messages. A null message gives empty text.
std::string trimmedMessage(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// The state of one parse() call. libxml2 hands it to every callback as its
// user data; the name buffers and attributes are reused from event to event.
struct XMLParser::Session : XMLAttributes::Source {
    XMLParser& parser;
    // Locked from the weak delegate for the whole parse, so it cannot go away between callbacks.
    // It is null when the delegate is already gone, and then nothing is reported.
    std::shared_ptr<XMLParserDelegate> delegate;
    xmlParserCtxtPtr context = nullptr;
    bool processNamespaces;
    bool reportPrefixes;
    // Set by startDocument, so parserDidEndDocument is never sent without its start.
    bool started = false;
    // Once set, listening() is false and every later callback returns at once.
    bool failed = false;
    bool ending = false;  // the last slice is being read

    // Kept per parse, since the dictionary's pointers identify a name only within one parse.
    XMLNameCache names;
    // These point into names, into spareNames or at a static empty string. They last until the
    // next assignNames.
    const std::string* elementName = nullptr;
    const std::string* namespaceURI = nullptr;
    const std::string* qualifiedName = nullptr;
    std::string scratch;
    // One spare per name kind, so an element's local name, URI and qualified name never overwrite
    // one another.
    std::string spareNames[3];
    XMLAttributes attributes;
    // The attributes of the element being reported, as libxml2 gave them.
    int pendingNamespaceCount = 0;
    const xmlChar** pendingNamespaces = nullptr;
    int pendingAttributeCount = 0;
    const xmlChar** pendingAttributeData = nullptr;
    // declaredPrefixes is a stack of the prefixes in force. prefixesPerElement holds how many each
    // open element pushed, zero included, so that element's end pops exactly those.
    std::vector<std::string> declaredPrefixes;
    std::vector<std::size_t> prefixesPerElement;

    // The options are copied, so a change made during the parse waits for the next one.
    Session(XMLParser& parser, std::shared_ptr<XMLParserDelegate> delegate)
        : parser(parser),
          delegate(std::move(delegate)),
          processNamespaces(parser._shouldProcessNamespaces),
          reportPrefixes(parser._shouldReportNamespacePrefixes) {}

    static Session& of(void* userData) { return *static_cast<Session*>(userData); }
    bool listening() const { return delegate && !failed; }

    // The first failure wins and later calls return at once, so a delegate that calls abortParsing
    // inside parseErrorOccurred is not told twice. xmlStopParser makes libxml2 stop calling back.
    // _error is set before the delegate is told, so the delegate can read it.
    void fail(int code, std::string description, int line, int column) {
        if (failed) {
            return;
        }
        failed = true;
        if (context) {
            xmlStopParser(context);
        }
        parser._error = XMLParserError{code, std::move(description), line, column};
        if (delegate) {
            delegate->parseErrorOccurred(parser, *parser._error);
        }
    }

    void fail(int code, std::string description) {
        // Before a context exists, the position is 0, 0.
        int line = context ? xmlSAX2GetLineNumber(context) : 0;
        int column = context ? xmlSAX2GetColumnNumber(context) : 0;
        fail(code, std::move(description), line, column);
    }

    // With the default options libxml2 leaves "&#38;" for "&amp;" (and the
    // references to declared entities) in attribute values for the tree
    // builder to decode; this parser builds no tree, so it decodes them here.
    void decodeAttributeValue(std::string& value, std::string_view original) {
        // Fast path: the value holds no '&', or only "&#38;". Otherwise libxml2 substitutes the
        // references in the original text, using the entities the internal subset declared. If it
        // returns null, the original text stays.
        if (value.find('&') == std::string::npos || decodeOnlyAmpersands(value)) {
            return;
        }
        value.assign(original);
        xmlChar* decoded = xmlStringLenDecodeEntities(context, reinterpret_cast<const xmlChar*>(value.data()),
                                                      static_cast<int>(value.size()), XML_SUBSTITUTE_REF, 0, 0, 0);
        if (decoded) {
            value.assign(reinterpret_cast<const char*>(decoded));
            xmlFree(decoded);
        }
    }

    const std::string& name(const xmlChar* prefix, const xmlChar* localName, int spare = 0) {
        return names.name(context->dict, prefix, localName, spareNames[spare]);
    }

    void collectAttributes(int namespaceCount, const xmlChar** namespaces, int attributeCount,
                           const xmlChar** attributeData) {
        attributes.clear();
        if (!processNamespaces) {
            // Without namespace processing the declarations are plain attributes.
            for (int index = 0; index < namespaceCount; ++index) {
                const xmlChar* prefix = namespaces[2 * index];
                const xmlChar* xmlns = context->str_xmlns;
                // Declarations come as prefix/URI pairs. The default declaration is named "xmlns"
                // and a prefixed one "xmlns:p", built from the context's own "xmlns" string so the
                // pointer pair repeats from element to element.
                attributes.add(name(prefix ? xmlns : nullptr, prefix ? prefix : xmlns),
                               view(namespaces[2 * index + 1]));
            }
        }
        for (int index = 0; index < attributeCount; ++index) {
            // libxml2 gives five pointers per attribute: local name, prefix, URI, and the start
            // and end of the value, which is not null-terminated.
            const xmlChar** attribute = attributeData + 5 * index;
            std::string_view original = view(attribute[3], static_cast<int>(attribute[4] - attribute[3]));
            std::string& value = attributes.add(name(attribute[1], attribute[0]), original);
            decodeAttributeValue(value, original);
        }
    }

    void fill(XMLAttributes&) override {
        collectAttributes(pendingNamespaceCount, pendingNamespaces, pendingAttributeCount, pendingAttributeData);
    }

    // Without namespace processing the declarations are reported as attributes.
    void promiseAttributes(int namespaceCount, const xmlChar** namespaces, int attributeCount,
                           const xmlChar** attributeData) {
        pendingNamespaceCount = namespaceCount;
        pendingNamespaces = namespaces;
        pendingAttributeCount = attributeCount;
        pendingAttributeData = attributeData;
        // The count matches what collectAttributes will add: for <a xmlns:p="u" p:x="1"> it is 1
        // with namespace processing and 2 without.
        std::size_t count = static_cast<std::size_t>(attributeCount) +
                            (processNamespaces ? 0 : static_cast<std::size_t>(namespaceCount));
        attributes.promise(*this, count);
    }

    void assignNames(const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
        static const std::string none;
        // With namespace processing, the element name is the local name, followed by the URI and
        // "prefix:local". Without it, the element name is the whole qualified name and the other
        // two are empty.
        if (processNamespaces) {
            elementName = &name(nullptr, localName, 0);
            namespaceURI = uri ? &name(nullptr, uri, 1) : &none;
            qualifiedName = &name(prefix, localName, 2);
        } else {
            elementName = &name(prefix, localName, 0);
            namespaceURI = &none;
            qualifiedName = &none;
        }
    }

    void startMappingPrefixes(int namespaceCount, const xmlChar** namespaces) {
        for (int index = 0; index < namespaceCount; ++index) {
            declaredPrefixes.emplace_back(view(namespaces[2 * index]));
            scratch.assign(view(namespaces[2 * index + 1]));
            delegate->didStartMappingPrefix(parser, declaredPrefixes.back(), scratch);
        }
        // Pushed for every element, even one with no declarations, so endMappingPrefixes pops one
        // entry per element.
        prefixesPerElement.push_back(static_cast<std::size_t>(namespaceCount));
    }

    void endMappingPrefixes() {
        if (prefixesPerElement.empty()) {
            return;
        }
        std::size_t count = prefixesPerElement.back();
        prefixesPerElement.pop_back();
        // Prefixes end in reverse order of declaration. Each is moved out before the pop so its
        // string lives through the callback, and the loop stops once the delegate has aborted.
        for (; count > 0 && !declaredPrefixes.empty(); --count) {
            std::string prefix = std::move(declaredPrefixes.back());
            declaredPrefixes.pop_back();
            delegate->didEndMappingPrefix(parser, prefix);
            if (failed) {
                return;
            }
        }
    }

    // libxml2's callbacks.

    static void startDocument(void* userData) {
        Session& session = of(userData);
        xmlSAX2StartDocument(session.context);  // keeps declared entities for later look-up
        session.started = true;
        if (session.listening()) {
            session.delegate->parserDidStartDocument(session.parser);
        }
    }

    static void endDocument(void* userData) {
        Session& session = of(userData);
        if (session.listening() && session.started) {
            session.delegate->parserDidEndDocument(session.parser);
        }
    }

    static void startElement(void* userData, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int /*defaulted*/,
                             const xmlChar** attributeData) {
        Session& session = of(userData);
        if (!session.listening()) {
            return;
        }
        // Prefix mappings start before the element does, just as they end after it.
        if (session.reportPrefixes) {
            session.startMappingPrefixes(namespaceCount, namespaces);
            if (session.failed) {
                return;
            }
        }
        // Attributes are promised before the names are assigned. They are spelled out only if the
        // delegate reads them during didStartElement.
        session.promiseAttributes(namespaceCount, namespaces, attributeCount, attributeData);
        session.assignNames(localName, prefix, uri);
        session.delegate->didStartElement(session.parser, *session.elementName, *session.namespaceURI,
                                          *session.qualifiedName, session.attributes);
        // libxml2's attribute arrays end with this callback.
        session.attributes.clear();
    }

    static void endElement(void* userData, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
        Session& session = of(userData);
        if (!session.listening()) {
            return;
        }
        session.assignNames(localName, prefix, uri);
        session.delegate->didEndElement(session.parser, *session.elementName, *session.namespaceURI,
                                        *session.qualifiedName);
        // Mappings end after the element, and not at all once the delegate has aborted in
        // didEndElement.
        if (session.reportPrefixes && !session.failed) {
            session.endMappingPrefixes();
        }
    }

    static void characters(void* userData, const xmlChar* text, int length) {
        Session& session = of(userData);
        if (session.listening()) {
            // The text is not null-terminated, so its length bounds the view. This callback also
            // receives ignorable white space.
            session.delegate->foundCharacters(session.parser, view(text, length));
        }
    }

    static void cdataBlock(void* userData, const xmlChar* text, int length) {
        Session& session = of(userData);
        if (session.listening()) {
            session.delegate->foundCDATA(session.parser, view(text, length));
        }
    }

    static void comment(void* userData, const xmlChar* text) {
        Session& session = of(userData);
        if (session.listening()) {
            session.delegate->foundComment(session.parser, view(text));
        }
    }

    static void processingInstruction(void* userData, const xmlChar* target, const xmlChar* data) {
        Session& session = of(userData);
        if (session.listening()) {
            // The target goes through scratch, which is reused for every instruction; the data is
            // passed as a view.
            session.scratch.assign(view(target));
            session.delegate->foundProcessingInstruction(session.parser, session.scratch, view(data));
        }
    }

    // The document's own declarations are kept so that its entities can be
    // decoded; nothing outside the document is ever loaded.
    static void internalSubset(void* userData, const xmlChar* name, const xmlChar* externalID,
                               const xmlChar* systemID) {
        xmlSAX2InternalSubset(of(userData).context, name, externalID, systemID);
    }

    static void entityDeclaration(void* userData, const xmlChar* name, int type, const xmlChar* publicID,
                                  const xmlChar* systemID, xmlChar* content) {
        xmlSAX2EntityDecl(of(userData).context, name, type, publicID, systemID, content);
    }

    static xmlEntityPtr entity(void* userData, const xmlChar* name) {
        return xmlSAX2GetEntity(of(userData).context, name);
    }

    static xmlEntityPtr parameterEntity(void* userData, const xmlChar* name) {
        return xmlSAX2GetParameterEntity(of(userData).context, name);
    }

    static void error(void* userData, xmlErrorPtr error) {
        Session& session = of(userData);
        if (!error || error->level < XML_ERR_ERROR) {
            return;  // warnings do not stop the parse
        }
        // libxml2's structured errors carry the column in int2.
        if (error->domain == XML_FROM_NAMESPACE && !session.processNamespaces) {
            return;  // an undeclared prefix is just part of the name
        }
        // On the last slice, a document-end error is reworded in failAtTheEnd according to the
        // parser's state.
        if (error->code == XML_ERR_DOCUMENT_END && session.ending) {
            session.failAtTheEnd(error->line, error->int2);
            return;
        }
        session.fail(error->code, trimmedMessage(error->message), error->line, error->int2);
    }

    // Told the bytes have ended, the push parser calls a document that is not
    // whole "not ended" (XML_ERR_DOCUMENT_END) however far it got; the errors
    // told are those of a parse over the whole document at once: no root
    // element yet, or one left open.
    void failAtTheEnd(int line, int column) {
        switch (context->instate) {
            case XML_PARSER_EPILOG:
            case XML_PARSER_EOF:
                fail(XML_ERR_DOCUMENT_END, "Extra content at the end of the document", line, column);
                break;
            case XML_PARSER_START:
            case XML_PARSER_MISC:
            case XML_PARSER_PROLOG:
                fail(XML_ERR_DOCUMENT_EMPTY, "Start tag expected, '<' not found", line, column);
                break;
            default:
                fail(XML_ERR_TAG_NOT_FINISHED,
                     "Premature end of data in tag " + std::string(view(context->name)) + " line " +
                         std::to_string(line),
                     line, column);
                break;
        }
    }

    static const xmlSAXHandler& handler() {
        // Built once. The table is zeroed, so every callback not set here is null and skipped by
        // libxml2. XML_SAX2_MAGIC makes libxml2 use startElementNs, endElementNs and the
        // structured error callback.
        static const xmlSAXHandler handler = [] {
            xmlSAXHandler h;
            std::memset(&h, 0, sizeof h);
            h.initialized = XML_SAX2_MAGIC;
            h.internalSubset = internalSubset;
            h.entityDecl = entityDeclaration;
            h.getEntity = entity;
            h.getParameterEntity = parameterEntity;
            h.startDocument = startDocument;
            h.endDocument = endDocument;
            h.startElementNs = startElement;
            h.endElementNs = endElement;
            h.characters = characters;
            h.ignorableWhitespace = characters;
            h.cdataBlock = cdataBlock;
            h.comment = comment;
            h.processingInstruction = processingInstruction;
            h.serror = Session::error;
            return h;
        }();
        return handler;
    }

    // Hands libxml2 the document in slices, the last one marked as the end.
    // A slice is copied into the parser's buffer, which drops what it has
    // read: the parser never holds more than a slice or two of the document.
    void feed(std::string_view rest) {
        // Small: each time the parser drops what it has read, it moves the
        // rest of its buffer to the front.
        static constexpr std::size_t sliceBytes = 16 * 1024;
        // A do-while, so a document of four bytes or fewer, all already given to the context,
        // still gets one empty final slice with the end flag. Trace for 40 004 bytes: 4 at
        // creation, then slices of 16 384, 16 384 and 7 232, the last with the flag. The loop
        // stops early once fail has run or libxml2 has disabled SAX.
        do {
            std::string_view slice = rest.substr(0, sliceBytes);
            rest.remove_prefix(slice.size());
            // Its answer is the last error so far, also one that does not
            // stop the parse (an undeclared prefix): a stop shows in disableSAX.
            ending = rest.empty();
            xmlParseChunk(context, slice.data(), static_cast<int>(slice.size()), ending ? 1 : 0);
        } while (!rest.empty() && !failed && !context->disableSAX);
    }

    void run(std::string_view bytes) {
        if (bytes.empty()) {
            fail(XMLParserError::documentEmpty, "Document is empty", 1, 1);
            return;
        }
        // libxml2 takes sizes as int.
        if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
            fail(XMLParserError::internalError, "Document is too large", 0, 0);
            return;
        }
        // A push parser fed the bytes a slice at a time reads them where they
        // are: a memory parser would first copy the whole document into a
        // buffer of its own (as much again as a feed of megabytes).
        std::size_t first = std::min<std::size_t>(bytes.size(), 4);  // for the encoding's detection
        context = xmlCreatePushParserCtxt(nullptr, nullptr, bytes.data(), static_cast<int>(first), nullptr);
        if (!context) {
            fail(XMLParserError::internalError, "No parser could be made", 0, 0);
            return;
        }
        // XML_PARSE_NONET forbids network access for anything the document refers to.
        xmlCtxtUseOptions(context, XML_PARSE_NONET);
        // The handler table replaces the context's default one, and the Session becomes the user
        // data every callback receives.
        std::memcpy(context->sax, &handler(), sizeof(xmlSAXHandler));
        context->userData = this;
        feed(bytes.substr(first));
        // A document libxml2 marked not well-formed, without an error that reached fail, still
        // fails with a general message.
        if (!context->wellFormed && !failed) {
            fail(XMLParserError::internalError, "The document is not well-formed");
        }
        // The document that xmlSAX2StartDocument and the subset callbacks built is freed here,
        // before the context.
        if (context->myDoc) {
            xmlFreeDoc(context->myDoc);
            context->myDoc = nullptr;
        }
        xmlFreeParserCtxt(context);
        // Cleared so that lineNumber, columnNumber and fail no longer touch the freed context.
        context = nullptr;
    }
};

XMLParser::XMLParser(std::string bytes) : _bytes(std::move(bytes)) {}

// A const Data is copied into _bytes. A Data moved in is kept in _data as it is, and parse reads
// _data whenever it is non-empty.
XMLParser::XMLParser(const Data& bytes) : _bytes(bytes.begin(), bytes.end()) {}

XMLParser::XMLParser(Data&& bytes) : _data(std::move(bytes)) {}

XMLParser::~XMLParser() = default;

std::shared_ptr<XMLParser> XMLParser::withContentsOfURL(const std::string& address) {
    // The loader is copied under the lock and called outside it, so a slow load does not hold the
    // mutex and a loader may itself call setContentsLoader. No loader, or a loader that gives no
    // contents, leaves the parser marked unavailable, and parse reports that.
    ContentsLoader loader;
    {
        std::lock_guard<std::mutex> lock(loaderMutex);
        loader = contentsLoader();
    }
    std::optional<std::string> contents;
    if (loader) {
        contents = loader(address);
    }
    std::shared_ptr<XMLParser> parser(new XMLParser());
    if (contents) {
        parser->_bytes = std::move(*contents);
    } else {
        parser->_contentsUnavailable = true;
    }
    return parser;
}

void XMLParser::setContentsLoader(ContentsLoader loader) {
    std::lock_guard<std::mutex> lock(loaderMutex);
    contentsLoader() = std::move(loader);
}

bool XMLParser::parse() {
    // _session points at the stack Session only while parse runs, so abortParsing and the position
    // readers do nothing outside it. The result is true only if no failure was recorded, even when
    // there is no delegate.
    prepareLibxml();
    _error.reset();
    Session session(*this, _delegate.lock());
    _session = &session;
    if (_contentsUnavailable) {
        session.fail(XMLParserError::contentsUnavailable, "The contents could not be read", 0, 0);
    } else {
        session.run(_data.empty() ? std::string_view(_bytes)
                                  : std::string_view(reinterpret_cast<const char*>(_data.data()), _data.size()));
    }
    _session = nullptr;
    return !session.failed;
}

void XMLParser::abortParsing() {
    // Meant for a delegate callback: the failure stops libxml2, and listening() then silences the
    // callbacks that follow. After an earlier failure it changes nothing.
    if (_session) {
        _session->fail(XMLParserError::delegateAbortedParse, "The parse was stopped");
    }
}

int XMLParser::lineNumber() const {
    return _session && _session->context ? xmlSAX2GetLineNumber(_session->context) : 0;
}

int XMLParser::columnNumber() const {
    return _session && _session->context ? xmlSAX2GetColumnNumber(_session->context) : 0;
}

}  // namespace platform
