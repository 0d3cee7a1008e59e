#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/MailComposeViewControllerDelegate.h"
#include "screens/VelaBaseViewController.h"
#include "shareModule/ActiveTabReturn.h"
#include "shareModule/ShareToolbar.h"
#include "shareModule/ShareValues.h"
#include "shareModule/ShareViewControllerDelegate.h"
#include "shareModule/SharingLogins.h"
#include "shareModule/TwitterComposerSheet.h"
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

    // What the reader hears when a social network failed.
    static constexpr const char* postFailedMessage = "An error occurred.\n Post was not sent";
    static constexpr const char* twitterSignInFailedMessage = "Twitter sign-in failed. Please try again later.";
    static constexpr const char* facebookSignInFailedMessage = "Facebook sign-in failed. Please try again later.";

    // User defaults keys.
    static constexpr const char* twitterUserNameKey = SharingLogins::twitterUserNameKey;
    static constexpr const char* twitterAuthDataSuffix = SharingLogins::twitterAuthDataSuffix;
    static constexpr const char* facebookAccessTokenKey = SharingLogins::facebookAccessTokenKey;
    static constexpr const char* facebookExpirationDateKey = SharingLogins::facebookExpirationDateKey;
    static constexpr const char* activeTabKey = ActiveTabReturn::activeTabKey;

    ShareViewController();  // use sharedShareViewController()
    ~ShareViewController() override;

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
    // A modal e-mail (the feedback e-mail) is presented from the tab bar and
    // counted as an event. What its caller sets for it lasts only while it is
    // open: once it ends, the values, recipient and screens of the share
    // before it are back, so a later share is no modal e-mail.
    void setModalEmail(bool modalEmail);
    void setParentVC(std::weak_ptr<platform::ViewController> parent) { _parentVC = std::move(parent); }
    // The screen whose toolbar this is (goBack, goForward; twitterIOS5 when it
    // is a TwitterIOS5Delegate).
    void setDelegate(std::weak_ptr<ShareViewControllerDelegate> delegate) { _delegate = std::move(delegate); }
    void setTheFacebook(std::shared_ptr<Facebook> facebook) { _theFacebook = std::move(facebook); }
    void setToolbar(std::shared_ptr<platform::Toolbar> toolbar) { _toolbar = std::move(toolbar); }

    const ShareValues& values() const { return _values; }
    const std::string& subject() const { return _values.subject; }
    const std::string& content() const { return _values.content; }
    const std::string& shortURL() const { return _values.shortURL; }
    const std::string& imagePath() const { return _values.imagePath; }
    const platform::Value& pageId() const { return _values.pageId; }
    const std::string& category() const { return _values.category; }
    const std::string& shareType() const { return _values.shareType; }
    bool fromVideo() const { return _values.fromVideo; }
    const std::string& recipientEmail() const { return _values.recipientEmail; }
    const std::string& recipientName() const { return _values.recipientName; }
    bool modalEmail() const { return _modalEmail; }
    std::shared_ptr<platform::ViewController> parentVC() const { return _parentVC.lock(); }
    std::shared_ptr<platform::ViewController> tempParentViewController() const {
        return _tempParentViewController.lock();
    }
    std::shared_ptr<ShareViewControllerDelegate> delegate() const { return _delegate.lock(); }
    // The Facebook client, made on first use with "facebookAPID".
    std::shared_ptr<Facebook> theFacebook();
    const std::shared_ptr<TwitterEngine>& engine() const { return _engine; }
    const std::string& twitterUserName() const { return _twitterUserName; }
    const std::string& twitterRequestId() const { return _twitterRequestId; }
    bool twitterBlock() const { return _twitterBlock; }
    const std::shared_ptr<TwitterComposerViewController>& twitterComposer() const { return _twitterSheet.composer(); }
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
    // The "feed" dialog ended in an error: the reader is told, or, when the
    // service no longer takes the kept login, signs in again.
    void didFailWithError(FBDialog& dialog, const platform::Error& error) override;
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
    std::shared_ptr<platform::Toolbar> makeToolbar(ShareToolbar::Layout layout);
    std::shared_ptr<TwitterEngine> makeTwitterEngine();
    std::shared_ptr<platform::ViewController> mailPresenter();
    void endModalEmail();
    void finishTweet(const std::string& message);
    static void showAlert(const std::string& title, const std::string& message);

    platform::Value _defines;
    ShareValues _values;
    std::weak_ptr<platform::ViewController> _parentVC;
    std::weak_ptr<platform::ViewController> _tempParentViewController;
    std::weak_ptr<platform::ViewController> _mailPresentedFrom;
    bool _modalEmail = false;
    // The share the modal e-mail interrupted, restored when it ends.
    struct InterruptedShare {
        ShareValues values;
        std::weak_ptr<platform::ViewController> parentVC;
        std::weak_ptr<platform::ViewController> tempParentViewController;
    };
    std::optional<InterruptedShare> _interruptedShare;
    std::weak_ptr<ShareViewControllerDelegate> _delegate;
    std::shared_ptr<Facebook> _theFacebook;

    std::shared_ptr<TwitterEngine> _engine;
    std::string _twitterUserName;
    std::string _twitterRequestId;
    bool _twitterBlock = false;
    TwitterComposerSheet _twitterSheet;

    std::shared_ptr<platform::Toolbar> _toolbar;
    std::shared_ptr<platform::BarButtonItem> _shareButton;
    std::shared_ptr<platform::BarButtonItem> _leftButton;
    std::shared_ptr<platform::BarButtonItem> _rightButton;
    std::shared_ptr<platform::BarButtonItem> _space;
};
