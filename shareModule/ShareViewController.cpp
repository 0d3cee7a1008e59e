#include "shareModule/ShareViewController.h"

#include "helpers/GXPercentEscapes.h"
#include "helpers/GXStringAdditions.h"
#include "helpers/GXSystemVersion.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"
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
#include "screens/SettingsModel.h"
#include "screens/VelaBaseScreen.h"
#include "shareModule/TwitterComposerViewController.h"
#include "shareModule/TwitterIOS5Delegate.h"
#include "social/Facebook.h"
#include "social/FormEncoding.h"
#include "social/OAuthTwitterController.h"
#include "social/TwitterEngine.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

constexpr int emailLineBreaks = 10;
constexpr double toolbarHeight = 44;
constexpr int lastTabInTheBar = 3;

std::string trimmed(const std::string& text) { return GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(text); }

Value loadSharingPlist() {
    std::string path = Bundle::mainBundle()->pathForResource("sharing", "plist");
    return PropertyList::dictionaryWithContentsOfFile(path);
}

Color colorOf(const Value& defines, const std::string& prefix) {
    return Color(defines[prefix + "Red"].real() / 255, defines[prefix + "Green"].real() / 255,
                 defines[prefix + "Blue"].real() / 255, defines[prefix + "Alpha"].real());
}

std::shared_ptr<UserDefaults> defaults() { return UserDefaults::standardUserDefaults(); }

std::string leadInFor(const std::string& shareType) {
    if (shareType == "Video") {
        return "Watch video at";
    }
    if (shareType == "Program") {
        return "Watch the broadcast at";
    }
    return "Read more at";
}

std::shared_ptr<BarButtonItem> flexibleSpace() {
    return std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction());
}

}  // namespace

std::shared_ptr<ShareViewController> ShareViewController::sharedShareViewController() {
    // Never released: it lives as long as the process, past every screen's end.
    static auto* shared = new std::shared_ptr<ShareViewController>(std::make_shared<ShareViewController>());
    return *shared;
}

ShareViewController::ShareViewController() : _defines(loadSharingPlist()) {}

ShareViewController::~ShareViewController() = default;

void ShareViewController::reset() {
    _defines = loadSharingPlist();
    setValuesForSharing("", "", "", "", Value(), "", "");
    _recipientEmail.clear();
    _recipientName.clear();
    _parentVC.reset();
    _tempParentViewController.reset();
    _mailPresentedFrom.reset();
    _modalEmail = false;
    _delegate.reset();
    _theFacebook.reset();
    _engine.reset();
    _twitterUserName.clear();
    _twitterRequestId.clear();
    _twitterBlock = false;
    _twitterComposer.reset();
    _twitterNavigation.reset();
    _twitterPresentedFrom.reset();
    _toolbar.reset();
    _shareButton.reset();
    _leftButton.reset();
    _rightButton.reset();
    _space.reset();
}

void ShareViewController::loadView() {
    auto content = std::make_shared<View>(Screen::mainScreen()->applicationFrame());
    content->setBackgroundColor(Color::whiteColor());
    setView(content);
}

void ShareViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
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
    _subject = trimmed(subject);
    _content = trimmed(content);
    _shortURL = trimmed(shortURL);
    _imagePath = trimmed(imagePath);
    _pageId = pageId;
    _category = trimmed(category);
    _shareType = trimmed(shareType);
    _fromVideo = _shareType == "Video";
}

void ShareViewController::setValuesForEmail(const std::string& shareType, const std::string& subject,
                                            const std::string& content, const std::string& recipientEmail,
                                            const std::string& recipientName,
                                            const std::shared_ptr<ViewController>& sibling) {
    _shareType = trimmed(shareType);
    _subject = trimmed(subject);
    _content = trimmed(content);
    _recipientEmail = trimmed(recipientEmail);
    _recipientName = trimmed(recipientName);
    _parentVC = sibling;
    // A plain e-mail is about nothing shared before: a link, picture or id
    // left from the last share would end up in the reader's feedback.
    _shortURL.clear();
    _imagePath.clear();
    _pageId = Value();
    _category.clear();
    _fromVideo = _shareType == "Video";
}

