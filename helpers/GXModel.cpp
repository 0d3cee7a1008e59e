/*
 * Runs a model's data from request to arrival. getData asks the shared cache when the defines
 * enable it; without a fresh entry it reads the resource file or starts a network download, whose
 * result comes back through dataDownloaded or downloadFailed. Each arrival goes through setData,
 * which calls dataReady. Picture downloads stay in _imageDownloadsInProgress under their key until
 * imageDownloaded removes them. For a real picture, imageDownloaded then stores it and calls
 * imageReady. The same cache key links the read in getData with the write in dataDownloaded.
 */
#include "helpers/GXModel.h"

#include <cstdio>

#include "helpers/GXCache/GXCache.h"
#include "helpers/GXDataDownloader.h"
#include "helpers/GXDefines.h"
#include "helpers/GXIconDownloader.h"
#include "helpers/XPathNodeQuery.h"
#include "platform/foundation/Bundle.h"

namespace {

// "<GXModel: 0x…>": a text of the instance's own, so that two models without
// an address never share a cache entry.
std::string instanceDescription(const void* instance) {
    char text[64];
    std::snprintf(text, sizeof text, "<GXModel: %p>", instance);
    return text;
}

}  // namespace

GXModel::GXModel()
    : _cacheKey(instanceDescription(this)),
      _defines(GXDefines::sharedGXDefines()->getDefines()),
      _dataDownloader(std::make_shared<GXDataDownloader>()) {
    // Read from the defines copied at construction, so a later reload does not reach models that
    // already exist.
    _useCache = _defines["useCache"].flag();
}

GXModel::~GXModel() {
    // Cancels every picture download and any running data download, so nothing of theirs is
    // reported to a model that is being destroyed.
    for (auto& [key, downloader] : _imageDownloadsInProgress) {
        downloader->cancelDownload();
    }
    _imageDownloadsInProgress.clear();
    if (_dataDownloader && _dataDownloader->isDownloading()) {
        _dataDownloader->cancelDownload();
    }
}

std::string GXModel::getCacheKey() const {
    if (_URLString.empty()) {
        return _cacheKey;
    }
    std::string key;
    for (char c : _URLString) {
        if (c != '/') {
            key += c;
        }
    }
    return key;
}

void GXModel::getData() {
    std::string key = getCacheKey();
    int age = getCacheTimeInSeconds();
    if (_useCache) {
        _gxCache = GXCache::sharedGXCache();
        if (_gxCache) {
            bool stored = _gxCache->hasDataWithString(key);
            // A fresh entry answers with no network or file read; the age limit is
            // getCacheTimeInSeconds, 10 by default.
            if (stored && !_gxCache->isTooOld(age, key)) {
                setData(_gxCache->getObjectNamed(key));
                return;
            }
            // A stale entry falls through to the source once its timestamp call is made.
            if (stored) {
                _gxCache->setTimestampURLString(_URLString);
            } else if (_URLString.empty()) {
                return;
            }
        }
    }
    getDataFromSource();
}

void GXModel::getDataFromSource() {
    if (!_localFileName.empty()) {
        // The resource file comes before the address and is read synchronously, so dataReady runs
        // before getData returns.
        setData(platform::Bundle::mainBundle()->contentsOfResource(_localFileName, ""));
        return;
    }
    if (_dataDownloader) {
        // A running download is cancelled and replaced, so only the newest request reports back.
        _dataDownloader->cancelDownload();
    }
    _dataDownloader = std::make_shared<GXDataDownloader>(_URLString);
    // shared_from_this requires the model to be owned by a shared_ptr before it fetches.
    _dataDownloader->setDelegate(std::weak_ptr<GXDataDownloaderDelegate>(shared_from_this()));
    _dataDownloader->startDownload();
}

void GXModel::setData(std::optional<platform::Data> data) {
    _data = std::move(data);
    dataReady();
}

void GXModel::dataDownloaded(const platform::Data& data) {
    setData(data);
    if (_useCache && _gxCache) {
        // Stored after dataReady has run, under the same key that getData reads.
        _gxCache->addToCacheWithData(data, getCacheKey());
    }
}

void GXModel::downloadFailed() {
    if (_useCache && _gxCache) {
        // The stale entry goes, so the next getData goes to the source.
        _gxCache->deleteFromCacheWithObject(getCacheKey());
    }
}

platform::Value GXModel::arrayFromXMLDataWithXPathQuery(const std::string& query) const {
    // No bytes or empty bytes give an empty Value without running the query.
    if (!_data || _data->empty()) {
        return {};
    }
    return nodeArrayFromXMLData(*_data, query);
}

platform::Value& GXModel::addToObject(platform::Value& target, const std::string& key,
                                      const platform::Value& nodeDictionary) {
    // Both conditions are needed: a node with that name but no content leaves target unchanged.
    if (nodeDictionary["nodeName"].string() == key && nodeDictionary.has("nodeContent")) {
        target.set(key, nodeDictionary["nodeContent"]);
    }
    return target;
}

void GXModel::startImageDownload(const std::string& URLString, int index) {
    startImageDownload(URLString, std::to_string(index));
}

void GXModel::startImageDownload(const std::string& URLString, const std::string& key) {
    // A failed download never erases its key, because the icon downloader reports nothing then, so
    // that key stays blocked for the model's lifetime.
    if (URLString.empty() || _imageDownloadsInProgress.count(key)) {
        return;
    }
    // _iconDownloader holds only the latest downloader; the map owns every running one.
    _iconDownloader = std::make_shared<GXIconDownloader>(URLString, key);
    _imageDownloadsInProgress[key] = _iconDownloader;
    _iconDownloader->setDelegate(std::weak_ptr<GXIconDownloaderDelegate>(shared_from_this()));
    _iconDownloader->startDownload();
}

void GXModel::imageDownloaded(const std::shared_ptr<platform::Image>& image, const std::string& key,
                              const std::shared_ptr<GXIconDownloader>& iconDownloader) {
    _imageDownloadsInProgress.erase(key);
    // When the answer is no picture the key is freed for a retry, and imageReady is not called.
    if (image) {
        _images[key] = image;
        imageReady(key);
    }
}
