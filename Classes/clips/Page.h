#pragma once

#include <memory>
#include <string>

#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class URLConnection;
}  // namespace platform

class PageFlickerDelegate;

// One clip's page of the flicker: the picture with a black band over its
// foot holding the title, the play button and (full screen) the age and the
// counter "n/N"; a close button on the picture (full screen) or a clear play
// button over all of it (embedded); and a toggle that opens the description
// in the band, when there is one.
//
// The picture is fetched in the size of the page ("_122x90.jpg" becomes
// "_568x320.jpg" full screen, "_246x138.jpg" embedded); until it arrives a
// spinner turns, and an empty address or a failed fetch shows the
// placeholder of the page's size.
class Page : public platform::View, public platform::URLConnectionDelegate {
    struct Private {};

public:
    static constexpr int toggleButtonTag = 999;
    static constexpr int counterLabelTag = 888;
    static constexpr int descriptionLabelTag = 1;
    static constexpr const char* thumbnailSuffix = "_122x90.jpg";
    static constexpr const char* fullscreenSuffix = "_568x320.jpg";
    static constexpr const char* embeddedSuffix = "_246x138.jpg";
    static constexpr const char* fullscreenPlaceholder = "placeholder_morvik_480x306.png";
    static constexpr const char* embeddedPlaceholder = "placeholder_morvik_320x180.png";

    // `date` is the item's publication date; the page writes its age from it.
    static std::shared_ptr<Page> pageWithTitle(const std::string& title, const std::string& imageUrl,
                                               const std::string& progId, const std::string& date,
                                               const std::string& description, bool fullscreen);
    Page(Private, const std::string& title, const std::string& imageUrl, const std::string& progId,
         const std::string& date, const std::string& description, bool fullscreen);
    ~Page() override;

    void downloadImage(const std::string& address);
    void toggleDescription();
    void videoPlayIconClicked();
    void closeButtonClicked();
    void hideSpinner();

    // The address the picture is fetched from for a page of that kind.
    static std::string pictureAddress(const std::string& address, bool fullscreen);

    const std::string& getUrl() const { return _imageUrl; }
    const std::string& imageUrl() const { return _imageUrl; }
    const std::string& title() const { return _title; }
    const std::string& progId() const { return _progId; }
    const std::string& time() const { return _time; }
    const std::string& description() const { return _description; }
    bool private_fullscreen() const { return _fullscreen; }
    void set_fullscreen(bool fullscreen) { _fullscreen = fullscreen; }
    bool isShowingDescription() const { return _isShowingDescription; }
    bool isDownloading() const { return static_cast<bool>(_connection); }

    const std::shared_ptr<platform::ImageView>& imageView() const { return _imageView; }
    const std::shared_ptr<platform::View>& detailsView() const { return _detailsView; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return _timeLabel; }
    const std::shared_ptr<platform::Label>& counterLabel() const { return _counterLabel; }
    const std::shared_ptr<platform::Button>& playButton() const { return _playButton; }
    const std::shared_ptr<platform::ActivityIndicatorView>& videoSpinner() const { return _videoSpinner; }
    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return _spinner; }
    const std::shared_ptr<platform::Button>& toggleButton() const { return _toggleButton; }
    const std::shared_ptr<platform::Button>& closeButton() const { return _closeButton; }
    const std::shared_ptr<platform::Button>& largePlayButton() const { return _largePlayButton; }
    std::shared_ptr<platform::Label> descriptionLabel() const { return _descriptionLabel; }
    const platform::Data& imageData() const { return _imageData; }
    const std::shared_ptr<PageFlickerDelegate>& pfDelegate() const { return _pfDelegate; }

    // The picture download.
    void didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                            const platform::URLResponse& response) override;
    void didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                        const platform::Data& data) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

private:
    void fetchPicture(const std::string& address);
    bool fetchSmallerPicture();
    void addPicture();
    void addDetailsBand();
    void addTitleAndAge();
    void addPlayButton();
    void addCounter();
    void addPictureButtons();
    void addToggle();
    void connectActions();
    void showPlaceholder();
    void showDescription();
    void hideDescription();
    double bandWidthWhenClosed() const;

    std::string _title;
    std::string _imageUrl;
    std::string _progId;
    std::string _time;
    std::string _description;
    bool _fullscreen;
    bool _isShowingDescription = false;

    std::shared_ptr<platform::ImageView> _imageView;
    std::shared_ptr<platform::View> _detailsView;
    std::shared_ptr<platform::Label> _titleLabel;
    std::shared_ptr<platform::Label> _timeLabel;
    std::shared_ptr<platform::Label> _counterLabel;
    std::shared_ptr<platform::Button> _playButton;
    std::shared_ptr<platform::ActivityIndicatorView> _videoSpinner;
    std::shared_ptr<platform::ActivityIndicatorView> _spinner;
    std::shared_ptr<platform::Button> _toggleButton;
    std::shared_ptr<platform::Button> _closeButton;
    std::string _smallerPictureAddress;  // fetched when the page-sized picture cannot be had
    std::shared_ptr<platform::Button> _largePlayButton;
    std::shared_ptr<platform::Label> _descriptionLabel;

    platform::Data _imageData;
    bool _answerSucceeded = false;
    std::shared_ptr<platform::URLConnection> _connection;
    std::shared_ptr<PageFlickerDelegate> _pfDelegate;
};
