/*
 * Runs sharing of the shown item over Twitter, Facebook and e-mail from one process-wide
 * controller. A screen first hands over the values with setValuesForSharing or setValuesForEmail,
 * then builds a toolbar whose share button opens a channel chooser. The choice records the
 * presenting screen in _tempParentViewController and starts that channel's flow, whose completion
 * callbacks post, track, alert and tear down. A modal feedback e-mail can interrupt an ordinary
 * share: setModalEmail saves the share's values and screens, and endModalEmail puts them back when
 * the mail ends.
 */
#include "shareModule/ShareViewController.h"

#include "screens/VelaBaseScreen.h"
#include "helpers/GXStringAdditions.h"
#include "helpers/GXSystemVersion.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "shareModule/ActiveTabReturn.h"
#include "shareModule/ShareEmailText.h"
#include "shareModule/ShareToolbar.h"
#include "shareModule/ShareTracking.h"
#include "shareModule/SharingLogins.h"
#include "shareModule/TwitterComposerViewController.h"
#include "shareModule/TwitterComposerSheet.h"
#include "shareModule/TwitterIOS5Delegate.h"
#include "social/FBDialog.h"
#include "social/Facebook.h"
#include "social/OAuthTwitterController.h"
#include "social/TwitterEngine.h"

using namespace platform;

namespace {

// Every stored text goes through this, so a leading space or a trailing line break never reaches a
// tweet or a subject.
std::string trimmed(const std::string& text) { return GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(text); }

// Its keys supply the Facebook app id, the Twitter keys and the bar colours.
Value loadSharingPlist() {
    std::string path = Bundle::mainBundle()->pathForResource("sharing", "plist");
    return PropertyList::dictionaryWithContentsOfFile(path);
}

// The colour parts are read as 0 to 255 and scaled, while alpha is used as it stands: Red 255,
// Green 0, Blue 0, Alpha 1 give opaque red.
Color colorOf(const Value& defines, const std::string& prefix) {
    return Color(defines[prefix + "Red"].real() / 255, defines[prefix + "Green"].real() / 255,
                 defines[prefix + "Blue"].real() / 255, defines[prefix + "Alpha"].real());
}

}  // namespace

std::shared_ptr<ShareViewController> ShareViewController::sharedShareViewController() {
    // Never released: it lives as long as the process, past every screen's end.
    // Put back as made (tests), it is a fresh one.
    static auto* shared = [] {
        auto* made = new std::shared_ptr<ShareViewController>(std::make_shared<ShareViewController>());
        SharedInstances::registerReset("ShareViewController", SharedInstances::Stage::shared,
                                       [made] { *made = std::make_shared<ShareViewController>(); });
        return made;
    }();
    return *shared;
}

// The plist is loaded once here, so every later lookup in _defines reads the same dictionary.
ShareViewController::ShareViewController() : _defines(loadSharingPlist()) {}

ShareViewController::~ShareViewController() = default;

void ShareViewController::loadView() {
    auto content = std::make_shared<View>(Screen::mainScreen()->applicationFrame());
    content->setBackgroundColor(Color::whiteColor());
    setView(content);
}

void ShareViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Unlike the base screens, no tab index is stored here; only the logo and header buttons are
    // added, and only into empty slots.
    if (VelaBaseScreen::isRootOfTab(*this) && !navigationItem()->leftBarButtonItem()) {
        addLogoToNavBar();
    }
    if (!navigationItem()->rightBarButtonItem()) {
        addWeatherToNavBar();
    }
}

void ShareViewController::viewDidAppear(bool animated) { ViewController::viewDidAppear(animated); }

// MARK: - Values

void ShareViewController::setValuesForSharing(const std::string& subject, const std::string& content,
                                              const std::string& shortURL, const std::string& imagePath,
                                              const Value& pageId, const std::string& category,
                                              const std::string& shareType) {
    _values.subject = trimmed(subject);
    _values.content = trimmed(content);
    _values.shortURL = trimmed(shortURL);
    _values.imagePath = trimmed(imagePath);
    _values.pageId = pageId;
    _values.category = trimmed(category);
    _values.shareType = trimmed(shareType);
    // fromVideo only chooses the Twitter success text; twitterFromVideo sets it too, whatever the
    // type.
    _values.fromVideo = _values.shareType == "Video";
}

