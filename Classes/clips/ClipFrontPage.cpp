/*
 * Turns the pipeline's document into headline records, and row taps into navigation. A category
 * row pushes its clip list. A headline row asks VideoScreenSupport to play its programme or pushes
 * its details screen, and a played headline records a page view. prepareRecords must run after
 * each document change, since the row methods index those records and ignore rows past their end.
 * playHeadlineClip fills the awaited programme id, and a missing row or a failed play clears the
 * selection lock.
 */
#include "Classes/clips/ClipFrontPage.h"

#include "Classes/clips/VideoDetailsViewController.h"
#include "Classes/clips/VideoListViewController.h"
#include "Classes/frontpage/AgeFormatter.h"
#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/frontpage/FrontPagePipeline.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

using namespace platform;

// Both date formatters are made once and reused for every age text; the image dictionary is one
// store, handed by pointer to each details screen.
ClipFrontPage::ClipFrontPage(Value moduleDefines)
    : _moduleDefines(std::move(moduleDefines)),
      _imageDictionary(std::make_shared<VideoTableViewCell::ImageDictionary>()),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {}

// Address, name and timeout come from the module's defines, while the age and image limits come
// from the screen's own.
FrontPagePipeline::Settings ClipFrontPage::pipelineSettings(const Value& screenDefines) const {
    FrontPagePipeline::Settings settings;
    settings.url = _moduleDefines["rootXMLURL"].string();
    settings.objectName = _moduleDefines["moduleTitle"].string();
    settings.timeout = _moduleDefines["requestTimeout"].real();
    settings.maximumAge = screenDefines["rootObjectMaxAge"].integer();
    settings.maximumImages = screenDefines["cacheMaxImagesRoot"].intValue();
    return settings;
}

void ClipFrontPage::prepareRecords(const FrontPagePipeline& frontPage, const std::string& imagePostfix) {
    // The previous records are replaced wholesale, so rows counted before the change no longer
    // match.
    _headlineItems = VideoScreenSupport::videosWithStories(frontPage.headlineRows(), imagePostfix,
                                                           frontPage.cache().get(), frontPage.objectName(), true);
}

void ClipFrontPage::openCategory(ViewController& screen, const FrontPagePipeline& frontPage, int row,
                                 const std::string& backTitle) {
    const std::vector<FrontPageCategory>& categories = frontPage.categoryRows();
    // A missing row frees the lock the tap took; a valid row leaves it held.
    if (row < 0 || row >= static_cast<int>(categories.size())) {
        _selectionLocked = false;
        return;
    }
    const FrontPageCategory& category = categories[row];
    auto list = VideoListViewController::create(category.feedURL, category.name, _moduleDefines);
    screen.navigationItem()->setBackBarButtonItem(
        std::make_shared<BarButtonItem>(backTitle, BarButtonItem::Style::Plain, TargetAction()));
    if (auto navigation = screen.navigationController()) {
        navigation->pushViewController(list, true);
    }
}

void ClipFrontPage::showDetails(ViewController& screen, const FrontPagePipeline& frontPage, int row,
                                bool animated) const {
    if (row < 0 || row >= static_cast<int>(_headlineItems.size())) {
        return;
    }
    const Video& headline = *_headlineItems[row];
    VideoDetailsArguments arguments = VideoDetailsArguments::withVideo(headline, timeSincePublished(headline.date),
                                                                       frontPage.itemHeader().value_or(""),
                                                                       _imageDictionary, _moduleDefines);
    if (auto navigation = screen.navigationController()) {
        navigation->pushViewController(VideoDetailsViewController::create(arguments), animated);
    }
}

void ClipFrontPage::playHeadlineClip(int row) {
    if (row < 0 || row >= static_cast<int>(_headlineItems.size())) {
        _selectionLocked = false;
        return;
    }
    _selectedRow = row;
    // The awaited id is stored before asking to play; if playProgId reports failure,
    // unlockSelection clears it along with the lock.
    _waitingForProgId = VideoScreenSupport::progIdFromText(_headlineItems[row]->progId);
    if (!VideoScreenSupport::playProgId(_headlineItems[row]->progId)) {
        unlockSelection();
    }
}

void ClipFrontPage::trackPlayedHeadline(const FrontPagePipeline& frontPage, int row) const {
    if (row < 0 || row >= static_cast<int>(_headlineItems.size())) {
        return;
    }
    const Video& headline = *_headlineItems[row];
    // With item header "Sport", progId "123" and title "Goal", the page view is
    // "/splash/Video/Sport/123 - Goal/video".
    ArticleScreenSupport::trackPageview(stringWithFormat(
        "/splash/Video/%@/%@ - %@/video", {frontPage.itemHeader().value_or(""), headline.progId, headline.title}));
}

std::string ClipFrontPage::timeSincePublished(const std::string& dateText) const {
    return AgeFormatter::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}
