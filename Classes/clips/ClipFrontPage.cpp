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

ClipFrontPage::ClipFrontPage(Value moduleDefines)
    : _moduleDefines(std::move(moduleDefines)),
      _imageDictionary(std::make_shared<VideoTableViewCell::ImageDictionary>()),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {}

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
    _headlineItems = VideoScreenSupport::videosWithStories(frontPage.headlines(), imagePostfix, frontPage.cache().get(),
                                                           frontPage.objectName(), true);
}

void ClipFrontPage::openCategory(ViewController& screen, const FrontPagePipeline& frontPage, int row,
                                 const std::string& backTitle) {
    const std::vector<FrontPageCategory>& categories = frontPage.categoryRows();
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

void ClipFrontPage::showDetails(ViewController& screen, const FrontPagePipeline& frontPage, int row, bool animated,
                                const std::string& imagePostfix) const {
    const Value& headlines = frontPage.headlines();
    if (row < 0 || row >= static_cast<int>(headlines.count())) {
        return;
    }
    const Value& headline = headlines[row];
    VideoDetailsArguments arguments = VideoDetailsArguments::withStory(
        headline, "guid", timeSincePublished(headline["date"].string()), imagePostfix,
        frontPage.itemHeader().value_or(""), _imageDictionary, _moduleDefines);
    if (auto navigation = screen.navigationController()) {
        navigation->pushViewController(VideoDetailsViewController::create(arguments), animated);
    }
}

void ClipFrontPage::playHeadlineClip(const FrontPagePipeline& frontPage, int row) {
    const Value& headlines = frontPage.headlines();
    if (row < 0 || row >= static_cast<int>(headlines.count())) {
        _selectionLocked = false;
        return;
    }
    _selectedRow = row;
    if (!VideoScreenSupport::playProgId(headlines[row]["guid"].string())) {
        _selectionLocked = false;
    }
}

void ClipFrontPage::trackPlayedHeadline(const FrontPagePipeline& frontPage, int row) {
    const Value& headline = frontPage.headlines()[row];
    ArticleScreenSupport::trackPageview(
        stringWithFormat("/splash/Video/%@/%@ - %@/video",
                         {frontPage.itemHeader().value_or(""), headline["guid"].string(), headline["title"].string()}));
}

std::string ClipFrontPage::timeSincePublished(const std::string& dateText) const {
    return AgeFormatter::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}