void ShareViewController::setRecipientEmail(const std::string& recipientEmail) { _recipientEmail = trimmed(recipientEmail); }

std::shared_ptr<Facebook> ShareViewController::theFacebook() {
    if (!_theFacebook) {
        _theFacebook = std::make_shared<Facebook>(_defines["facebookAPID"].string(), sharedAs<ShareViewController>());
    }
    return _theFacebook;
}

// MARK: - Tracking and alerts

void ShareViewController::trackSharePageview(const std::string& channel) {
    std::string path = stringWithFormat("/splash/share/" + channel + "/%@/id/%@ - %@", {_shareType, _pageId, _subject});
    GANTrackerError error;
    if (!GANTracker::sharedTracker()->trackPageview(GXPercentEscapes::stringByAddingPercentEscapes(path), &error)) {
        Log::line("Feil: " + error.description());
    }
}

void ShareViewController::showAlert(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<AlertView>(title.empty() ? "" : localizedString(title), localizedString(message),
                                             nullptr, localizedString("Ok"));
    alert->show();
}

std::shared_ptr<TabBarController> ShareViewController::applicationTabBarController() {
    auto window = Application::sharedApplication()->keyWindow();
    return window ? std::dynamic_pointer_cast<TabBarController>(window->rootViewController()) : nullptr;
}

// MARK: - Toolbars

std::shared_ptr<Toolbar> ShareViewController::makeToolbar(bool previousAndNext, bool sharing) {
    double y = Screen::mainScreen()->bounds().height() >= 568 ? 460 : 372;
    _toolbar = std::make_shared<Toolbar>(Rect(0, y, 320, toolbarHeight));
    _toolbar->setBarStyle(BarStyle::Default);
    _toolbar->setTintColor(colorOf(_defines, "toolbar"));
    auto self = sharedAs<ShareViewController>();
    _space = flexibleSpace();
    _shareButton = std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Action, TargetAction(self, &ShareViewController::share));
    _leftButton = std::make_shared<BarButtonItem>(Image::named("toolbar_previous.png"), BarButtonItem::Style::Plain,
                                                  TargetAction(self, &ShareViewController::goBack));
    _rightButton = std::make_shared<BarButtonItem>(Image::named("toolbar_next.png"), BarButtonItem::Style::Plain,
                                                   TargetAction(self, &ShareViewController::goForward));
    if (!previousAndNext) {
        _toolbar->setItems({flexibleSpace(), flexibleSpace(), _shareButton, flexibleSpace(), flexibleSpace()});
    } else if (sharing) {
        _toolbar->setItems({_leftButton, _space, _shareButton, flexibleSpace(), _rightButton});
    } else {
        _toolbar->setItems({_leftButton, _space, _rightButton});
    }
    return _toolbar;
}

std::shared_ptr<Toolbar> ShareViewController::getToolbar() { return makeToolbar(false, true); }

std::shared_ptr<Toolbar> ShareViewController::getToolbarWithPageNavigation() { return makeToolbar(true, true); }

std::shared_ptr<Toolbar> ShareViewController::getToolbarWithPageNavigationWithoutSharing() {
    return makeToolbar(true, false);
}

void ShareViewController::updateToolbarWithCanGoBack(bool canGoBack, bool canGoForward) {
    if (_leftButton) {
        _leftButton->setEnabled(canGoBack);
    }
    if (_rightButton) {
        _rightButton->setEnabled(canGoForward);
    }
}

void ShareViewController::goBack() {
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
    if (buttonIndex == actionSheet.cancelButtonIndex()) {
        return;
    }
    std::string choice = actionSheet.buttonTitleAtIndex(buttonIndex);
    auto parent = parentVC();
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
    _fromVideo = true;
    signInToTwitterOrCompose();
}

