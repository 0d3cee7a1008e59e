#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
class URLConnection;
}  // namespace platform

// What every thumbnail downloader shares: one picture fetched over an
// asynchronous connection on the main run loop, its bytes gathered in
// `activeDownload`, the connection kept as `imageConnection` until the
// download ends, is cancelled, or the downloader goes.
//
// A downloader lives in a shared_ptr: its connection reports to it weakly, so
// one that has been dropped hears nothing. After cancelDownload (or when a
// new download replaces a running one) nothing of the old download is
// reported. Each finished or failed download is reported to the subclass once,
// after the bytes and the connection were dropped, so the subclass may hand
// the downloader's last reference away while it reports.
class GXImageDownload : public platform::URLConnectionDelegate, public std::enable_shared_from_this<GXImageDownload> {
public:
    // More bytes than any picture the screens show: a server that sends more
    // fails the download instead of filling memory.
    static constexpr std::size_t maximumDownloadSize = 16 * 1024 * 1024;

    ~GXImageDownload() override;
    GXImageDownload(const GXImageDownload&) = delete;
    GXImageDownload& operator=(const GXImageDownload&) = delete;

    // Stops the running download, if any, and drops its bytes; no one is told.
    void cancelDownload();

    const platform::Data& activeDownload() const { return _activeDownload; }
    const std::shared_ptr<platform::URLConnection>& imageConnection() const { return _imageConnection; }
    bool isDownloading() const { return _imageConnection != nullptr; }

    void didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                        const platform::Data& data) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

protected:
    GXImageDownload() = default;

    // Starts fetching `address` with the platform's default time-out; a
    // running download is cancelled first.
    void startDownloadWithURLString(const std::string& address);

    // The download ended with an answer: its bytes as a picture, or none when
    // they are no picture.
    virtual void downloadDidFinish(const std::shared_ptr<platform::Image>& image) = 0;
    // The download ended without a (complete) answer.
    virtual void downloadDidFail() = 0;

private:
    bool isCurrent(const std::shared_ptr<platform::URLConnection>& connection) const {
        return connection && connection == _imageConnection;
    }
    void dropDownload();

    platform::Data _activeDownload;
    std::shared_ptr<platform::URLConnection> _imageConnection;
};
