/*
 * Declares the grouped table screen that shows one clip's details inside the details screen. It is
 * made through create with VideoDetailsArguments and a parent screen that it holds weakly. It
 * answers the table's data-source and delegate calls, the share buttons' actions through
 * ShareButtonParent, and the end of playback through MoviePlayBackDidFinishReceiver. The thumbnail
 * may be fetched after the screen is built, so videoImage can be empty at first.
 */
#pragma once

#include <memory>
#include <string>

#include "Classes/clips/VideoDetailsViewController.h"
#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/TableViewController.h"
#include "shareModule/ShareButtonParent.h"

namespace platform {
class Image;
}
class ShareButton;
class ShareViewController;

// The grouped table of a clip's details: the clip (thumbnail with the play
// badge, age and title; a tap plays it), the three share buttons, and the
// description under its header when there is one. Sharing goes through the
// shared sharing object with the clip's short link ("shortURL" + id).
class VideoDetailsTableViewController : public platform::TableViewController,
                                        public ShareButtonParent,
                                        public MoviePlayBackDidFinishReceiver {
public:
    // This is the constructor tag; create is the path that gives the screen the shared ownership
    // its sharedAs calls need.
    struct Private {};

    static std::shared_ptr<VideoDetailsTableViewController> create(
        const VideoDetailsArguments& arguments, const std::shared_ptr<platform::ViewController>& parent);
    // The parent is the screen that sharing and tweet composers are presented from.
    VideoDetailsTableViewController(Private, const VideoDetailsArguments& arguments,
                                    std::weak_ptr<platform::ViewController> parent);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    void shareOnFacebook() override;
    void shareOnTwitter() override;
    void shareOnMail() override;
    void twitterIOS5();
    void moviePlayBackDidFinish(const platform::Notification& notification) override;

    std::string shortLink() const;
    const std::shared_ptr<platform::Image>& videoImage() const { return _videoImage; }
    const VideoDetailsArguments& arguments() const { return _arguments; }

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    // Every section has exactly one row.
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // Passed to every new cell; cells are not reused.
    static constexpr const char* cellIdentifier = "Cell";

private:
    void fetchThumbnailIfMissing();
    void thumbnailDidArrive(platform::URLConnection::Result fetched);
    void setSharingValues(const std::string& content, const std::string& shareType);
    std::shared_ptr<platform::TableViewCell> clipCell();
    std::shared_ptr<platform::TableViewCell> shareCell();
    std::shared_ptr<platform::TableViewCell> descriptionCell();

    VideoDetailsArguments _arguments;
    std::weak_ptr<platform::ViewController> _parent;
    // This is null until the picture is found in the dictionary or has been fetched and decoded.
    std::shared_ptr<platform::Image> _videoImage;
    // This is the shared sharing object, taken once at construction.
    std::shared_ptr<ShareViewController> _shareViewController;
    // Built on first request and then reused for every later description header.
    std::shared_ptr<platform::View> _descriptionHeader;
};