void ShareViewController::signInToTwitterOrCompose() {
    _twitterUserName = SettingsModel::getSettingsValueForKey(twitterUserNameKey).string();
    _engine = std::make_shared<TwitterEngine>(sharedAs<ShareViewController>());
    _engine->setConsumerKey(_defines["twitterConsumerKey"].string());
    _engine->setConsumerSecret(_defines["twitterConsumerSecret"].string());
    _engine->setUsername(_twitterUserName);
    _engine->requestRequestToken();
    auto signIn = OAuthTwitterController::controllerToEnterCredentialsWithTwitterEngine(_engine, sharedAs<ShareViewController>());
    if (signIn) {
        if (auto presenter = tempParentViewController()) {
            presenter->presentModalViewController(signIn, true);
        }
        return;
    }
    _twitterUserName = SettingsModel::getSettingsValueForKey(twitterUserNameKey).string();
    twitter(true);
}

void ShareViewController::twitter(bool animated) {
    auto presenter = tempParentViewController();
    if (!presenter) {
        presenter = parentVC();
    }
    if (!presenter) {
        return;
    }
    auto self = sharedAs<ShareViewController>();
    _twitterBlock = false;
    _twitterRequestId.clear();
    _twitterComposer = std::make_shared<TwitterComposerViewController>(
        _subject, TwitterComposerViewController::characterCount(_shortURL), _twitterUserName,
        TargetAction(self, &ShareViewController::postTweet), TargetAction(self, &ShareViewController::cancelTweet),
        TargetAction(self, &ShareViewController::logOutOfTwitter));
    _twitterNavigation = std::make_shared<NavigationController>(_twitterComposer);
    _twitterNavigation->navigationBar()->setTintColor(colorOf(_defines, "navbar"));
    _twitterPresentedFrom = presenter;
    presenter->presentModalViewController(_twitterNavigation, animated);
}

void ShareViewController::closeComposer(bool animated) {
    auto presenter = _twitterPresentedFrom.lock();
    if (presenter && _twitterNavigation && presenter->presentedViewController() == _twitterNavigation) {
        presenter->dismissModalViewControllerAnimated(animated);
    }
}

void ShareViewController::postTweet() {
    if (_twitterBlock || !_twitterComposer) {
        return;
    }
    _twitterBlock = true;
    std::string status = _twitterComposer->text();
    if (!_shortURL.empty()) {
        status += " " + _shortURL;
    }
    if (!_engine) {
        _engine = std::make_shared<TwitterEngine>(sharedAs<ShareViewController>());
        _engine->setConsumerKey(_defines["twitterConsumerKey"].string());
        _engine->setConsumerSecret(_defines["twitterConsumerSecret"].string());
        _engine->setUsername(_twitterUserName);
    }
    _twitterRequestId = _engine->sendUpdate(status);
    closeComposer(false);
    _twitterComposer->showPostingToolbar();
    trackSharePageview("twitter");
    if (auto presenter = _twitterPresentedFrom.lock()) {
        presenter->presentModalViewController(_twitterNavigation, false);
    }
}

void ShareViewController::cancelTweet() {
    if (_twitterBlock) {
        return;
    }
    closeComposer(true);
    _engine.reset();
}

void ShareViewController::logOutOfTwitter() {
    SettingsModel::resetSettingsValueForKey(twitterUserNameKey);
    if (!_twitterUserName.empty()) {
        SettingsModel::resetSettingsValueForKey(_twitterUserName + twitterAuthDataSuffix);
    }
    _twitterUserName.clear();
    if (_engine) {
        _engine->clearAccessToken();
    }
    closeComposer(true);
}

void ShareViewController::finishTweet(const std::string& message) {
    auto keep = sharedAs<ShareViewController>();
    closeComposer(true);
    showAlert("", message);
    _twitterRequestId.clear();
    _engine.reset();
}

