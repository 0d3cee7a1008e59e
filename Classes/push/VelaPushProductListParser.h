#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/push/VelaPushProduct.h"
#include "Classes/push/VelaPushProductListAction.h"
#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParserDelegate.h"

namespace platform {
class URLConnection;
class XMLParser;
}  // namespace platform

// Fetches one product list document and reads it into products for its
// action. Made per request, always in a shared_ptr (it hears the parser's
// events through a weak reference to itself); it keeps itself alive until its
// connection has ended. The HTTP status is not looked at: whatever came back is
// read, unless the request asks for whole documents only (below).
//
// The document's "product" elements (attributes "id", "name" and optionally
// "expires") become products, their "subscription" elements ("id", "name")
// the products' notifications; everything else is ignored. The action hears
// once: at the end of the document, or at the first error with the products
// completed before it, or with none when no document started at all. When the
// connection fails the action is never called; an action made withFallback
// hears instead that the request went unanswered.
//
// A list that stands for what this device has chosen must be read whole: a
// part of it, or nothing at all, would show the reader's notifications as
// switched off. With `Reading::WholeDocumentsOnly` an error status, a document
// that breaks off, a document of another kind (its root element not
// "productlist") or an answer that is no document at all is treated like a
// failed connection: the action is never called.
class VelaPushProductListParser : public platform::URLConnectionDelegate,
                                  public platform::XMLParserDelegate,
                                  public std::enable_shared_from_this<VelaPushProductListParser> {
public:
    enum class Reading { AnyAnswer, WholeDocumentsOnly };

    // Starts loading `request` at once.
    static std::shared_ptr<VelaPushProductListParser> parserWithRequest(const platform::URLRequest& request,
                                                                        VelaPushProductListAction action,
                                                                        Reading reading = Reading::AnyAnswer);

    explicit VelaPushProductListParser(VelaPushProductListAction action, Reading reading = Reading::AnyAnswer);
    ~VelaPushProductListParser() override;

    // Reads a whole answer and tells the action (what the parser does when its
    // connection has finished).
    void parseData(const platform::Data& bytes);

    // "expires" is written "2013-05-01T12:00:00.000+0200".
    static std::optional<platform::Date> expiryDateFromString(const std::string& text);

    // URLConnectionDelegate
    void didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                            const platform::URLResponse& response) override;
    void didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                        const platform::Data& data) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

    // XMLParserDelegate
    void parserDidStartDocument(platform::XMLParser& parser) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const platform::XMLAttributes& attributes) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void parseErrorOccurred(platform::XMLParser& parser, const platform::XMLParserError& error) override;

private:
    void start(const platform::URLRequest& request);
    void finishConnection();
    // The request ends without an answer for the action.
    void endUnanswered();
    // `whole`: the document was read to its end.
    void deliver(bool whole);

    std::shared_ptr<platform::URLConnection> _connection;
    platform::Data _rawData;
    std::unique_ptr<platform::XMLParser> _xmlParser;  // while parsing
    VelaPushProductList _products;                    // none until a document starts
    std::optional<VelaPushProduct> _tempProduct;
    std::optional<VelaPushSubscription> _tempSubscription;
    VelaPushProductListAction _action;
    Reading _reading;
    int _statusCode = 0;
    std::string _rootElement;  // of the document read, once it has one
    bool _delivered = false;
    std::shared_ptr<VelaPushProductListParser> _self;  // alive while loading
};
