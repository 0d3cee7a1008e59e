/*
 * Runs one connection at a time and ignores callbacks from any connection other than the current
 * one. startDownload resets the buffer and status and replaces the connection. Data is appended as
 * it arrives and the status is kept from the response. didFinishLoading then either hands the
 * whole body to the delegate or, for a status of 400 or more, goes through didFailWithError.
 */
#include "helpers/GXDataDownloader.h"

#include "helpers/GXNetworkActivity.h"
#include "platform/foundation/URLConnection.h"

GXDataDownloader::GXDataDownloader(std::string URLString) : _URLString(std::move(URLString)) {}

GXDataDownloader::~GXDataDownloader() {
    if (_dataConnection) {
        _dataConnection->cancel();
    }
}

void GXDataDownloader::startDownload() {
    GXNetworkActivity::start();
    _activeDownload.clear();
    _statusCode = 0;
    // A replaced connection's later callbacks fail the identity check and are dropped.
    if (_dataConnection) {
        _dataConnection->cancel();
    }
    // The connection gets only a weak reference, which needs the downloader to be owned by a
    // shared_ptr.
    _dataConnection = platform::URLConnection::connectionWithRequest(platform::URLRequest(_URLString, timeoutInterval),
                                                                     weak_from_this());
}

void GXDataDownloader::cancelDownload() {
    if (_dataConnection) {
        _dataConnection->cancel();
    }
    _dataConnection.reset();
    _activeDownload.clear();
    GXNetworkActivity::stop();
}

void GXDataDownloader::didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                                          const platform::URLResponse& response) {
    if (connection == _dataConnection) {
        _statusCode = response.statusCode();
    }
}

void GXDataDownloader::didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                      const platform::Data& data) {
    if (connection != _dataConnection) {
        return;
    }
    _activeDownload.insert(_activeDownload.end(), data.begin(), data.end());
}

void GXDataDownloader::didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) {
    if (connection != _dataConnection) {
        return;
    }
    // A 404 takes the failure path; any status below 400 is handed over as the document.
    if (_statusCode >= 400) {
        didFailWithError(connection, platform::URLError(platform::URLError::BadServerResponse, _URLString));
        return;
    }
    platform::Data bytes = std::move(_activeDownload);
    _activeDownload.clear();
    // The connection is cleared before the delegate hears, so isDownloading is already false
    // during the callback.
    _dataConnection.reset();
    // The delegate may drop this downloader while it hears the bytes.
    auto keepAlive = shared_from_this();
    if (auto delegate = _delegate.lock()) {
        delegate->dataDownloaded(bytes);
    }
    GXNetworkActivity::stop();
}

void GXDataDownloader::didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                        const platform::URLError& error) {
    if (connection != _dataConnection) {
        return;
    }
    _activeDownload.clear();
    _dataConnection.reset();
    GXNetworkActivity::stop();
    auto keepAlive = shared_from_this();
    if (auto delegate = _delegate.lock()) {
        delegate->downloadFailed();
    }
}
