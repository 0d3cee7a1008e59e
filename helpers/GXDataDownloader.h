#pragma once

#include <memory>
#include <string>

#include "helpers/GXDataDownloaderDelegate.h"
#include "platform/foundation/URLConnectionDelegate.h"

namespace platform {
class URLConnection;
}

// One HTTP fetch of a document for a remote model: the bytes are collected
// and handed over whole when the connection finishes. The activity indicator
// counts the fetch from its start until it finished, failed or was cancelled;
// a cancel counts as the end of a fetch even when none was running. An answer
// with an error status (400 and above) is a failed fetch: its body is an
// error page, not the document.
//
// The delegate is not owned. Main thread only; lives in a shared_ptr.
class GXDataDownloader : public platform::URLConnectionDelegate, public std::enable_shared_from_this<GXDataDownloader> {
public:
    static constexpr double timeoutInterval = 30;

    GXDataDownloader() = default;
    explicit GXDataDownloader(std::string URLString);
    ~GXDataDownloader() override;

    void setURLString(const std::string& URLString) { _URLString = URLString; }
    const std::string& URLString() const { return _URLString; }
    void setDelegate(std::weak_ptr<GXDataDownloaderDelegate> delegate) { _delegate = std::move(delegate); }

    void startDownload();
    void cancelDownload();
    bool isDownloading() const { return _dataConnection != nullptr; }

    void didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                            const platform::URLResponse& response) override;
    void didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                        const platform::Data& data) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

private:
    std::string _URLString;
    platform::Data _activeDownload;
    int _statusCode = 0;
    std::shared_ptr<platform::URLConnection> _dataConnection;
    std::weak_ptr<GXDataDownloaderDelegate> _delegate;
};
