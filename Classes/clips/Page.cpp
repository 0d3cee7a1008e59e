/*
 * Builds one flicker page: a picture filling the application frame, a dark band over its foot with
 * title, age, play button and counter, and an optional description toggle, all laid out in a
 * full-screen or an embedded size. The picture is fetched over a URLConnection with the page as
 * its delegate. A failed or undecodable answer falls back once to the embedded-size picture, then
 * to a placeholder. Play and close taps go to the page's own PageFlickerDelegate, and the play
 * wait ends when hideSpinnerNotification arrives from that delegate.
 */
#include "Classes/clips/Page.h"

#include "Classes/clips/PageFlickerDelegate.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextMeasurement.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

using namespace platform;

namespace {

constexpr double bandHeight = 75;
constexpr double descriptionFadeIn = 1;
constexpr double bandAnimation = 0.4;

// Search resumes after the inserted text, so a replacement that contains from is not replaced
// again: replacing "a" by "aa" in "ab" gives "aab" and stops.
std::string replacingAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::shared_ptr<Label> whiteLabel(const Rect& frame, const Font& font) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    return label;
}

// The label's height fitted to its text, measured within its frame.
void fitHeight(Label& label, double measuringWidth, double measuringHeight) {
    // Only the height changes, set to the measured height plus 5: a title measured at 34 gets a
    // frame 39 high.
    auto layout = TextMeasurement::sizeWithFont(label.text(), label.font().measurementFont(), measuringWidth,
                                                measuringHeight, LineBreakMode::WordWrap, label.numberOfLines());
    Rect frame = label.frame();
    label.setFrame(Rect(frame.x(), frame.y(), frame.width(), layout.height + 5));
}

std::shared_ptr<Button> pictureButton(const Rect& frame, const std::string& imageName) {
    auto button = std::make_shared<Button>(Button::Type::Custom);
    button->setFrame(frame);
    button->setImage(Image::named(imageName), ControlState::Normal);
    return button;
}

std::shared_ptr<ActivityIndicatorView> whiteSpinner(const Rect& frame) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    spinner->setFrame(frame);
    return spinner;
}

}  // namespace

std::shared_ptr<Page> Page::pageWithTitle(const std::string& title, const std::string& imageUrl,
                                          const std::string& progId, const std::string& date,
                                          const std::string& description, bool fullscreen) {
    // Actions are connected here, after construction, because connectActions hands out a shared
    // reference to the page.
    auto page = std::make_shared<Page>(Private{}, title, imageUrl, progId, date, description, fullscreen);
    page->connectActions();
    // Only an empty address is handled here, by showing the placeholder at once; any other address
    // is not fetched here.
    if (imageUrl.empty()) {
        page->downloadImage(imageUrl);  // the placeholder, at once
    }
    return page;
}

Page::Page(Private, const std::string& title, const std::string& imageUrl, const std::string& progId,
           const std::string& date, const std::string& description, bool fullscreen)
    : View(Screen::mainScreen()->applicationFrame()),
      _title(title),
      _imageUrl(imageUrl),
      _progId(progId),
      _description(description),
      _fullscreen(fullscreen),
      _pfDelegate(std::make_shared<PageFlickerDelegate>()) {
    // The age text comes from the page's own delegate, the same object whose notification later
    // ends the play wait.
    _time = _pfDelegate->timeSincePublished(date);
    addPicture();
    addDetailsBand();
    addTitleAndAge();
    addPlayButton();
    addCounter();
    addPictureButtons();
    addToggle();
}

