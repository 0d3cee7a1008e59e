/*
 * Builds the arguments for one clip's details from a Video, and the details screen that shows
 * them. create makes the screen first and then its embedded table screen, with the details screen
 * as the table's parent. The details screen then forwards view loading, appearance and the end of
 * playback to the table screen, and never rotates.
 */
#include "Classes/clips/VideoDetailsViewController.h"

#include "Classes/feeds/Video.h"
#include "Classes/clips/VideoDetailsTableViewController.h"
#include "Classes/clips/VideoScreenSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

using namespace platform;

// Fields are renamed on the way: the summary becomes the description and the programme id becomes
// `url`. The dictionary pointer is moved in, so the caller and the details share one dictionary.
VideoDetailsArguments VideoDetailsArguments::withVideo(
    const Video& video, const std::string& when, const std::string& category,
    std::shared_ptr<VideoTableViewCell::ImageDictionary> imageDictionary, const Value& moduleDefines) {
    VideoDetailsArguments arguments;
    arguments.title = video.title;
    arguments.description = video.summary;
    arguments.when = when;
    arguments.url = video.progId;
    arguments.imageUrl = video.imageURLString;
    arguments.category = category;
    arguments.imageDictionary = std::move(imageDictionary);
    arguments.moduleDefines = moduleDefines;
    return arguments;
}

std::shared_ptr<VideoDetailsViewController> VideoDetailsViewController::create(const VideoDetailsArguments& arguments) {
    auto details = std::make_shared<VideoDetailsViewController>(Private{}, arguments);
    // The table screen can only be made after the details screen exists, because it needs the
    // details screen as its parent. The parent owns the table strongly and the table holds the
    // parent weakly.
    details->_tableController = VideoDetailsTableViewController::create(arguments, details);
    return details;
}

VideoDetailsViewController::VideoDetailsViewController(Private, const VideoDetailsArguments& arguments)
    : _arguments(arguments), _defines(VideoScreenSupport::videoModuleDefines()) {
    // Only this screen's copy gets the empty dictionary. create hands the caller's arguments to
    // the table screen, where a null dictionary means the thumbnail is fetched.
    if (!_arguments.imageDictionary) {
        _arguments.imageDictionary = std::make_shared<VideoTableViewCell::ImageDictionary>();
    }
    // The screen is titled with the clip's category.
    setTitle(arguments.category);
}

void VideoDetailsViewController::loadView() {
    ViewController::loadView();
    // The table screen's view becomes a subview of this screen's view.
    if (_tableController) {
        view()->addSubview(_tableController->view());
    }
}

bool VideoDetailsViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Portrait;
}

void VideoDetailsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Without this forwarding, the embedded table screen would not see its appearance calls,
    // including the pageview it sends in viewDidAppear.
    if (_tableController) {
        _tableController->viewWillAppear(animated);
    }
}

void VideoDetailsViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (_tableController) {
        _tableController->viewDidAppear(animated);
    }
}

void VideoDetailsViewController::moviePlayBackDidFinish(const Notification& notification) {
    // The table screen counts the finished playback as a pageview.
    if (_tableController) {
        _tableController->moviePlayBackDidFinish(notification);
    }
}
