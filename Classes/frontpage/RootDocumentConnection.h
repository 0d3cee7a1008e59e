#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/Value.h"

// The fetch of a front page's root document (categories, headlines and the
// header above them), shared by the Blog, Video and Programs front pages.
// The body is collected until the answer is complete and then read whole;
// the screen hears either the document or the message of its alert:
// - no answer, or an answer that is not a success: `connectionFailureMessage`;
// - a body that does not parse, or is no front page (`FrontPageKind`: an
//   error page, a document cut off, an RSS feed): `parseFailureMessage`.
// Starting again cancels the fetch under way. Everything on the main thread.
class RootDocumentConnection : public platform::URLConnectionDelegate,
                               public std::enable_shared_from_this<RootDocumentConnection> {
public:
    struct Document {
        platform::Value categories;
        platform::Value headlines;
        std::optional<std::string> itemHeader;
    };
    struct Outcome {
        std::optional<Document> document;
        std::string failureMessage;  // when there is no document
    };
    using Completion = std::function<void(Outcome)>;

    static constexpr const char* connectionFailureMessage = "The server is not responding. Please try again later.";
    static constexpr const char* parseFailureMessage = "The server is not responding, Please try again later";

    explicit RootDocumentConnection(Completion completion);
    ~RootDocumentConnection() override;

    // `timeout` in seconds, none when not positive; a document without a
    // header keeps `itemHeader`.
    void start(const std::string& url, double timeout, std::optional<std::string> itemHeader = std::nullopt);
    void cancel();
    bool isLoading() const { return static_cast<bool>(_connection); }

    // The alert of a failed fetch, "Error loading content" over `message`;
    // not shown again while the same alert is still up.
    static void showFailureAlert(const std::string& message, const std::string& buttonTitle);

    void didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                            const platform::URLResponse& response) override;
    void didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                        const platform::Data& data) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

private:
    void finish(Outcome outcome);

    Completion _completion;
    std::shared_ptr<platform::URLConnection> _connection;
    std::optional<std::string> _itemHeader;
    int _responseStatus = 0;
    platform::Data _receivedData;
};