Page::~Page() {
    if (_connection) {
        _connection->cancel();
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

void Page::addPicture() {
    Rect application = Screen::mainScreen()->applicationFrame();
    _imageView = std::make_shared<ImageView>(Rect(0, 0, application.width(), application.height()));
    // Aspect fit keeps the whole picture visible, and interaction is enabled so the buttons added
    // to the image view receive taps.
    _imageView->setContentMode(ContentMode::ScaleAspectFit);
    _imageView->setUserInteractionEnabled(true);
    addSubview(_imageView);
}

void Page::addDetailsBand() {
    double w = _imageView->frame().width();
    double h = _imageView->frame().height();
    _detailsView = std::make_shared<View>(Rect(0, h - bandHeight, w, bandHeight));
    _detailsView->setBackgroundColor(Color::colorWithWhite(0, 0.7));
    addSubview(_detailsView);

    // The picture spinner runs from the start; it stops when the placeholder is shown and is
    // removed once a picture arrives.
    _spinner = whiteSpinner(_fullscreen ? Rect(w / 2, h / 2 - 30, 30, 30) : Rect(145, 75, 30, 30));
    addSubview(_spinner);
    _spinner->startAnimating();
}

void Page::addTitleAndAge() {
    Rect titleFrame = _fullscreen ? Rect(30, 20, 300, 40) : Rect(10, 10, 220, 30);
    _titleLabel = whiteLabel(titleFrame, Font::boldSystemFontOfSize(_fullscreen ? 18 : 14));
    _titleLabel->setNumberOfLines(2);
    _titleLabel->setTextAlignment(TextAlignment::Left);
    _titleLabel->setText(_title);
    fitHeight(*_titleLabel, titleFrame.width(), titleFrame.height());
    _detailsView->addSubview(_titleLabel);

    if (_fullscreen) {
        _timeLabel = whiteLabel(Rect(30, 2, 120, 20), Font::boldSystemFontOfSize(13));
        _timeLabel->setText(_time);
        _detailsView->addSubview(_timeLabel);
    }
}

void Page::addPlayButton() {
    Rect frame = _fullscreen ? Rect(410, 10, 44, 44) : Rect(275, 10, 25, 25);
    _playButton = pictureButton(frame, _fullscreen ? "playIconLarge.png" : "icon_videoclip.png");
    _detailsView->addSubview(_playButton);
    // The play spinner shares the play button's frame, so a tap swaps the icon for the spinner in
    // the same place.
    _videoSpinner = whiteSpinner(frame);
    _detailsView->addSubview(_videoSpinner);
}

void Page::addCounter() {
    if (!_fullscreen) {
        return;
    }
    _counterLabel = whiteLabel(Rect(407, 55, 50, 20), Font::boldSystemFontOfSize(13));
    _counterLabel->setTag(counterLabelTag);
    _counterLabel->setTextAlignment(TextAlignment::Center);
    _detailsView->addSubview(_counterLabel);
}

void Page::addPictureButtons() {
    if (_fullscreen) {
        // Full-screen pages get a close button; embedded pages instead get a clear button over the
        // top 320 by 180 points, so a tap on the picture plays the clip like the play icon.
        _closeButton = pictureButton(Rect(438, 10, 30, 30), "icon_close.png");
        _imageView->addSubview(_closeButton);
    } else {
        _largePlayButton = std::make_shared<Button>(Button::Type::Custom);
        _largePlayButton->setFrame(Rect(0, 0, 320, 180));
        _largePlayButton->setBackgroundColor(Color::clearColor());
        _imageView->addSubview(_largePlayButton);
    }
}

void Page::addToggle() {
    // Without a description there is no toggle, which is why the show and hide steps check for it.
    if (_description.empty()) {
        return;
    }
    _toggleButton = pictureButton(Rect(25, 195, 80, 30), "toggleOn.png");
    _toggleButton->setTag(toggleButtonTag);
    addSubview(_toggleButton);
}

void Page::connectActions() {
    auto self = sharedAs<Page>();
    _playButton->addTarget(TargetAction(self, &Page::videoPlayIconClicked), ControlEvents::TouchUpInside);
    if (_largePlayButton) {
        _largePlayButton->addTarget(TargetAction(self, &Page::videoPlayIconClicked), ControlEvents::TouchUpInside);
    }
    if (_closeButton) {
        _closeButton->addTarget(TargetAction(self, &Page::closeButtonClicked), ControlEvents::TouchUpInside);
    }
    if (_toggleButton) {
        _toggleButton->addTarget(TargetAction(self, &Page::toggleDescription), ControlEvents::TouchUpInside);
    }
    // Only this page's own delegate ends this page's wait.
    std::weak_ptr<Page> weak = self;
    // The observer holds the page weakly, so a notification arriving after the page is gone does
    // nothing; the destructor removes the observer as well.
    NotificationCenter::defaultCenter().addObserver(
        self, PageFlickerDelegate::hideSpinnerNotification,
        [weak](const Notification&) {
            if (auto page = weak.lock()) {
                page->hideSpinner();
            }
        },
        _pfDelegate);
}

// A full-screen page takes the large picture whichever size the feed named.
std::string Page::pictureAddress(const std::string& address, bool fullscreen) {
    // Embedded pages swap the thumbnail suffix for the embedded one; full-screen pages swap both
    // the thumbnail and the embedded suffix for the full-screen one.
    if (!fullscreen) {
        return replacingAll(address, thumbnailSuffix, embeddedSuffix);
    }
    return replacingAll(replacingAll(address, thumbnailSuffix, fullscreenSuffix), embeddedSuffix, fullscreenSuffix);
}

void Page::downloadImage(const std::string& address) {
    if (address.empty()) {
        showPlaceholder();
        return;
    }
    // A fetch already under way is left alone, so a second call neither restarts nor doubles it.
    if (_connection) {
        return;  // the picture is on its way
    }
    // A clip without a large picture still shows its smaller one, stretched.
    std::string smaller = pictureAddress(address, false);
    std::string fitting = pictureAddress(address, _fullscreen);
    // For an embedded page both addresses match and no fallback is kept; a full-screen page keeps
    // the embedded address to try if the large one fails.
    _smallerPictureAddress = smaller != fitting ? smaller : std::string();
    fetchPicture(fitting);
}

void Page::fetchPicture(const std::string& address) {
    _imageData.clear();
    _answerSucceeded = false;
    _connection = URLConnection::connectionWithRequest(URLRequest(address), sharedAs<Page>());
}

bool Page::fetchSmallerPicture() {
    if (_smallerPictureAddress.empty()) {
        return false;
    }
    // The address is taken out before fetching, so the fallback is tried at most once; it is
    // cleared explicitly, since a moved-from string need not be empty.
    std::string address = std::move(_smallerPictureAddress);
    _smallerPictureAddress.clear();
    fetchPicture(address);
    return true;
}

void Page::showPlaceholder() {
    _imageView->setImage(Image::named(_fullscreen ? fullscreenPlaceholder : embeddedPlaceholder));
    _spinner->stopAnimating();
}

void Page::didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) {
    _imageData.clear();
    // A new response starts the body over and records whether the answer succeeded.
    _answerSucceeded = response.succeeded();
}

void Page::didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) {
    _imageData.insert(_imageData.end(), data.begin(), data.end());
}