void ShareViewController::setValuesForEmail(const std::string& shareType, const std::string& subject,
                                            const std::string& content, const std::string& recipientEmail,
                                            const std::string& recipientName,
                                            const std::shared_ptr<ViewController>& sibling) {
    _values.shareType = trimmed(shareType);
    _values.subject = trimmed(subject);
    _values.content = trimmed(content);
    _values.recipientEmail = trimmed(recipientEmail);
    _values.recipientName = trimmed(recipientName);
    // sibling becomes the parent screen, from which a later share sheet and the mail presenter are
    // found.
    _parentVC = sibling;
    // A plain e-mail is about nothing shared before: a link, picture or id
    // left from the last share would end up in the reader's feedback.
    _values.shortURL.clear();
    _values.imagePath.clear();
    _values.pageId = Value();
    _values.category.clear();
    _values.fromVideo = _values.shareType == "Video";
}

void ShareViewController::setModalEmail(bool modalEmail) {
    if (modalEmail && !_modalEmail) {
        // Values are saved only on the switch from off to on, so setting it twice keeps the share
        // as it stood the first time.
        _interruptedShare = InterruptedShare{_values, _parentVC, _tempParentViewController};
    }
    _modalEmail = modalEmail;
}

// The feedback e-mail has ended (sent, saved, failed, cancelled, handed to
// the mail application or not shown at all): the article e-mail after it must
// be presented, tracked and closed as an ordinary share again.
void ShareViewController::endModalEmail() {
    // Cleared before the restore check, so a modal e-mail with nothing saved still ends as an
    // ordinary one.
    _modalEmail = false;
    // The composer's presenter is forgotten, so the next e-mail dismisses from its own presenter.
    _mailPresentedFrom.reset();
    if (!_interruptedShare) {
        return;
    }
    _values = _interruptedShare->values;
    _parentVC = _interruptedShare->parentVC;
    _tempParentViewController = _interruptedShare->tempParentViewController;
    _interruptedShare.reset();
}

void ShareViewController::setRecipientEmail(const std::string& recipientEmail) {
    _values.recipientEmail = trimmed(recipientEmail);
}

std::shared_ptr<Facebook> ShareViewController::theFacebook() {
    if (!_theFacebook) {
        // Made on first use and kept afterwards; the app id from the plist is read only at that
        // point.
        _theFacebook = std::make_shared<Facebook>(_defines["facebookAPID"].string(), sharedAs<ShareViewController>());
    }
    return _theFacebook;
}

// MARK: - Tracking and alerts

void ShareViewController::trackSharePageview(const std::string& channel) {
    ShareTracking::trackPageview(channel, _values);
}

void ShareViewController::showAlert(const std::string& title, const std::string& message) {
    // An empty title stays empty rather than being looked up; the message and the button are
    // always localised.
    auto alert = std::make_shared<AlertView>(title.empty() ? "" : localizedString(title), localizedString(message),
                                             nullptr, localizedString("Ok"));
    alert->show();
}

// MARK: - Toolbars

std::shared_ptr<Toolbar> ShareViewController::makeToolbar(ShareToolbar::Layout layout) {
    auto self = sharedAs<ShareViewController>();
    // All three actions go to this controller: share opens the chooser, while goBack and goForward
    // pass on to the delegate.
    ShareToolbar made = ShareToolbar::make(
        layout, colorOf(_defines, "toolbar"), TargetAction(self, &ShareViewController::share),
        TargetAction(self, &ShareViewController::goBack), TargetAction(self, &ShareViewController::goForward));
    // Only the items of the last toolbar made are kept, and updateToolbarWithCanGoBack acts on
    // those.
    _toolbar = made.toolbar;
    _shareButton = made.shareButton;
    _leftButton = made.leftButton;
    _rightButton = made.rightButton;
    _space = made.space;
    return _toolbar;
}

std::shared_ptr<Toolbar> ShareViewController::getToolbar() { return makeToolbar(ShareToolbar::Layout::SharingOnly); }

std::shared_ptr<Toolbar> ShareViewController::getToolbarWithPageNavigation() {
    return makeToolbar(ShareToolbar::Layout::PageNavigation);
}

std::shared_ptr<Toolbar> ShareViewController::getToolbarWithPageNavigationWithoutSharing() {
    return makeToolbar(ShareToolbar::Layout::PageNavigationWithoutSharing);
}

void ShareViewController::updateToolbarWithCanGoBack(bool canGoBack, bool canGoForward) {
    // Before any toolbar is made these items are empty, and the call changes nothing.
    if (_leftButton) {
        _leftButton->setEnabled(canGoBack);
    }
    if (_rightButton) {
        _rightButton->setEnabled(canGoForward);
    }
}

void ShareViewController::goBack() {
    // Without a delegate the arrows do nothing.
    if (auto owner = delegate()) {
        owner->goBack();
    }
}

