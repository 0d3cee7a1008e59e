/*
 * Fetches one root document and hands the completion either the parsed categories, headlines and
 * header, or a failure message. The object is its own connection delegate, so it must be held by a
 * shared_ptr, and start cancels any fetch still running. Data gathers across didReceiveData calls
 * and is parsed only once loading finishes with a success status.
 */
#include "Classes/frontpage/RootDocumentConnection.h"

#include "Classes/frontpage/ArticleFrontPageParser.h"
#include "platform/foundation/Localization.h"
#include "Classes/frontpage/FrontPageKind.h"
#include "Classes/feeds/FeedErrorAlert.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/XMLParser.h"

using namespace platform;

RootDocumentConnection::RootDocumentConnection(Completion completion) : _completion(std::move(completion)) {}

RootDocumentConnection::~RootDocumentConnection() { cancel(); }

void RootDocumentConnection::start(const std::string& url, double timeout, std::optional<std::string> itemHeader) {
    URLRequest request(url);
    // A time-out of zero or less keeps the request's own default.
    if (timeout > 0) {
        request.setTimeoutInterval(timeout);
    }
    cancel();
    _itemHeader = std::move(itemHeader);
    _receivedData.clear();
    _responseStatus = 0;
    // The connection holds this object as its delegate; cancel and the finishing callbacks drop
    // the connection again.
    _connection = URLConnection::connectionWithRequest(
        request, std::static_pointer_cast<URLConnectionDelegate>(shared_from_this()));
}

void RootDocumentConnection::cancel() {
    if (_connection) {
        _connection->cancel();
        _connection.reset();
    }
}

void RootDocumentConnection::showFailureAlert(const std::string& message, const std::string& buttonTitle) {
    FeedErrorAlert::showWithMessage(message, buttonTitle);
}

void RootDocumentConnection::didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) {
    // A later response starts the body over, so only the last response's bytes are parsed.
    _receivedData.clear();
    _responseStatus = response.statusCode();
}

void RootDocumentConnection::didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) {
    _receivedData.insert(_receivedData.end(), data.begin(), data.end());
}

void RootDocumentConnection::didFinishLoading(const std::shared_ptr<URLConnection>&) {
    _connection.reset();
    // An error page is no root document, even when it happens to be XML.
    if (!URLResponse::isSuccessStatusCode(_responseStatus)) {
        finish({std::nullopt, connectionFailureMessage});
        return;
    }
    XMLParser parser(std::move(_receivedData));
    _receivedData.clear();
    auto reader = std::make_shared<ArticleFrontPageParser>(_itemHeader);
    parser.setDelegate(reader);
    // A document cut off, or well-formed but of another kind, is no root
    // document: taking it would wipe the stored one.
    if (!parser.parse() || !FrontPageKind::isFrontPage(*reader)) {
        finish({std::nullopt, parseFailureMessage});
        return;
    }
    // An empty message marks success.
    finish({Document{reader->categories(), reader->headlines(), reader->itemHeader()}, ""});
}

void RootDocumentConnection::didFailWithError(const std::shared_ptr<URLConnection>&, const URLError&) {
    _connection.reset();
    // The error's details are not passed on; every connection failure gets the same message.
    finish({std::nullopt, connectionFailureMessage});
}

void RootDocumentConnection::finish(Outcome outcome) {
    _receivedData.clear();
    // Keeps this object alive through the completion, which may drop the last other reference to
    // it.
    auto keep = shared_from_this();
    if (_completion) {
        _completion(std::move(outcome));
    }
}