void Page::didFinishLoading(const std::shared_ptr<URLConnection>& connection) {
    // keep holds the page until the method returns. The connection is dropped before anything else
    // so that a new download can start, because downloadImage refuses while a connection is held.
    auto keep = sharedAs<Page>();
    _connection.reset();
    // Data from an unsuccessful answer is discarded even if it would decode.
    auto picture = _answerSucceeded ? Image::imageWithData(_imageData) : nullptr;
    _imageData.clear();
    if (!picture) {
        if (!fetchSmallerPicture()) {
            showPlaceholder();
        }
        return;
    }
    picture->setName(connection->originalRequest().URL());
    _imageView->setImage(picture);
    _spinner->stopAnimating();
    _spinner->removeFromSuperview();
}

void Page::didFailWithError(const std::shared_ptr<URLConnection>&, const URLError&) {
    auto keep = sharedAs<Page>();
    _connection.reset();
    _imageData.clear();
    // A failed request follows the same fallback as an undecodable answer: the smaller picture
    // once, then the placeholder.
    if (!fetchSmallerPicture()) {
        showPlaceholder();
    }
}

void Page::videoPlayIconClicked() {
    auto keep = sharedAs<Page>();
    // The play icon stays hidden behind the spinner until hideSpinner runs on the delegate's
    // notification.
    _playButton->setHidden(true);
    _videoSpinner->startAnimating();
    _pfDelegate->videoPlayIconClicked(_progId);
}

