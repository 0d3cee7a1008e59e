/*
 * Drives one product list request. The connection's callbacks gather the body into _rawData, and
 * didFinishLoading hands it to parseData. The XML parser's callbacks then build _products element
 * by element until deliver tells the action. _self keeps the object alive from start until the
 * connection finishes, and _delivered makes sure the action hears at most once, whether through
 * send or sendUnanswered. Under WholeDocumentsOnly every incomplete outcome ends in endUnanswered.
 */
#include "Classes/push/VelaPushProductListParser.h"

#include <cctype>
#include <charconv>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/XMLParser.h"

namespace {

// Ids are unsigned decimal numbers; leading blanks are allowed and anything
// after the digits is ignored. Text that does not start with a number (or one
// too large for 32 bits) reads 0.
std::uint32_t idFromText(const std::string& text) {
    // Example: " +42abc" skips the blank and the plus, reads 42 and ignores "abc". "-5" and "abc"
    // read 0, and so does "4294967296", which from_chars reports as out of range.
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    // The plus is stepped over here because from_chars does not accept a sign.
    if (start < text.size() && text[start] == '+') {
        ++start;
    }
    std::uint32_t number = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
    return error == std::errc() ? number : 0;
}

}  // namespace

std::shared_ptr<VelaPushProductListParser> VelaPushProductListParser::parserWithRequest(
    const platform::URLRequest& request, VelaPushProductListAction action, Reading reading) {
    auto parser = std::make_shared<VelaPushProductListParser>(std::move(action), reading);
    // Started only once the shared_ptr exists, because start calls shared_from_this.
    parser->start(request);
    return parser;
}

VelaPushProductListParser::VelaPushProductListParser(VelaPushProductListAction action, Reading reading)
    : _action(std::move(action)), _reading(reading) {}

VelaPushProductListParser::~VelaPushProductListParser() = default;

std::optional<platform::Date> VelaPushProductListParser::expiryDateFromString(const std::string& text) {
    // A formatter serves one thread at a time.
    thread_local const platform::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", "en_US_POSIX");
    // Text in any other form gives no date, which leaves the product without an expiry.
    return formatter.dateFromString(text);
}

void VelaPushProductListParser::start(const platform::URLRequest& request) {
    // This self reference keeps the parser alive while the connection reports to it through a weak
    // reference. finishConnection drops it.
    _self = shared_from_this();
    _connection = platform::URLConnection::connectionWithRequest(request, weak_from_this());
}

void VelaPushProductListParser::didReceiveResponse(const std::shared_ptr<platform::URLConnection>&,
                                                   const platform::URLResponse& response) {
    _statusCode = response.statusCode();
    // Each response starts the body over, so only the data after the last response is read.
    _rawData.clear();
}

void VelaPushProductListParser::didReceiveData(const std::shared_ptr<platform::URLConnection>&,
                                               const platform::Data& data) {
    _rawData.insert(_rawData.end(), data.begin(), data.end());
}

void VelaPushProductListParser::didFinishLoading(const std::shared_ptr<platform::URLConnection>&) {
    // finishConnection may release the last owner; this copy keeps the object alive until the
    // method ends.
    auto keepAlive = _self;
    finishConnection();
    // A failing status is only judged when reading whole documents; AnyAnswer parses whatever body
    // came back.
    if (_reading == Reading::WholeDocumentsOnly && !platform::URLResponse::isSuccessStatusCode(_statusCode)) {
        platform::Log::line("Push product list request failed: status " + std::to_string(_statusCode));
        endUnanswered();
        return;
    }
    parseData(_rawData);
    _rawData.clear();
}

void VelaPushProductListParser::didFailWithError(const std::shared_ptr<platform::URLConnection>&,
                                                 const platform::URLError& error) {
    platform::Log::line("Push product list request failed: " + error.localizedDescription());
    auto keepAlive = _self;
    finishConnection();
    endUnanswered();
}

void VelaPushProductListParser::endUnanswered() {
    // Together with deliver's own check, this keeps the action from hearing twice. Example:
    // deliver(false) after parse follows a document that was already delivered at its end.
    if (_delivered) {
        return;
    }
    _delivered = true;
    _action.sendUnanswered();
}

void VelaPushProductListParser::finishConnection() {
    _connection.reset();
    // When _self was the last owner this releases the parser, which is why both callers take
    // keepAlive first.
    _self.reset();
}

void VelaPushProductListParser::parseData(const platform::Data& bytes) {
    _xmlParser = std::make_unique<platform::XMLParser>(bytes);
    _xmlParser->setDelegate(weak_from_this());
    // parse reports through the delegate callbacks below, and the parser is dropped once it
    // returns.
    _xmlParser->parse();
    _xmlParser.reset();
    // A parse that never began (no bytes at all) tells its delegate nothing.
    deliver(false);
}

void VelaPushProductListParser::parserDidStartDocument(platform::XMLParser&) {
    // The list exists from the first event on, so an empty document delivers an empty list rather
    // than none. Any state left from an earlier parse is cleared.
    _products.emplace();
    _rootElement.clear();
    _tempProduct.reset();
    _tempSubscription.reset();
}

void VelaPushProductListParser::parserDidEndDocument(platform::XMLParser&) { deliver(true); }

void VelaPushProductListParser::parseErrorOccurred(platform::XMLParser&, const platform::XMLParserError& error) {
    platform::Log::line("Push product list unreadable: " + error.description);
    deliver(false);
}

void VelaPushProductListParser::didStartElement(platform::XMLParser&, const std::string& elementName,
                                                const std::string&, const std::string&,
                                                const platform::XMLAttributes& attributes) {
    // The first element opened is taken as the root that deliver compares with "productlist".
    if (_rootElement.empty()) {
        _rootElement = elementName;
    }
    if (elementName == "product") {
        VelaPushProduct product(idFromText(attributes.value("id")), attributes.value("name"));
        // An expiry that is present but unreadable leaves expires empty.
        if (const std::string* expires = attributes.find("expires")) {
            product.expires = expiryDateFromString(*expires);
        }
        _tempProduct = std::move(product);
    } else if (elementName == "subscription") {
        // Read even outside a product; it is dropped at its end.
        _tempSubscription = VelaPushSubscription(_tempProduct ? _tempProduct->productId : 0,
                                                 idFromText(attributes.value("id")), attributes.value("name"));
    }
}

void VelaPushProductListParser::didEndElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                              const std::string&) {
    if (elementName == "subscription") {
        // A subscription closed outside any product is dropped here.
        if (_tempProduct && _tempSubscription) {
            _tempProduct->subscriptions.push_back(std::move(*_tempSubscription));
        }
        _tempSubscription.reset();
    } else if (elementName == "product") {
        // A product is kept only once its end tag is seen, so one cut off by an error is not in
        // the delivered list.
        if (_tempProduct && _products) {
            _products->push_back(std::move(*_tempProduct));
        }
        _tempProduct.reset();
    }
}

void VelaPushProductListParser::deliver(bool whole) {
    // With whole documents only, a broken document or a root other than "productlist" ends
    // unanswered. A whole document of the wrong kind is logged first.
    if (_reading == Reading::WholeDocumentsOnly && (!whole || _rootElement != "productlist")) {
        if (whole) {
            platform::Log::line("Push product list unreadable: the answer is no product list");
        }
        endUnanswered();
        return;
    }
    if (_delivered) {
        return;
    }
    _delivered = true;
    // An action without a call is never invoked, yet the answer still counts as delivered.
    if (_action.isSet()) {
        _action.send(_products);
    }
}
