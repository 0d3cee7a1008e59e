/*
 * Runs one picture fetch per downloader. Starting replaces any running connection; received bytes
 * are appended up to a cap; finishing or failing drops the connection and the bytes before the
 * subclass hears of it. Each callback first checks that it comes from the current connection, so a
 * cancelled or replaced connection is ignored.
 */
#include "helpers/GXImageDownload.h"

#include "platform/foundation/Image.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"

// Stops a running connection when the downloader goes.
GXImageDownload::~GXImageDownload() { cancelDownload(); }

void GXImageDownload::startDownloadWithURLString(const std::string& address) {
    cancelDownload();
    _activeDownload.clear();
    // Created first and started once it is ours, so that every event of the
    // connection finds it in `_imageConnection`.
    _imageConnection = platform::URLConnection::create(platform::URLRequest(address), weak_from_this());
    _imageConnection->start();
}

void GXImageDownload::cancelDownload() {
    if (_imageConnection) {
        _imageConnection->cancel();
    }
    dropDownload();
}

void GXImageDownload::dropDownload() {
    _imageConnection.reset();
    // Swapping with an empty Data releases the buffer's memory, which a clear alone may keep.
    platform::Data().swap(_activeDownload);
}

void GXImageDownload::didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                     const platform::Data& data) {
    // Events from a cancelled or replaced connection are dropped here.
    if (!isCurrent(connection)) {
        return;
    }
    // Checked before appending; e.g. with 10 bytes short of 16 MiB gathered, 20 more bytes fail
    // the download.
    if (_activeDownload.size() + data.size() > maximumDownloadSize) {
        // Keeps this downloader alive through the cancel and the subclass report, which may
        // release the last outside reference.
        auto keepAlive = shared_from_this();
        cancelDownload();
        downloadDidFail();
        return;
    }
    _activeDownload.insert(_activeDownload.end(), data.begin(), data.end());
}

void GXImageDownload::didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) {
    if (!isCurrent(connection)) {
        return;
    }
    auto keepAlive = shared_from_this();
    // Decoded before dropDownload clears the bytes it reads.
    std::shared_ptr<platform::Image> image = platform::Image::imageWithData(_activeDownload);
    dropDownload();
    downloadDidFinish(image);
}

void GXImageDownload::didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                       const platform::URLError&) {
    if (!isCurrent(connection)) {
        return;
    }
    auto keepAlive = shared_from_this();
    dropDownload();
    downloadDidFail();
}
