#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class MoviePlayerController;
class MoviePlayerViewController;
}  // namespace platform

class MoviePlayback;
class VideoLoadingOverlay;

// The Live tab's root: it plays the broadcaster's live news channel full
// screen each time the tab is shown. The channel's address comes from the
// stream resolver (programme id 82018), usually already at launch; until then
// the screen shows a spinner. When the channel ends or the reader cancels its
// loading, the tab bar goes back to the tab the reader used before (the one
// stored as "activeTab", which this screen never stores itself).
class LiveStreamRootViewController : public platform::ViewController {
public:
    static constexpr const char* pageViewPath = "/splash/Livora";

    LiveStreamRootViewController();

    const std::string& streamUrl() const { return _streamUrl; }
    void setStreamUrl(const std::string& streamUrl) { _streamUrl = streamUrl; }

    void startLive();
    void cancelVideoLoading();
    void movieLoadStateDidChange(const platform::Notification& notification);
    void moviePlayBackDidFinish(const platform::Notification& notification);

    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicator() const { return _activityIndicator; }
    const std::shared_ptr<platform::ImageView>& backgroundImageView() const { return _backgroundImageView; }
    std::shared_ptr<platform::MoviePlayerViewController> movieViewController() const;
    std::shared_ptr<platform::MoviePlayerController> controller() const;
    std::shared_ptr<VideoLoadingOverlay> playerBackgroundView() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<MoviePlayback> playback();
    void askForTheStream();
    void returnToActiveTab();
    void trackPageview();

    std::string _streamUrl;
    bool _pageviewAwaitsPlayback = false;  // the player was started and has not loaded yet
    std::shared_ptr<platform::ActivityIndicatorView> _activityIndicator;
    std::shared_ptr<platform::ImageView> _backgroundImageView;
    std::shared_ptr<MoviePlayback> _playback;
};
