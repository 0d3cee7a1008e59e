#include "Classes/clips/VideoScreenSupport.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Classes/frontpage/ArticleItems.h"
#include "Classes/shared/StreamReceiver.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/shared/VelaPlaybackController.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

using namespace platform;

namespace {

constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 86400;

std::string ageText(std::int64_t count, const char* unit) {
    return stringWithFormat("%d %@ %@", {static_cast<long long>(count), localizedString(unit), localizedString("ago")});
}

}  // namespace

Value VideoScreenSupport::videoModuleDefines() { return moduleDefines("videoModule"); }

Value VideoScreenSupport::moduleDefines(const std::string& name) {
    return PropertyList::dictionaryWithContentsOfFile(Bundle::mainBundle()->pathForResource(name, "plist"));
}

VideoScreenSupport::Videos VideoScreenSupport::videosWithStories(const Value& stories, const std::string& imagePostfix,
                                                                 const Cache* cache, const std::string& folder,
                                                                 bool progIdFromGuid) {
    Videos videos;
    for (const Value& story : stories.arrayRef()) {
        auto video = std::make_shared<Video>(Video::withStory(story, imagePostfix));
        if (progIdFromGuid) {
            video->progId = story["guid"].string();
        }
        std::string filename = video->thumbnailFileName();
        if (cache && !filename.empty() && cache->fileExists(filename, folder)) {
            video->image = Image::imageWithContentsOfFile(ArticleItems::storedImagePath(filename, folder));
        }
        videos.push_back(std::move(video));
    }
    return videos;
}

std::string VideoScreenSupport::timeSincePublished(const std::string& dateText, const DateFormatter& input,
                                                   const DateFormatter& output) {
    std::optional<Date> published = input.dateFromString(dateText);
    if (!published) {
        return {};
    }
    Date now = Clock::now();
    double age = std::fabs(now.timeIntervalSinceDate(*published));
    double sinceMidnight = std::fabs(now.timeIntervalSinceDate(Calendar::currentCalendar().startOfDayForDate(now)));
    auto wholeSeconds = static_cast<std::int64_t>(age);
    if (age < 2 * minute) {
        return ageText(1, "minute");
    }
    if (age < hour) {
        return ageText(wholeSeconds / 60, "minutes");
    }
    if (age < 2 * hour) {
        return ageText(1, "hour");
    }
    if (age < 6 * hour) {
        return ageText(wholeSeconds / 3600, "hours");
    }
    if (age < sinceMidnight) {
        return localizedString("Today");
    }
    if (age - sinceMidnight < day) {
        return localizedString("Yesterday");
    }
    return output.stringFromDate(*published);
}

std::optional<int> VideoScreenSupport::progIdFromText(const std::string& text) {
    int progId = 0;
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, progId);
    if (text.empty() || error != std::errc() || last != end || progId < 0) {
        return std::nullopt;
    }
    return progId;
}

void VideoScreenSupport::playProgId(const std::string& progIdText) {
    std::optional<int> progId = progIdFromText(progIdText);
    if (!progId) {
        VelaPlaybackController::showNoStreamAlert();
        return;
    }
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    auto resolver = VelaStreamResolver::sharedResolver();
    if (auto receiver = std::dynamic_pointer_cast<StreamReceiver>(Application::sharedApplication()->delegate())) {
        resolver->setReceiver(receiver);
    }
    resolver->resolveStreamForProgId(*progId);
}

bool VideoScreenSupport::answersOrientationChanges(const ViewController& screen) {
    auto navigation = screen.navigationController();
    if (!navigation || navigation->topViewController().get() != &screen) {
        return false;
    }
    if (auto tabs = screen.tabBarController(); tabs && tabs->selectedViewController() != navigation) {
        return false;
    }
    return !std::dynamic_pointer_cast<MoviePlayerViewController>(screen.presentedViewController());
}