void ShareViewController::goForward() {
    if (auto owner = delegate()) {
        owner->goForward();
    }
}

// MARK: - The channel chooser

void ShareViewController::share(const std::shared_ptr<Object>& sender) {
    auto sheet = std::make_shared<ActionSheet>(
        "", sharedAs<ShareViewController>(), localizedString("Cancel"), "",
        std::vector<std::string>{localizedString("Twitter"), localizedString("Facebook"), localizedString("E-mail")});
    sheet->setActionSheetStyle(ActionSheet::Style::BlackTranslucent);
    // The sheet goes into the view of the parent's grandparent when there is one, else the
    // parent's view, else the key window; with no window either, shownIn stays empty.
    std::shared_ptr<View> shownIn;
    auto parent = parentVC();
    auto holder = parent ? parent->parentViewController() : nullptr;
    auto grandparent = holder ? holder->parentViewController() : nullptr;
    if (grandparent) {
        shownIn = grandparent->view();
    } else if (parent) {
        shownIn = parent->view();
    } else if (auto window = Application::sharedApplication()->keyWindow()) {
        shownIn = window;
    }
    sheet->showInView(shownIn);
}

void ShareViewController::clickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) {
    // Cancel clears nothing: _tempParentViewController keeps the presenter from any earlier
    // choice.
    if (buttonIndex == actionSheet.cancelButtonIndex()) {
        return;
    }
    // Buttons are matched by their localised titles as built in share, not by index.
    std::string choice = actionSheet.buttonTitleAtIndex(buttonIndex);
    auto parent = parentVC();
    // The parent's own parent presents when there is one, so the modal pages cover its container.
    auto presenter = parent && parent->parentViewController() ? parent->parentViewController() : parent;
    _tempParentViewController = presenter;
    if (choice == localizedString("Twitter")) {
        startTwitterShare();
    } else if (choice == localizedString("Facebook")) {
        facebook();
    } else if (choice == localizedString("E-mail")) {
        email(presenter);
    }
}

// MARK: - Twitter

void ShareViewController::startTwitterShare() {
    // On 5.0 and later the share is handed to a delegate that is a TwitterIOS5Delegate, and the
    // sign-in flow is skipped; any other delegate leaves the choice with no effect.
    if (GXSystemVersion::systemVersionIsAtLeast("5.0")) {
        if (auto tweeter = std::dynamic_pointer_cast<TwitterIOS5Delegate>(delegate())) {
            tweeter->twitterIOS5();
        }
        return;
    }
    signInToTwitterOrCompose();
}

void ShareViewController::twitterFromVideo(const std::shared_ptr<ViewController>& presenter) {
    _tempParentViewController = presenter;
    // Forced on, so the success alert speaks of a video whatever shareType holds.
    _values.fromVideo = true;
    signInToTwitterOrCompose();
}

std::shared_ptr<TwitterEngine> ShareViewController::makeTwitterEngine() {
    auto engine = std::make_shared<TwitterEngine>(sharedAs<ShareViewController>());
    engine->setConsumerKey(_defines["twitterConsumerKey"].string());
    engine->setConsumerSecret(_defines["twitterConsumerSecret"].string());
    engine->setUsername(_twitterUserName);
    return engine;
}

void ShareViewController::signInToTwitterOrCompose() {
    _twitterUserName = SharingLogins::twitterUserName();
    _engine = makeTwitterEngine();
    // The request token is asked for before the sign-in controller is made; when that controller
    // comes back empty, the composer opens at once.
    _engine->requestRequestToken();
    auto signIn = OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(
        _engine, sharedAs<ShareViewController>());
    if (signIn) {
        if (auto presenter = tempParentViewController()) {
            // Without a presenter the sign-in is not shown, and nothing else follows.
            presenter->presentModalViewController(signIn, true);
        }
        return;
    }
    _twitterUserName = SharingLogins::twitterUserName();
    twitter(true);
}

void ShareViewController::twitter(bool animated) {
    auto presenter = tempParentViewController();
    if (!presenter) {
        // Falls back to the parent screen; with neither presenter, no composer opens.
        presenter = parentVC();
    }
    if (!presenter) {
        return;
    }
    auto self = sharedAs<ShareViewController>();
    // Cleared so the new sheet can post, and an answer to an earlier request is ignored.
    _twitterBlock = false;
    _twitterRequestId.clear();
    _twitterSheet.open(
        presenter, _values.subject, _values.shortURL, _twitterUserName, colorOf(_defines, "navbar"),
        {TargetAction(self, &ShareViewController::postTweet), TargetAction(self, &ShareViewController::cancelTweet),
         TargetAction(self, &ShareViewController::logOutOfTwitter)},
        animated);
}