void Page::hideSpinner() {
    _playButton->setHidden(false);
    _videoSpinner->stopAnimating();
}

// The screen that presents the flicker this page belongs to takes it away,
// whichever tab the reader has turned to behind it meanwhile.
void Page::closeButtonClicked() {
    auto keep = sharedAs<Page>();
    // The presenting screen is the one whose loaded presented view contains this page; if none is
    // found, the delegate handles the close instead.
    for (const auto& screen : ViewController::allViewControllers()) {
        auto presented = screen->presentedViewController();
        if (presented && presented->isViewLoaded() && isDescendantOfView(presented->view().get())) {
            screen->dismissModalViewControllerAnimated(true);
            return;
        }
    }
    _pfDelegate->closeButtonClicked();
}

// Screens 568 points or more on the long side give a band 568 wide, and others give 480; for
// example, bounds height 480 gives 480.
double Page::bandWidthWhenClosed() const { return Screen::mainScreen()->bounds().height() >= 568 ? 568 : 480; }

void Page::toggleDescription() {
    _isShowingDescription = !_isShowingDescription;
    if (_isShowingDescription) {
        showDescription();
    } else {
        hideDescription();
    }
}

void Page::showDescription() {
    double w = _imageView->frame().width();
    View::animateWithDuration(bandAnimation, [&] {
        // The band grows to 160 points high from y 140, so it ends at 300 just as the closed band
        // does at 225 plus 75, and the toggle moves up with it.
        _detailsView->setFrame(Rect(0, 140, w, 160));
        if (_toggleButton) {
            _toggleButton->setFrame(Rect(25, 110, 80, 30));
            _toggleButton->setImage(Image::named("toggleOff.png"), ControlState::Normal);
        }
    });
    // The description label is made once, starts at alpha 0 and is reused on later opens, with up
    // to five lines in 340 by 80 points.
    if (!_descriptionLabel) {
        _descriptionLabel = whiteLabel(Rect(30, 70, 340, 80), Font::boldSystemFontOfSize(13));
        _descriptionLabel->setTag(descriptionLabelTag);
        _descriptionLabel->setNumberOfLines(5);
        _descriptionLabel->setAlpha(0);
        _descriptionLabel->setText(_description);
        fitHeight(*_descriptionLabel, 340, 80);
        _detailsView->addSubview(_descriptionLabel);
    }
    // The label fades in over a second, longer than the band's 0.4-second move.
    View::animateWithDuration(descriptionFadeIn, [&] { _descriptionLabel->setAlpha(1); });
}

void Page::hideDescription() {
    // The closed band takes its width from the screen size, not from the picture's width used
    // while it is open.
    double w = bandWidthWhenClosed();
    if (_toggleButton) {
        _toggleButton->setTitle("Skjul", ControlState::Normal);
    }
    View::animateWithDuration(bandAnimation, [&] {
        _detailsView->setFrame(Rect(0, 225, w, bandHeight));
        if (_toggleButton) {
            _toggleButton->setFrame(Rect(25, 195, 80, 30));
            _toggleButton->setImage(Image::named("toggleOn.png"), ControlState::Normal);
        }
    });
    if (_descriptionLabel) {
        // The label stays in the band, only faded out, so the next show just fades it back in.
        View::animateWithDuration(bandAnimation, [&] { _descriptionLabel->setAlpha(0); });
    }
}