void ShareViewController::requestSucceeded(const std::string& connectionIdentifier) {
    if (_twitterRequestId.empty() || connectionIdentifier != _twitterRequestId) {
        return;
    }
    finishTweet(_fromVideo ? "Video shared on Twitter" : "Article shared on Twitter");
}

void ShareViewController::requestFailed(const std::string& connectionIdentifier, const Error& error) {
    if (_twitterRequestId.empty() || connectionIdentifier != _twitterRequestId) {
        return;
    }
    Log::line("Twitter: the status was not posted: " + error.localizedDescription());
    finishTweet("An error occurred.\n Post was not sent");
}

void ShareViewController::storeCachedTwitterOAuthData(const std::string& data, const std::string& username) {
    SettingsModel::setSettingsValueForKey(twitterUserNameKey, username);
    SettingsModel::setSettingsValueForKey(username + twitterAuthDataSuffix, data);
}

std::optional<std::string> ShareViewController::cachedTwitterOAuthDataForUsername(const std::string& username) {
    std::string name = !_twitterUserName.empty() ? _twitterUserName : username;
    if (name.empty()) {
        return std::nullopt;
    }
    Value data = SettingsModel::getSettingsValueForKey(name + twitterAuthDataSuffix);
    if (!data.isString() || data.stringRef().empty()) {
        return std::nullopt;
    }
    return data.stringRef();
}

void ShareViewController::authenticatedWithUsername(OAuthTwitterController&, const std::string& username) {
    // The next share finds the stored authorisation and opens the composer.
    _twitterUserName = username;
}

void ShareViewController::OAuthTwitterControllerFailed(OAuthTwitterController&) {
    Log::line("Twitter: the sign-in failed");
}

void ShareViewController::OAuthTwitterControllerCanceled(OAuthTwitterController& controller) {
    controller.dismissModalViewControllerAnimated(true);
}

// MARK: - Facebook

void ShareViewController::facebook() {
    auto client = theFacebook();
    Value token = defaults()->objectForKey(facebookAccessTokenKey);
    Value expiry = defaults()->objectForKey(facebookExpirationDateKey);
    if (token.isString() && expiry.isDate()) {
        client->setAccessToken(token.stringRef());
        client->setExpirationDate(expiry.date());
    }
    if (client->isSessionValid()) {
        postToFacebook();
    } else {
        client->authorize({});
    }
}

void ShareViewController::postToFacebook() {
    Value parameters{{"app_id", _defines["facebookAPID"].string()},
                     {"link", _shortURL},
                     {"picture", _imagePath},
                     {"name", _subject},
                     {"description", _content}};
    theFacebook()->dialog("feed", parameters, sharedAs<ShareViewController>());
    trackSharePageview("facebook");
}

void ShareViewController::fbDidLogin() {
    auto store = defaults();
    store->setString(theFacebook()->accessToken(), facebookAccessTokenKey);
    store->setDate(theFacebook()->expirationDate(), facebookExpirationDateKey);
    store->synchronize();
    postToFacebook();
}

void ShareViewController::fbDidNotLogin(bool cancelled) {}

void ShareViewController::fbDidExtendToken(const std::string& accessToken, Date expiresAt) {
    auto store = defaults();
    store->setString(accessToken, facebookAccessTokenKey);
    store->setDate(expiresAt, facebookExpirationDateKey);
    store->synchronize();
}

void ShareViewController::fbDidLogout() {
    auto store = defaults();
    store->removeObjectForKey(facebookAccessTokenKey);
    store->removeObjectForKey(facebookExpirationDateKey);
    store->synchronize();
}

void ShareViewController::fbSessionInvalidated() { fbDidLogout(); }

// MARK: - E-mail

std::string ShareViewController::emailBody() const {
    if (!_shortURL.empty()) {
        return _content + stringWithFormat("\n\n%@ %@\n\n%@", {localizedString(leadInFor(_shareType)), _shortURL,
                                                               localizedString("Shared via")});
    }
    return std::string(emailLineBreaks, '\n') + _content;
}

