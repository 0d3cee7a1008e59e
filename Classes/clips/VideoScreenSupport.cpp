/*
 * Static helpers shared by the video screens: module settings read from a bundled property list,
 * clips built from feed stories with any stored thumbnail attached, playback started from a progId
 * text, and the test of whether a screen should react to a turn.
 */
#include "Classes/clips/VideoScreenSupport.h"

#include <charconv>

#include "Classes/frontpage/ArticleItems.h"
#include "Classes/shared/StreamReceiver.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/shared/VelaPlaybackController.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

using namespace platform;

Value VideoScreenSupport::videoModuleDefines() { return moduleDefines("videoModule"); }

Value VideoScreenSupport::moduleDefines(const std::string& name) {
    return PropertyList::dictionaryWithContentsOfFile(Bundle::mainBundle()->pathForResource(name, "plist"));
}

VideoScreenSupport::Videos VideoScreenSupport::videosWithStories(const std::vector<Story>& stories,
                                                                 const std::string& imagePostfix, const Cache* cache,
                                                                 const std::string& folder, bool progIdFromGuid) {
    Videos videos;
    videos.reserve(stories.size());
    for (const Story& story : stories) {
        auto video = std::make_shared<Video>(Video::withStory(story, imagePostfix));
        if (progIdFromGuid) {
            // When progIdFromGuid is set, the story's guid replaces the progId that withStory set,
            // or an empty text when the story has no guid.
            video->progId = story.guid.value_or("");
        }
        std::string filename = video->thumbnailFileName();
        // Only a thumbnail the cache lists in this folder is read from disk; other clips are left
        // without an image.
        if (cache && !filename.empty() && cache->fileExists(filename, folder)) {
            video->image = Image::imageWithContentsOfFile(ArticleItems::storedImagePath(filename, folder));
        }
        videos.push_back(std::move(video));
    }
    return videos;
}

std::optional<int> VideoScreenSupport::progIdFromText(const std::string& text) {
    int progId = 0;
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, progId);
    // The whole text must be a non-negative decimal int. "42" gives 42, while "", " 42", "+42",
    // "4a" (parsing stops early), "-3" and a value beyond int (result_out_of_range) give none.
    if (text.empty() || error != std::errc() || last != end || progId < 0) {
        return std::nullopt;
    }
    return progId;
}

bool VideoScreenSupport::playProgId(const std::string& progIdText) {
    std::optional<int> progId = progIdFromText(progIdText);
    if (!progId) {
        VelaPlaybackController::showNoStreamAlert();
        return false;
    }
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    auto resolver = VelaStreamResolver::sharedResolver();
    // The app delegate receives the resolved stream only when it is a StreamReceiver; otherwise
    // the shared resolver keeps whatever receiver it already had.
    if (auto receiver = std::dynamic_pointer_cast<StreamReceiver>(Application::sharedApplication()->delegate())) {
        resolver->setReceiver(receiver);
    }
    resolver->resolveStreamForProgId(*progId);
    return true;
}

bool VideoScreenSupport::answersOrientationChanges(const ViewController& screen) {
    auto navigation = screen.navigationController();
    // The answer is true only when the screen is on top of its navigation stack, that stack is the
    // selected tab when there are tabs, and no movie player is presented over the screen.
    if (!navigation || navigation->topViewController().get() != &screen) {
        return false;
    }
    if (auto tabs = screen.tabBarController(); tabs && tabs->selectedViewController() != navigation) {
        return false;
    }
    return !std::dynamic_pointer_cast<MoviePlayerViewController>(screen.presentedViewController());
}
