/*
 * Builds the grouped details table for one clip and handles sharing it. The constructor takes the
 * thumbnail from the list's image dictionary when it is there; otherwise viewDidLoad fetches it
 * and reloads the table when it arrives. The table has three sections, each with one row: the clip
 * cell (a tap plays the programme id), the share buttons, and the description, which is left out
 * when the description is empty. The share actions first load the title, text, short link and
 * picture into the shared ShareViewController, then start one of its channels, all presented from
 * the weakly held parent screen.
 */
#include "Classes/clips/VideoDetailsTableViewController.h"

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/shared/SystemVersion.h"
#include "Classes/shared/VelaDeploymentHosts.h"
#include "Classes/clips/VideoScreenSupport.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TextMeasurement.h"
#include "platform/foundation/URLFetch.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TweetComposeViewController.h"
#include "screens/VelaBaseScreen.h"
#include "shareModule/ShareButton.h"
#include "shareModule/ShareViewController.h"

using namespace platform;

namespace {

// The numbers are section indexes. When there is no description, only the first two sections
// exist.
enum Section { clipSection = 0, shareSection = 1, descriptionSection = 2 };

// A 568-point-high main screen picks the taller table frame and its own background picture.
bool isTallScreen() { return Screen::mainScreen()->bounds().height() == 568; }

// The thumbnail the list already holds; none when it must be fetched.
std::shared_ptr<Image> thumbnailAtHand(const VideoDetailsArguments& arguments) {
    Log::line(stringWithFormat("Details image url %@", {arguments.imageUrl}));
    // When there is no address or no dictionary, the constructor leaves _videoImage empty, and
    // fetchThumbnailIfMissing then fetches the picture.
    if (arguments.imageUrl.empty() || !arguments.imageDictionary) {
        return nullptr;
    }
    auto found = arguments.imageDictionary->find(arguments.imageUrl);
    return found != arguments.imageDictionary->end() ? found->second : nullptr;
}

// A missing, zero or negative "requestTimeout" falls back to FetchLimits::waitSeconds. For
// example, 0 or -3 both use the fallback, and 12 is used as it is.
double requestTimeout(const Value& moduleDefines) {
    double seconds = moduleDefines["requestTimeout"].real();
    return seconds > 0 ? seconds : FetchLimits::waitSeconds;
}

// Makes a tail-truncated label at most `lines` lines high and shrinks its frame to the measured
// text height plus 5 points. The given height only limits the measurement, so empty text gives a
// frame 5 points high.
std::shared_ptr<Label> fittedLabel(const std::string& text, const Font& font, int lines, double x, double y,
                                   double width, double height) {
    auto label = std::make_shared<Label>(Rect(x, y, width, height));
    label->setFont(font);
    label->setNumberOfLines(lines);
    label->setLineBreakMode(LineBreakMode::TailTruncation);
    label->setBackgroundColor(Color::clearColor());
    label->setText(text);
    double fitted = text.empty() ? 0
                                 : TextMeasurement::sizeWithFont(text, font.measurementFont(), width, height,
                                                                 LineBreakMode::TailTruncation)
                                       .height;
    label->setFrame(Rect(x, y, width, fitted + 5));
    return label;
}

}  // namespace

// Screens are made here so that each one is owned by a shared pointer from the start.
// fetchThumbnailIfMissing and shareCell call sharedAs on it.
std::shared_ptr<VideoDetailsTableViewController> VideoDetailsTableViewController::create(
    const VideoDetailsArguments& arguments, const std::shared_ptr<ViewController>& parent) {
    return std::make_shared<VideoDetailsTableViewController>(Private{}, arguments, parent);
}

// Members start in declaration order, so _arguments already holds its copy when thumbnailAtHand
// reads it. The parent is kept as a weak_ptr, and the details screen holds this table strongly.
VideoDetailsTableViewController::VideoDetailsTableViewController(Private, const VideoDetailsArguments& arguments,
                                                                 std::weak_ptr<ViewController> parent)
    : TableViewController(TableView::Style::Grouped),
      _arguments(arguments),
      _parent(std::move(parent)),
      _videoImage(thumbnailAtHand(_arguments)),
      _shareViewController(ShareViewController::sharedShareViewController()) {}

void VideoDetailsTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // This runs before the table is configured. A picture the list already had skips the fetch,
    // and the cells read _videoImage when they are built.
    fetchThumbnailIfMissing();
    auto table = tableView();
    // The frame is fixed at 320 points wide; the height is 548 on a tall screen and 460 otherwise.
    table->setFrame(Rect(0, 0, 320, isTallScreen() ? 548 : 460));
    table->setBackgroundColor(Color::clearColor());
    auto background = std::make_shared<View>();
    background->setBackgroundColor(Color::colorWithPatternImage(
        Image::named(isTallScreen() ? "laster-video-568h.png" : "groupedTableViewBackground.png")));
    table->setBackgroundView(background);
}

// The details show at once; the picture joins them when it arrives.
void VideoDetailsTableViewController::fetchThumbnailIfMissing() {
    // Nothing is fetched when the picture is already at hand or when there is no address to fetch
    // it from.
    if (_videoImage || _arguments.imageUrl.empty()) {
        return;
    }
    // The callback is bound through bindWeak to this screen's shared pointer, which is why the
    // screen must come from create.
    URLFetch::fetch(
        URLRequest(_arguments.imageUrl, requestTimeout(_arguments.moduleDefines)),
        bindWeak(sharedAs<VideoDetailsTableViewController>(), &VideoDetailsTableViewController::thumbnailDidArrive));
}

void VideoDetailsTableViewController::thumbnailDidArrive(URLConnection::Result fetched) {
    // A failed fetch and data that decodes to no image are handled the same way: the table keeps
    // its empty thumbnail and nothing is reloaded.
    std::shared_ptr<Image> image = fetched.succeeded() ? Image::imageWithData(fetched.data) : nullptr;
    if (!image) {
        return;
    }
    _videoImage = image;
    // A view that has not loaded yet will read _videoImage when it first builds its cells, so only
    // a loaded table needs reloadData.
    if (isViewLoaded()) {
        tableView()->reloadData();
    }
}

void VideoDetailsTableViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // The page name joins the id and title. For example, id "123" and title "News" give
    // "/splash/Video/id/123 - News/details".
    ArticleScreenSupport::trackPageview(
        stringWithFormat("/splash/Video/id/%@ - %@/details", {_arguments.url, _arguments.title}));
    if (_arguments.moduleDefines["rememberActiveTab"].flag()) {
        // If the details screen is already gone, the active tab is not stored.
        if (auto parent = _parent.lock()) {
            VelaBaseScreen::storeActiveTab(*parent);
        }
    }
}

bool VideoDetailsTableViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Portrait;
}

// MARK: Table

int VideoDetailsTableViewController::numberOfSectionsInTableView(TableView&) {
    // Without a description, the table reports 2 sections, so section 2 and its header are never
    // asked for.
    return _arguments.description.empty() ? 2 : 3;
}

// Row heights are 79 points for the clip, 30 for the share buttons and 150 for the description.
double VideoDetailsTableViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    switch (indexPath.section) {
        case clipSection:
            return 79;
        case shareSection:
            return 30;
        default:
            return 150;
    }
}

double VideoDetailsTableViewController::heightForHeaderInSection(TableView& tableView, int section) {
    return section == descriptionSection ? 30 : TableViewController::heightForHeaderInSection(tableView, section);
}

// The "Description" header is built on first use and the same view is returned after that. The
// other sections have no header view.
std::shared_ptr<View> VideoDetailsTableViewController::viewForHeaderInSection(TableView&, int section) {
    if (section != descriptionSection) {
        return nullptr;
    }
    if (!_descriptionHeader) {
        _descriptionHeader = std::make_shared<View>(Rect(0, 0, 320, 30));
        auto label = std::make_shared<Label>(Rect(20, 0, 280, 30));
        label->setText(localizedString("Description"));
        label->setTextColor(Color::whiteColor());
        label->setFont(Font::systemFontOfSize(17));
        label->setBackgroundColor(Color::clearColor());
        _descriptionHeader->addSubview(label);
    }
    return _descriptionHeader;
}

