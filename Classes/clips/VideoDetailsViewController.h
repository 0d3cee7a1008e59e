#pragma once

#include <memory>
#include <string>

#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "Classes/clips/VideoTableViewCell.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

class VideoDetailsTableViewController;

// What the details of one clip are made with.
struct Video;

struct VideoDetailsArguments {
    std::string title;
    std::string description;  // may be empty
    std::string when;         // the age text, already formatted by the caller
    std::string url;          // the programme id as decimal text
    std::string imageUrl;     // the thumbnail address (with the module's postfix)
    std::string category;
    std::shared_ptr<VideoTableViewCell::ImageDictionary> imageDictionary;  // shared with the caller
    platform::Value moduleDefines;

    // The details of a clip: its programme id, its picture address (with the
    // module's postfix already), `when` its age.
    static VideoDetailsArguments withVideo(const Video& video, const std::string& when, const std::string& category,
                                           std::shared_ptr<VideoTableViewCell::ImageDictionary> imageDictionary,
                                           const platform::Value& moduleDefines);
};

// The details of one clip, pushed by the video screens: it holds the values
// and shows them through the grouped table screen it embeds. It never rotates.
class VideoDetailsViewController : public platform::ViewController, public MoviePlayBackDidFinishReceiver {
public:
    struct Private {};

    static std::shared_ptr<VideoDetailsViewController> create(const VideoDetailsArguments& arguments);
    VideoDetailsViewController(Private, const VideoDetailsArguments& arguments);

    void loadView() override;
    // The embedded table screen hears the appearance too.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;
    // A clip played from these details has finished.
    void moviePlayBackDidFinish(const platform::Notification& notification) override;

    const VideoDetailsArguments& arguments() const { return _arguments; }
    const platform::Value& defines() const { return _defines; }
    const std::shared_ptr<VideoDetailsTableViewController>& tableController() const { return _tableController; }

private:
    VideoDetailsArguments _arguments;
    platform::Value _defines;
    std::shared_ptr<VideoDetailsTableViewController> _tableController;
};
