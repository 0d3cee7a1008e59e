#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Classes/frontpage/ArticleWaitingDisplays.h"
#include "Classes/frontpage/RootDocumentConnection.h"
#include "Classes/frontpage/RootDocumentCache.h"
#include "Classes/clips/VideoScreenSupport.h"
#include "Classes/clips/VideoTableViewCell.h"
#include "Classes/shared/PlaybackDidFailReceiver.h"
#include "platform/foundation/Value.h"
#include "screens/TableRefreshViewController.h"

namespace platform {
class DateFormatter;
class Image;
}  // namespace platform
class Cache;

// What the video module root screens (the Video tab's front page, the
// Programs tab) do alike with their root document ("rootXMLURL" of the
// module dictionary): the categories, the headline clips and the header
// above them, kept in the content cache under the module's title.
//
// - The choice between the stored copy and the network (RootDocumentCache,
//   with "rootObjectMaxAge" of the screen's module property list); a stored
//   copy that cannot be read is fetched again.
// - Fetching (one at a time; Refresh and pulling the table down reload):
//   what is shown stays until the new document has been read whole, and a
//   fetch that fails or answers no document keeps what was stored, shows
//   its alert, and with nothing on screen shows the stored copy however old.
// - The display data: a Video record per headline, its thumbnail address
//   with ".jpg" replaced by "imagePostfix", and the category icons (fetched
//   while the screen waits, each within "requestTimeout").
// - A category opens its clip list; a headline's details.
// - A tap holds further taps until the screen is shown again, or until the
//   clip it asked for turns out not to play.
//
// Everything runs on the main thread.
class RootDocumentViewController : public TableRefreshViewController, public PlaybackDidFailReceiver {
public:
    using Videos = VideoScreenSupport::Videos;

    // `moduleSettings`: the name of the module's property list in the package.
    RootDocumentViewController(const platform::Value& moduleDefines, std::string moduleSettings);
    ~RootDocumentViewController() override;

    void refreshTableViewDataSource() override { updateList(); }
    // Fetches the document again, unless a fetch is under way.
    virtual void updateList();
    void getFromCache();
    void prepareData();
    void parseCategoriesXMLatUrl(const std::string& url);

    void pageChanged(int page) { _selectedRow = page; }
    // No player came of a tap: the rows answer again.
    void playbackDidFail() override { _selectionLocked = false; }
    std::string timeSincePublished(const std::string& dateText) const;

    // State, for the program and tests.
    const platform::Value& moduleDefines() const { return _moduleDefines; }
    const platform::Value& defines() const { return _defines; }
    const std::string& objectName() const { return _objectName; }
    const platform::Value& categories() const { return _categories; }
    const platform::Value& headlines() const { return _headlines; }
    const std::optional<std::string>& itemHeader() const { return _itemHeader; }
    const Videos& headlineItems() const { return _headlineItems; }
    const std::map<std::string, std::shared_ptr<platform::Image>>& categoryIcons() const { return _categoryIcons; }
    const VideoTableViewCell::ImageDictionary& imageDictionary() const { return *_imageDictionary; }
    const ArticleWaitingDisplays& waitingDisplays() const { return _waitingDisplays; }
    bool isFromCache() const { return _fromCache; }
    bool updateLocked() const { return _updateLocked; }
    bool isSelectionLocked() const { return _selectionLocked; }
    int selectedRow() const { return _selectedRow; }
    bool hasHeadlineSection() const { return _itemHeader.has_value(); }

protected:
    // Reads the module's property list and opens the cache of "rootXMLURL",
    // with no more than "cacheMaxImagesRoot" pictures in the module's folder.
    void openCache();
    void decideBetweenCacheAndNetwork();
    // Before a reload: the screen lets go of its thumbnails.
    virtual void stopThumbnails() {}

    void openCategory(int row, const std::string& backTitle);
    void showDetails(int row, bool animated);
    void setBackButtonTitle(const std::string& title);
    // Asks for the headline's clip; the rows answer again when it cannot be asked for.
    void playHeadlineClip(int row);
    bool isHeadlineSection(int section) const { return hasHeadlineSection() && section == 0; }

    platform::Value _moduleDefines;
    platform::Value _defines;
    std::shared_ptr<Cache> _cache;
    std::string _objectName;
    std::optional<RootDocumentCache> _documentCache;

    platform::Value _categories = platform::Value::array();
    platform::Value _headlines = platform::Value::array();
    std::optional<std::string> _itemHeader;
    Videos _headlineItems;
    std::map<std::string, std::shared_ptr<platform::Image>> _categoryIcons;
    std::shared_ptr<VideoTableViewCell::ImageDictionary> _imageDictionary;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;

    bool _updateLocked = false;
    bool _updateCache = false;
    bool _fromCache = false;
    bool _selectionLocked = false;
    int _selectedRow = 0;

    ArticleWaitingDisplays _waitingDisplays;

private:
    bool takeStoredCopy();
    void documentDidFinish(RootDocumentConnection::Outcome outcome);
    void documentDidLoad();
    void loadDidFail(const std::string& message);

    std::string _moduleSettings;
    std::shared_ptr<RootDocumentConnection> _rootConnection;
};
