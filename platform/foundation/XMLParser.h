#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParserDelegate.h"
#include "platform/foundation/XMLParserError.h"

namespace platform {

// An event-driven XML parser: parse() reads the whole document synchronously
// and tells the delegate what it finds, in document order.
//
// Predefined and character entities arrive decoded, in text and in attribute
// values alike, as do entities the document declares itself. External
// entities and external DTDs are never read, whatever the options say:
// parsing touches neither the network nor the file system. The parse stops at
// the first error, which the delegate hears about once.
class XMLParser {
public:
    explicit XMLParser(std::string bytes);
    explicit XMLParser(const Data& bytes);
    // Takes the bytes over: a feed of megabytes is not copied.
    explicit XMLParser(Data&& bytes);
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // A parser on the contents of an address, read with the contents loader.
    // When they cannot be read, parse() reports a `contentsUnavailable` error.
    static std::shared_ptr<XMLParser> withContentsOfURL(const std::string& address);

    // How withContentsOfURL reads an address: the application installs one
    // that goes through the platform's HTTP. Without one nothing can be read.
    using ContentsLoader = std::function<std::optional<std::string>(const std::string& address)>;
    static void setContentsLoader(ContentsLoader loader);

    // Not owned. Taken when parse() starts and held until it returns.
    void setDelegate(std::weak_ptr<XMLParserDelegate> delegate) { _delegate = std::move(delegate); }
    std::weak_ptr<XMLParserDelegate> delegate() const { return _delegate; }

    void setShouldProcessNamespaces(bool flag) { _shouldProcessNamespaces = flag; }
    bool shouldProcessNamespaces() const { return _shouldProcessNamespaces; }
    void setShouldReportNamespacePrefixes(bool flag) { _shouldReportNamespacePrefixes = flag; }
    bool shouldReportNamespacePrefixes() const { return _shouldReportNamespacePrefixes; }
    // Kept for callers that set it; external entities are never read.
    void setShouldResolveExternalEntities(bool flag) { _shouldResolveExternalEntities = flag; }
    bool shouldResolveExternalEntities() const { return _shouldResolveExternalEntities; }

    // True when the whole document was read without error.
    bool parse();
    // From inside a delegate event: stop at once. The delegate is told with a
    // `delegateAbortedParse` error and parse() answers false.
    void abortParsing();

    const std::optional<XMLParserError>& parserError() const { return _error; }
    int lineNumber() const;  // while parsing: where the parser is
    int columnNumber() const;

    struct Session;

private:
    XMLParser() = default;

    std::string _bytes;
    Data _data;  // the bytes when they came as Data
    bool _contentsUnavailable = false;
    std::weak_ptr<XMLParserDelegate> _delegate;
    bool _shouldProcessNamespaces = false;
    bool _shouldReportNamespacePrefixes = false;
    bool _shouldResolveExternalEntities = false;
    std::optional<XMLParserError> _error;
    Session* _session = nullptr;
};

}  // namespace platform