std::shared_ptr<TableViewCell> VideoDetailsTableViewController::cellForRowAtIndexPath(TableView&,
                                                                                      const IndexPath& indexPath) {
    switch (indexPath.section) {
        case clipSection:
            return clipCell();
        case shareSection:
            return shareCell();
        default:
            return descriptionCell();
    }
}

// A new cell is built on every call; the identifier is passed but no cell is dequeued. Each call
// builds a fresh thumbnail view, so a reload shows a picture that has just arrived.
std::shared_ptr<TableViewCell> VideoDetailsTableViewController::clipCell() {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, cellIdentifier);
    auto thumbnail = std::make_shared<ImageView>(Rect(4, 7, 116, 65));
    thumbnail->setImage(_videoImage);
    thumbnail->setContentMode(ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    auto badge = std::make_shared<ImageView>(Image::named("icon_videoclip.png"));
    // The 26-point badge sits in the lower right of the 116×65 thumbnail: 85 + 26 = 111 across and
    // 35 + 26 = 61 down.
    badge->setFrame(Rect(85, 35, 26, 26));
    thumbnail->addSubview(badge);
    cell->contentView()->addSubview(thumbnail);

    auto when = std::make_shared<Label>(Rect(126, 4, 170, 15));
    when->setText(_arguments.when);
    when->setFont(Font::systemFontOfSize(10));
    when->setTextColor(Color::grayColor());
    when->setBackgroundColor(Color::clearColor());
    cell->contentView()->addSubview(when);
    // The title begins at y 16, under the 15-point age line that starts at y 4, and is cut to 3
    // lines within 60 points.
    cell->contentView()->addSubview(fittedLabel(_arguments.title, Font::boldSystemFontOfSize(14), 3, 126, 16, 170, 60));
    return cell;
}

std::shared_ptr<TableViewCell> VideoDetailsTableViewController::shareCell() {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, cellIdentifier);
    auto clear = std::make_shared<View>();
    clear->setBackgroundColor(Color::clearColor());
    cell->setBackgroundView(clear);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The screen is passed to each button as its ShareButtonParent, together with the action name
    // on that button.
    auto self = std::static_pointer_cast<ShareButtonParent>(sharedAs<VideoDetailsTableViewController>());
    struct Button {
        double x;
        const char* caption;
        const char* image;
        const char* selector;
    };
    // The buttons are 90 points wide at x 0, 105 and 210, which leaves 15-point gaps between them.
    const Button buttons[] = {{0, "Facebook", "btn_share_facebook.png", "ShareOnFacebook"},
                              {105, "Twitter", "btn_share_twitter.png", "ShareOnTwitter"},
                              {210, "E-mail", "btn_share_mail.png", "ShareOnMail"}};
    for (const Button& button : buttons) {
        cell->contentView()->addSubview(std::make_shared<ShareButton>(
            Rect(button.x, 0, 90, 30), localizedString(button.caption), button.image, button.selector, self));
    }
    return cell;
}

std::shared_ptr<TableViewCell> VideoDetailsTableViewController::descriptionCell() {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, cellIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The description is cut to 6 lines within 280×100 points, inside the 150-point row.
    cell->contentView()->addSubview(
        fittedLabel(_arguments.description, Font::systemFontOfSize(14), 6, 10, 5, 280, 100));
    return cell;
}

void VideoDetailsTableViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // Only the clip row plays anything; `url` holds the programme id text. Every tapped row is
    // deselected, with animation.
    if (indexPath.section == clipSection) {
        VideoScreenSupport::playProgId(_arguments.url);
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

// MARK: Sharing

std::string VideoDetailsTableViewController::shortLink() const {
    // The id is appended to "shortURL" with no separator added. For example, a prefix "P" and id
    // "123" give "P123".
    return stringWithFormat("%@%@", {_arguments.moduleDefines["shortURL"].string(), _arguments.url});
}

void VideoDetailsTableViewController::setSharingValues(const std::string& content, const std::string& shareType) {
    // pageId is the numeric programme id when `url` parses as one, and an empty Value otherwise.
    Value pageId = VideoScreenSupport::progIdFromText(_arguments.url)
                       ? Value(static_cast<std::int64_t>(*VideoScreenSupport::progIdFromText(_arguments.url)))
                       : Value();
    _shareViewController->setValuesForSharing(_arguments.title, content, shortLink(), _arguments.imageUrl, pageId,
                                              _arguments.category, shareType);
    // The sharing object presents its composers from the details screen.
    _shareViewController->setParentVC(_parent);
}

void VideoDetailsTableViewController::shareOnFacebook() {
    setSharingValues(_arguments.description, "Video");
    _shareViewController->facebook();
}

void VideoDetailsTableViewController::shareOnTwitter() {
    // From system version 5.0 on, Twitter sharing uses the system tweet composer in twitterIOS5,
    // which does not go through setSharingValues. Older versions use the sharing object.
    if (SystemVersion::isAtLeast("5.0")) {
        twitterIOS5();
        return;
    }
    setSharingValues(_arguments.description, "Video");
    _shareViewController->twitterFromVideo(_parent.lock());
}

void VideoDetailsTableViewController::shareOnMail() {
    // Mail shares the title as its text when "shareType" is "Program", and the description for any
    // other type.
    std::string shareType = _arguments.moduleDefines["shareType"].string();
    setSharingValues(shareType == "Program" ? _arguments.title : _arguments.description, shareType);
    // Presented from the tab bar, counted as the "<share type>_sent" event,
    // and the tab bar returns to the remembered tab afterwards.
    _shareViewController->setModalEmail(true);
    _shareViewController->setRecipientEmail("");
    _shareViewController->email(_parent.lock());
}

void VideoDetailsTableViewController::twitterIOS5() {
    // Without a live parent screen there is nothing to present from, so no composer is made.
    auto parent = _parent.lock();
    if (!parent) {
        return;
    }
    auto composer = std::make_shared<TweetComposeViewController>();
    // The tweet carries the thumbnail only when it has already arrived.
    if (_videoImage) {
        composer->addImage(_videoImage);
    }
    composer->addURL(
        stringWithFormat("http://%@/v/%@", {VelaDeploymentHosts::hostForRole("shortLink"), _arguments.url}));
    composer->setInitialText(_arguments.title);
    // The handler captures the presenter weakly and copies the id and title, so it keeps working
    // and dismisses correctly even if this table screen is gone.
    std::weak_ptr<ViewController> presenter = parent;
    std::string url = _arguments.url;
    std::string title = _arguments.title;
    composer->setCompletionHandler([presenter, url, title](TweetComposeViewController::Result result) {
        // The confirmation alert and the pageview are sent only for a finished tweet. Every result
        // dismisses the composer, as long as the presenter is still alive.
        if (result == TweetComposeViewController::Result::Done) {
            auto alert = std::make_shared<AlertView>("", localizedString("Video shared on Twitter"), nullptr,
                                                     localizedString("Ok"));
            alert->show();
            ArticleScreenSupport::trackPageview(
                stringWithFormat("/splash/share/twitter/%@/id/%@ - %@", {"Video", url, title}));
        }
        if (auto shown = presenter.lock()) {
            shown->dismissModalViewControllerAnimated(true);
        }
    });
    parent->presentModalViewController(composer, true);
}

// Counted under the same page name as the details view, with "/video" at the end instead of
// "/details".
void VideoDetailsTableViewController::moviePlayBackDidFinish(const Notification&) {
    ArticleScreenSupport::trackPageview(
        stringWithFormat("/splash/Video/id/%@ - %@/video", {_arguments.url, _arguments.title}));
}