void ShareViewController::postTweet() {
    // _twitterBlock stops a second tap from sending the update again; it stays set until twitter()
    // opens a new sheet.
    if (_twitterBlock || !twitterComposer()) {
        return;
    }
    _twitterBlock = true;
    std::string status = twitterComposer()->text();
    // The link goes after the reader's text, joined by one space: "Storm tonight" and link L give
    // "Storm tonight L".
    if (!_values.shortURL.empty()) {
        status += " " + _values.shortURL;
    }
    if (!_engine) {
        // An engine reset by a cancel or a finish is rebuilt with the current user name.
        _engine = makeTwitterEngine();
    }
    _twitterRequestId = _engine->sendUpdate(status);
    _twitterSheet.showPosting();
    trackSharePageview("twitter");
}

void ShareViewController::cancelTweet() {
    // Once posting has started, cancelling is refused; the result callbacks close the sheet
    // instead.
    if (_twitterBlock) {
        return;
    }
    _twitterSheet.close(true);
    _engine.reset();
}

void ShareViewController::logOutOfTwitter() {
    SharingLogins::forgetTwitterUser(_twitterUserName);
    _twitterUserName.clear();
    if (_engine) {
        _engine->clearAccessToken();
    }
    _twitterSheet.close(true);
}

void ShareViewController::finishTweet(const std::string& message) {
    // Holding this pointer keeps the controller alive while the sheet closes and the alert shows,
    // even if a reset swaps the shared one.
    auto keep = sharedAs<ShareViewController>();
    _twitterSheet.close(true);
    showAlert("", message);
    _twitterRequestId.clear();
    _engine.reset();
}

void ShareViewController::requestSucceeded(const std::string& connectionIdentifier) {
    // Answers to other requests, or arriving after the id was cleared, are ignored, so each post
    // ends only once.
    if (_twitterRequestId.empty() || connectionIdentifier != _twitterRequestId) {
        return;
    }
    finishTweet(_values.fromVideo ? "Video shared on Twitter" : "Article shared on Twitter");
}

void ShareViewController::requestFailed(const std::string& connectionIdentifier, const Error& error) {
    if (_twitterRequestId.empty() || connectionIdentifier != _twitterRequestId) {
        return;
    }
    Log::line("Twitter: the status was not posted: " + error.localizedDescription());
    finishTweet(postFailedMessage);
}

void ShareViewController::storeCachedTwitterOAuthData(const std::string& data, const std::string& username) {
    SharingLogins::storeTwitterAuthorization(data, username);
}

std::optional<std::string> ShareViewController::cachedTwitterOAuthDataForUsername(const std::string& username) {
    // The current user's name, when known, wins over the name the engine asks for.
    return SharingLogins::twitterAuthorization(!_twitterUserName.empty() ? _twitterUserName : username);
}

void ShareViewController::authenticatedWithUsername(OAuthTwitterController&, const std::string& username) {
    // The next share finds the stored authorisation and opens the composer.
    _twitterUserName = username;
}

void ShareViewController::OAuthTwitterControllerFailed(OAuthTwitterController&) {
    Log::line("Twitter: the sign-in failed");
    _engine.reset();
    showAlert("", twitterSignInFailedMessage);
}

void ShareViewController::OAuthTwitterControllerCanceled(OAuthTwitterController& controller) {
    // The sign-in is only dismissed; the engine is kept.
    controller.dismissModalViewControllerAnimated(true);
}

// MARK: - Facebook

void ShareViewController::facebook() {
    auto client = theFacebook();
    // The stored login is put back first, so a session that is still valid posts without asking
    // again.
    SharingLogins::restoreFacebookLogin(*client);
    if (client->isSessionValid()) {
        postToFacebook();
    } else {
        // The post follows in fbDidLogin once the sign-in succeeds.
        client->authorize({});
    }
}

void ShareViewController::postToFacebook() {
    Value parameters{{"app_id", _defines["facebookAPID"].string()},
                     {"link", _values.shortURL},
                     {"picture", _values.imagePath},
                     {"name", _values.subject},
                     {"description", _values.content}};
    theFacebook()->dialog("feed", parameters, sharedAs<ShareViewController>());
    // The share is tracked when the dialog opens, not when the post is confirmed.
    trackSharePageview("facebook");
}

void ShareViewController::fbDidLogin() {
    SharingLogins::storeFacebookLogin(theFacebook()->accessToken(), theFacebook()->expirationDate());
    postToFacebook();
}

