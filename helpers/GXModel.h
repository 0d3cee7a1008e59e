#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "helpers/GXDataDownloaderDelegate.h"
#include "helpers/GXIconDownloaderDelegate.h"
#include "platform/foundation/Value.h"

class GXCache;
class GXDataDownloader;
class GXIconDownloader;

// A document that lives at an address (or in a file among the package's
// resources): fetched, kept in the shared file cache for a short time, read
// with XPath, plus keyed picture downloads for the subclass.
//
// Every assignment of the bytes (a fresh cached copy, the resource file, a
// download; none included) calls dataReady() once, synchronously. A failed
// download changes nothing but removes the cached copy under the model's key
// (when the model uses the cache): dataReady() is not called.
//
// Cache key: the address with every "/" removed, or, without an address, a
// key of the model's own (`setCacheKey` may replace it).
//
// Main thread only; lives in a shared_ptr.
class GXModel : public GXDataDownloaderDelegate,
                public GXIconDownloaderDelegate,
                public std::enable_shared_from_this<GXModel> {
public:
    static constexpr int defaultCacheTimeInSeconds = 10;

    GXModel();
    ~GXModel() override;

    void setURLString(const std::string& URLString) { _URLString = URLString; }
    void setLocalFileName(const std::string& localFileName) { _localFileName = localFileName; }
    void setCacheKey(const std::string& cacheKey) { _cacheKey = cacheKey; }
    const std::string& URLString() const { return _URLString; }
    const std::string& localFileName() const { return _localFileName; }

    // The fresh cached copy when there is one, else the resource file or the network.
    void getData();
    // The resource file or the network, without asking the cache.
    void getDataFromSource();

    std::string getCacheKey() const;
    int getCacheTimeInSeconds() const { return _cacheTimeInSeconds; }
    bool useCache() const { return _useCache; }

    const std::optional<platform::Data>& data() const { return _data; }
    // Called after every assignment of the bytes; nothing here.
    virtual void dataReady() {}

    void dataDownloaded(const platform::Data& data) override;
    void downloadFailed() override;

    // Node dictionaries of the matches (see XPathNodeQuery.h); none without bytes.
    platform::Value arrayFromXMLDataWithXPathQuery(const std::string& query) const;
    // Sets target[key] to the node's "nodeContent" when its "nodeName" is `key`.
    static platform::Value& addToObject(platform::Value& target, const std::string& key,
                                        const platform::Value& nodeDictionary);

    void startImageDownload(const std::string& URLString, int index);
    void startImageDownload(const std::string& URLString, const std::string& key);
    void imageDownloaded(const std::shared_ptr<platform::Image>& image, const std::string& key,
                         const std::shared_ptr<GXIconDownloader>& iconDownloader) override;
    // Called after a picture arrived under `key`; nothing here.
    virtual void imageReady(const std::string& key) {}

    const std::map<std::string, std::shared_ptr<platform::Image>>& images() const { return _images; }
    const std::map<std::string, std::shared_ptr<GXIconDownloader>>& imageDownloadsInProgress() const {
        return _imageDownloadsInProgress;
    }
    const std::shared_ptr<GXDataDownloader>& dataDownloader() const { return _dataDownloader; }
    const platform::Value& defines() const { return _defines; }

protected:
    // The only way the bytes change: every call is followed by dataReady().
    void setData(std::optional<platform::Data> data);

    std::string _URLString;
    std::string _localFileName;
    std::string _cacheKey;
    int _cacheTimeInSeconds = defaultCacheTimeInSeconds;
    bool _useCache = false;
    platform::Value _defines;

private:
    std::optional<platform::Data> _data;
    std::shared_ptr<GXCache> _gxCache;
    std::shared_ptr<GXDataDownloader> _dataDownloader;
    std::map<std::string, std::shared_ptr<GXIconDownloader>> _imageDownloadsInProgress;
    std::map<std::string, std::shared_ptr<platform::Image>> _images;
    std::shared_ptr<GXIconDownloader> _iconDownloader;
};