std::string ShareViewController::mailtoURL() const {
    std::string body = _shortURL.empty()
                           ? _content + std::string(emailLineBreaks, '\n')
                           : _content + stringWithFormat("\n\n%@ %@\n\n%@", {localizedString("Read more at"), _shortURL,
                                                                             localizedString("Shared via")});
    // Each part escaped on its own, so that "&" or "?" in a subject stays text.
    std::string recipient = FormEncoding::percentEncode(_recipientEmail);
    for (std::size_t at; (at = recipient.find("%40")) != std::string::npos;) {
        recipient.replace(at, 3, "@");
    }
    return "mailto:" + recipient + "?subject=" + FormEncoding::percentEncode(_subject) +
           "&body=" + FormEncoding::percentEncode(body);
}

std::shared_ptr<ViewController> ShareViewController::mailPresenter() {
    if (_modalEmail) {
        if (auto tabs = applicationTabBarController()) {
            return tabs;
        }
        if (tabBarController()) {
            return sharedAs<ViewController>();
        }
        return parentVC();
    }
    return parentVC() ? tempParentViewController() : nullptr;
}

void ShareViewController::email(const std::shared_ptr<ViewController>& presenter) {
    if (!tempParentViewController()) {
        _tempParentViewController = presenter;
    }
    if (!MailComposeViewController::canSendMail()) {
        Application::sharedApplication()->openURL(mailtoURL());
        return;
    }
    auto from = mailPresenter();
    if (!from) {
        return;
    }
    auto composer = std::make_shared<MailComposeViewController>();
    composer->setMailComposeDelegate(sharedAs<ShareViewController>());
    composer->setSubject(_subject);
    if (!_recipientEmail.empty()) {
        composer->setToRecipients({_recipientEmail});
    }
    composer->setMessageBody(emailBody(), false);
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
            if (_modalEmail && !_shareType.empty()) {
                GANTrackerError trackingError;
                if (!GANTracker::sharedTracker()->trackEvent(
                        GXPercentEscapes::stringByAddingPercentEscapes(_shareType) + "_sent", "", "", -1,
                        &trackingError)) {
                    Log::line("Feil: " + trackingError.description());
                }
            } else {
                trackSharePageview("email");
            }
            break;
        case MailComposeResult::Saved: message = "Mail saved"; break;
        case MailComposeResult::Failed:
            title = "Error";
            message = "Mail was not sent";
            break;
        case MailComposeResult::Cancelled: break;
    }
    if (_modalEmail) {
        // Before the composer goes: the Feedback screen, uncovered while its
        // tab still showed, would open a new feedback e-mail at once.
        returnToActiveTab();
    }
    if (auto presenter = _mailPresentedFrom.lock()) {
        presenter->dismissModalViewControllerAnimated(true);
    } else {
        controller.dismissModalViewControllerAnimated(true);
    }
    if (!message.empty()) {
        showAlert(title, message);
    }
}

void ShareViewController::returnToActiveTab() {
    auto tabs = applicationTabBarController();
    if (!tabs) {
        return;
    }
    auto index = defaults()->integerForKey(activeTabKey);
    auto count = static_cast<std::int64_t>(tabs->viewControllers().size());
    if (index < 0 || index >= count) {
        return;
    }
    if (tabs->selectedIndex() > lastTabInTheBar) {
        tabs->moreNavigationController()->popToRootViewControllerAnimated(false);
    }
    tabs->setSelectedIndex(static_cast<int>(index));
    if (!tabs->selectedViewController()) {
        if (auto parentTabs = std::dynamic_pointer_cast<TabBarController>(parentVC())) {
            parentTabs->setSelectedViewController(parentTabs->viewControllers()[static_cast<std::size_t>(index)]);
        }
    }
}
