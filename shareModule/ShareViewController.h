#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/MailComposeViewControllerDelegate.h"
#include "screens/SettingsKeys.h"
#include "screens/VelaBaseViewController.h"
#include "shareModule/ShareViewControllerDelegate.h"
#include "social/FBDialogDelegate.h"
#include "social/FBSessionDelegate.h"
#include "social/OAuthTwitterControllerDelegate.h"
#include "social/TwitterEngineDelegate.h"

namespace platform {
class BarButtonItem;
class NavigationController;
class TabBarController;
class Toolbar;
}  // namespace platform

class Facebook;
class TwitterComposerViewController;
class TwitterEngine;

// The one object through which every screen shares an article, a clip or a
// programme by e-mail, on Twitter or on Facebook; it also writes the
// reader's feedback e-mail (it is the Feedback tab's screen) and makes the
// sharing toolbars of the article and weather screens. Callers hand it the
// values first, then call a channel:
//
//   auto share = ShareViewController::sharedShareViewController();
//   share->setParentVC(articlePage);
//   share->setValuesForSharing(title, lead, shortURL, picture, 1001, "Innenriks", "Nyheter");
//   share->share(button);  // the channel chooser
//
// Twitter on systems before 5.0 goes through the Twitter client (sign-in
// screen once, its authorisation kept in the settings) and the
// application's own composer; from 5.0 on the delegate screen's twitterIOS5
// does it. Facebook goes through the client's "feed" dialog with the login
// kept in the user defaults ("FBAccessTokenKey", "FBExpirationDateKey").
//
// Lives for the whole process. Neither the sharing screen (parentVC), the
// screen that presents the dialogs nor the toolbar's delegate is owned.
class ShareViewController : public VelaBaseViewController,
                            public platform::ActionSheetDelegate,
                            public platform::MailComposeViewControllerDelegate,
                            public FBSessionDelegate,
                            public FBDialogDelegate,
                            public TwitterEngineDelegate,
                            public OAuthTwitterControllerDelegate {
public:
    static std::shared_ptr<ShareViewController> sharedShareViewController();

    // User defaults keys.
    static constexpr const char* twitterUserNameKey = "twitterUserName";
    static constexpr const char* twitterAuthDataSuffix = "_twitterAuthData";
    static constexpr const char* facebookAccessTokenKey = "FBAccessTokenKey";
    static constexpr const char* facebookExpirationDateKey = "FBExpirationDateKey";
    static constexpr const char* activeTabKey = SettingsKeys::activeTab;

    ShareViewController();  // use sharedShareViewController()
    ~ShareViewController() override;

    // Back to the state it was made in: no values, no clients, no screens (tests).
    void reset();

    // The values of the next share; texts are trimmed of white space and line breaks.
    // `pageId` is the item's number, or none.
    void setValuesForSharing(const std::string& subject, const std::string& content, const std::string& shortURL,
                             const std::string& imagePath, const platform::Value& pageId, const std::string& category,
                             const std::string& shareType);
    // A plain e-mail (the feedback e-mail): the share type, subject, content,
    // recipient address and name; `sibling` becomes the sharing screen.
    void setValuesForEmail(const std::string& shareType, const std::string& subject, const std::string& content,
                           const std::string& recipientEmail, const std::string& recipientName,
                           const std::shared_ptr<platform::ViewController>& sibling);
    void setRecipientEmail(const std::string& recipientEmail);
    void setModalEmail(bool modalEmail) { _modalEmail = modalEmail; }
    void setParentVC(std::weak_ptr<platform::ViewController> parent) { _parentVC = std::move(parent); }
    // The screen whose toolbar this is (goBack, goForward; twitterIOS5 when it
    // is a TwitterIOS5Delegate).
    void setDelegate(std::weak_ptr<ShareViewControllerDelegate> delegate) { _delegate = std::move(delegate); }
    void setTheFacebook(std::shared_ptr<Facebook> facebook) { _theFacebook = std::move(facebook); }
    void setToolbar(std::shared_ptr<platform::Toolbar> toolbar) { _toolbar = std::move(toolbar); }

    const std::string& subject() const { return _subject; }
    const std::string& content() const { return _content; }
    const std::string& shortURL() const { return _shortURL; }
    const std::string& imagePath() const { return _imagePath; }
    const platform::Value& pageId() const { return _pageId; }
    const std::string& category() const { return _category; }
    const std::string& shareType() const { return _shareType; }
    bool fromVideo() const { return _fromVideo; }
    const std::string& recipientEmail() const { return _recipientEmail; }
    const std::string& recipientName() const { return _recipientName; }
    bool modalEmail() const { return _modalEmail; }
    std::shared_ptr<platform::ViewController> parentVC() const { return _parentVC.lock(); }
    std::shared_ptr<platform::ViewController> tempParentViewController() const { return _tempParentViewController.lock(); }
    std::shared_ptr<ShareViewControllerDelegate> delegate() const { return _delegate.lock(); }
    // The Facebook client, made on first use with "facebookAPID".
    std::shared_ptr<Facebook> theFacebook();
    const std::shared_ptr<TwitterEngine>& engine() const { return _engine; }
    const std::string& twitterUserName() const { return _twitterUserName; }
    const std::string& twitterRequestId() const { return _twitterRequestId; }
    bool twitterBlock() const { return _twitterBlock; }
    const std::shared_ptr<TwitterComposerViewController>& twitterComposer() const { return _twitterComposer; }
    // The property list "sharing".
    const platform::Value& defines() const { return _defines; }

    // Channels.
    void share(const std::shared_ptr<platform::Object>& sender);
    void email(const std::shared_ptr<platform::ViewController>& presenter);
    void facebook();
    void postToFacebook();
    void twitter(bool animated);
    void twitterFromVideo(const std::shared_ptr<platform::ViewController>& presenter);

    // The composer's buttons.
    void postTweet();
    void cancelTweet();
    void logOutOfTwitter();

    // Toolbars.
    std::shared_ptr<platform::Toolbar> getToolbar();
    std::shared_ptr<platform::Toolbar> getToolbarWithPageNavigation();
    std::shared_ptr<platform::Toolbar> getToolbarWithPageNavigationWithoutSharing();
    void updateToolbarWithCanGoBack(bool canGoBack, bool canGoForward);
    const std::shared_ptr<platform::Toolbar>& toolbar() const { return _toolbar; }
    const std::shared_ptr<platform::BarButtonItem>& shareButton() const { return _shareButton; }
    const std::shared_ptr<platform::BarButtonItem>& leftButton() const { return _leftButton; }
    const std::shared_ptr<platform::BarButtonItem>& rightButton() const { return _rightButton; }
    const std::shared_ptr<platform::BarButtonItem>& space() const { return _space; }
    void goBack();
    void goForward();

    // What the e-mail says (exposed for the screens' tests).
    std::string emailBody() const;
    std::string mailtoURL() const;

    void loadView() override;
    // The Feedback tab is left as soon as its e-mail ends, so it is never
    // remembered as the tab to return to.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The channel chooser.
    void clickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    // The mail composer.
    void didFinishWithResult(platform::MailComposeViewController& controller, platform::MailComposeResult result,
                             const std::optional<platform::Error>& error) override;
    // Facebook.
    void fbDidLogin() override;
    void fbDidNotLogin(bool cancelled) override;
    void fbDidExtendToken(const std::string& accessToken, platform::Date expiresAt) override;
    void fbDidLogout() override;
    void fbSessionInvalidated() override;
    // Twitter.
    void storeCachedTwitterOAuthData(const std::string& data, const std::string& username) override;
    std::optional<std::string> cachedTwitterOAuthDataForUsername(const std::string& username) override;
    void authenticatedWithUsername(OAuthTwitterController& controller, const std::string& username) override;
    void OAuthTwitterControllerFailed(OAuthTwitterController& controller) override;
    void OAuthTwitterControllerCanceled(OAuthTwitterController& controller) override;
    void requestSucceeded(const std::string& connectionIdentifier) override;
    void requestFailed(const std::string& connectionIdentifier, const platform::Error& error) override;

private:
    void startTwitterShare();
    void signInToTwitterOrCompose();
    void trackSharePageview(const std::string& channel);
    std::shared_ptr<platform::Toolbar> makeToolbar(bool previousAndNext, bool sharing);
    std::shared_ptr<platform::ViewController> mailPresenter();
    void returnToActiveTab();
    void closeComposer(bool animated);
    void finishTweet(const std::string& message);
    static std::shared_ptr<platform::TabBarController> applicationTabBarController();
    static void showAlert(const std::string& title, const std::string& message);

    platform::Value _defines;
    std::string _subject;
    std::string _content;
    std::string _shortURL;
    std::string _imagePath;
    platform::Value _pageId;
    std::string _category;
    std::string _shareType;
    bool _fromVideo = false;
    std::string _recipientEmail;
    std::string _recipientName;
    std::weak_ptr<platform::ViewController> _parentVC;
    std::weak_ptr<platform::ViewController> _tempParentViewController;
    std::weak_ptr<platform::ViewController> _mailPresentedFrom;
    bool _modalEmail = false;
    std::weak_ptr<ShareViewControllerDelegate> _delegate;
    std::shared_ptr<Facebook> _theFacebook;

    std::shared_ptr<TwitterEngine> _engine;
    std::string _twitterUserName;
    std::string _twitterRequestId;
    bool _twitterBlock = false;
    std::shared_ptr<TwitterComposerViewController> _twitterComposer;
    std::shared_ptr<platform::NavigationController> _twitterNavigation;
    std::weak_ptr<platform::ViewController> _twitterPresentedFrom;

    std::shared_ptr<platform::Toolbar> _toolbar;
    std::shared_ptr<platform::BarButtonItem> _shareButton;
    std::shared_ptr<platform::BarButtonItem> _leftButton;
    std::shared_ptr<platform::BarButtonItem> _rightButton;
    std::shared_ptr<platform::BarButtonItem> _space;
};