void ShareViewController::fbDidNotLogin(bool cancelled) {
    // A sign-in the reader cancelled gets no alert.
    if (!cancelled) {
        showAlert("", facebookSignInFailedMessage);
    }
}

void ShareViewController::didFailWithError(FBDialog&, const Error& error) {
    if (error.domain() == FBDialog::errorDomain && error.code() == Facebook::invalidSessionErrorCode) {
        // The kept login was revoked: the session has ended, and the post
        // follows a new sign-in.
        theFacebook()->authorize({});
        return;
    }
    Log::line("Facebook: the post was not shared: " + error.localizedDescription());
    showAlert("", postFailedMessage);
}

void ShareViewController::fbDidExtendToken(const std::string& accessToken, Date expiresAt) {
    SharingLogins::storeFacebookLogin(accessToken, expiresAt);
}

void ShareViewController::fbDidLogout() { SharingLogins::forgetFacebookLogin(); }

void ShareViewController::fbSessionInvalidated() { fbDidLogout(); }

// MARK: - E-mail

std::string ShareViewController::emailBody() const { return ShareEmailText::composerBody(_values); }

std::string ShareViewController::mailtoURL() const { return ShareEmailText::mailtoURL(_values); }

std::shared_ptr<ViewController> ShareViewController::mailPresenter() {
    // A modal e-mail is presented from the application's tab bar, else from this controller when
    // it sits in a tab bar, else from the parent screen.
    if (_modalEmail) {
        if (auto tabs = ActiveTabReturn::applicationTabBarController()) {
            return tabs;
        }
        if (tabBarController()) {
            return sharedAs<ViewController>();
        }
        return parentVC();
    }
    // An ordinary share needs a parent screen and uses the presenter the chooser stored; without a
    // parent, no composer is shown.
    return parentVC() ? tempParentViewController() : nullptr;
}

void ShareViewController::email(const std::shared_ptr<ViewController>& presenter) {
    // A presenter already kept from the chooser is not overwritten by the one passed in.
    if (!tempParentViewController()) {
        _tempParentViewController = presenter;
    }
    if (!MailComposeViewController::canSendMail()) {
        // Without a mail account the mailto address goes to the mail application. The modal state
        // ends at once, since no composer will report back.
        Application::sharedApplication()->openURL(mailtoURL());
        if (_modalEmail) {
            endModalEmail();
        }
        return;
    }
    auto from = mailPresenter();
    if (!from) {
        if (_modalEmail) {
            endModalEmail();
        }
        return;
    }
    auto composer = std::make_shared<MailComposeViewController>();
    composer->setMailComposeDelegate(sharedAs<ShareViewController>());
    composer->setSubject(_values.subject);
    if (!_values.recipientEmail.empty()) {
        // The recipient is set only when there is one; otherwise the reader fills it in.
        composer->setToRecipients({_values.recipientEmail});
    }
    composer->setMessageBody(emailBody(), false);
    // The presenter is remembered weakly, so didFinishWithResult dismisses from the same screen.
    _mailPresentedFrom = from;
    from->presentModalViewController(composer, true);
}

void ShareViewController::didFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                                              const std::optional<Error>& error) {
    auto keep = sharedAs<ShareViewController>();
    std::string title;
    std::string message;
    switch (result) {
        case MailComposeResult::Sent:
            message = "Mail sent";
            // A modal e-mail with a share type counts as a sent event; every other sent mail is a
            // share page view on the email channel.
            if (_modalEmail && !_values.shareType.empty()) {
                ShareTracking::trackSentEvent(_values.shareType);
            } else {
                trackSharePageview("email");
            }
            break;
        case MailComposeResult::Saved:
            message = "Mail saved";
            break;
        case MailComposeResult::Failed:
            title = "Error";
            message = "Mail was not sent";
            break;
        case MailComposeResult::Cancelled:
            // A cancel shows no alert, since message stays empty.
            break;
    }
    if (_modalEmail) {
        // Before the composer goes: the Feedback screen, uncovered while its
        // tab still showed, would open a new feedback e-mail at once.
        ActiveTabReturn::returnToActiveTab(parentVC());
    }
    if (auto presenter = _mailPresentedFrom.lock()) {
        presenter->dismissModalViewControllerAnimated(true);
    } else {
        // When the presenter is gone, the composer dismisses itself.
        controller.dismissModalViewControllerAnimated(true);
    }
    if (_modalEmail) {
        // The modal state ends after the dismissal, so the restored share cannot change which
        // screen dismissed.
        endModalEmail();
    }
    if (!message.empty()) {
        showAlert(title, message);
    }
}
