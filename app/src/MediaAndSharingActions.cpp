/*
 * Carries out what a reader does with players, action sheets, composers and sign-in pages by
 * finding the target on screen and acting on it directly or through Interaction. Each action looks
 * in a fixed order: the key window's top screen, the app delegate's players, views found by
 * ViewFinder, and the presented alerts. It answers with a message when none fits. The helpers
 * below hold the lookups several actions share, and no state is kept between calls.
 */
#include "app/src/MediaAndSharingActions.h"

#include "Classes/shared/VideoLoadingOverlay.h"
#include "Classes/shell/velaMorvikAppDelegate.h"
#include "Classes/live/LiveStreamRootViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/MoviePlayerController.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TweetComposeViewController.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shareModule/TwitterComposerViewController.h"
#include "social/FBDialog.h"
#include "social/OAuthTwitterController.h"

using namespace platform;

namespace {

// With no key window this gives nullptr, which the dynamic casts below turn into "not this kind of
// screen".
std::shared_ptr<ViewController> topScreen() {
    auto window = Interaction::keyWindow();
    return window ? window->topViewController() : nullptr;
}

// The player playing now: the full-screen one on top, else a plain player.
std::shared_ptr<MoviePlayerController> playerOnScreen() {
    // The full-screen player is checked first, so it wins over any player the delegate holds.
    if (auto screen = std::dynamic_pointer_cast<MoviePlayerViewController>(topScreen())) {
        return screen->moviePlayer();
    }
    // When the delegate is not velaMorvikAppDelegate, there is no plain player to fall back on.
    auto app = std::dynamic_pointer_cast<velaMorvikAppDelegate>(Application::sharedApplication()->delegate());
    if (!app) {
        return nullptr;
    }
    // The delegate's own controller comes first; view3's controller is used only when that is
    // empty and view3 exists.
    if (auto plain = app->controller()) {
        return plain;
    }
    return app->view3() ? app->view3()->controller() : nullptr;
}

std::shared_ptr<TwitterComposerViewController> twitterComposerOnScreen() {
    auto navigation = std::dynamic_pointer_cast<NavigationController>(topScreen());
    if (!navigation || navigation->viewControllers().empty()) {
        return nullptr;
    }
    // Only the navigation stack's first screen is checked, so the composer is still found while
    // screens pushed over it are showing.
    return std::dynamic_pointer_cast<TwitterComposerViewController>(navigation->viewControllers().front());
}

std::shared_ptr<FBDialog> facebookDialogOnScreen() {
    auto dialogs = ViewFinder::viewsOfClass<FBDialog>();
    return dialogs.empty() ? nullptr : dialogs.back();
}

}  // namespace

MediaAndSharingActions::Failure MediaAndSharingActions::playToEnd() {
    auto player = playerOnScreen();
    // A player that exists but is Stopped is reported the same as no player at all.
    if (!player || player->playbackState() == MoviePlayerController::PlaybackState::Stopped) {
        return "no clip is playing";
    }
    player->playToEnd();
    return std::nullopt;
}

MediaAndSharingActions::Failure MediaAndSharingActions::cancelVideo() {
    // A loading overlay's cancel button is tried first, in the order the overlays are found; the
    // first that takes the tap ends the action. The player's Done is pressed only when none does.
    for (const auto& overlay : ViewFinder::viewsOfClass<VideoLoadingOverlay>()) {
        if (Interaction::tap(overlay->cancelButton())) {
            return std::nullopt;
        }
    }
    auto player = playerOnScreen();
    if (!player || player->playbackState() == MoviePlayerController::PlaybackState::Stopped) {
        return "no clip is playing or loading";
    }
    player->pressDone();
    return std::nullopt;
}

MediaAndSharingActions::Failure MediaAndSharingActions::pressSheetButton(const std::string& title) {
    auto shown = PresentedAlerts::all();
    // Presented alerts are walked from last to first, so the most recently shown sheet answers and
    // alerts that are not action sheets are skipped. The first sheet found decides the outcome,
    // and older sheets are never tried.
    for (auto view = shown.rbegin(); view != shown.rend(); ++view) {
        if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(*view)) {
            if (sheet->pressButtonWithTitle(title)) {
                return std::nullopt;
            }
            std::string buttons;
            // The failure lists the sheet's buttons in order, for example "it has Share, Cancel".
            for (const auto& button : sheet->buttonTitles()) {
                buttons += (buttons.empty() ? "" : ", ") + button;
            }
            return "the sheet has no button \"" + title + "\" (it has " + buttons + ")";
        }
    }
    return "there is no action sheet on screen";
}

MediaAndSharingActions::Failure MediaAndSharingActions::compose(const std::string& text) {
    std::shared_ptr<TextView> field;
    // Candidates are tried in this order: the mail composer, the system tweet composer, then the
    // Twitter composer under a navigation controller.
    if (auto mail = std::dynamic_pointer_cast<MailComposeViewController>(topScreen())) {
        field = mail->bodyView();
    } else if (auto tweet = std::dynamic_pointer_cast<TweetComposeViewController>(topScreen())) {
        field = tweet->textView();
    } else if (auto composer = twitterComposerOnScreen()) {
        field = composer->textView();
    }
    if (!field) {
        return "there is no e-mail or tweet being written";
    }
    // Interaction can refuse the typing even with a field found.
    if (!Interaction::type(field, text)) {
        return "the text cannot be typed now";
    }
    return std::nullopt;
}

MediaAndSharingActions::Failure MediaAndSharingActions::send() {
    if (auto mail = std::dynamic_pointer_cast<MailComposeViewController>(topScreen())) {
        // A mail that will not send is reported as lacking a recipient; the tweet composer gets a
        // plain failure.
        return mail->send() ? Failure() : Failure("the e-mail needs a recipient first (type into its To field)");
    }
    if (auto tweet = std::dynamic_pointer_cast<TweetComposeViewController>(topScreen())) {
        return tweet->send() ? Failure() : Failure("the tweet cannot be sent");
    }
    if (twitterComposerOnScreen()) {
        // The app's own composer is sent by tapping its navigation bar button titled with the
        // localised "Send", as a reader would.
        return Interaction::tapNavigationBarButton(localizedString("Send")) ? Failure()
                                                                            : Failure("Send cannot be tapped");
    }
    // The dialog's page is submitted through its form named "feed"; a dialog without that form
    // falls through to the final failure.
    if (auto dialog = facebookDialogOnScreen(); dialog && dialog->webView()->submitForm("feed")) {
        return std::nullopt;  // the post of the Facebook dialog
    }
    return "there is no e-mail or tweet to send";
}

MediaAndSharingActions::Failure MediaAndSharingActions::cancel() {
    // The dialog is looked for before the top screen, so when both it and a composer are showing,
    // the dialog is the one cancelled.
    if (auto dialog = facebookDialogOnScreen()) {
        dialog->cancel();
        return std::nullopt;
    }
    auto top = topScreen();
    if (auto mail = std::dynamic_pointer_cast<MailComposeViewController>(top)) {
        mail->cancel();
        return std::nullopt;
    }
    if (auto tweet = std::dynamic_pointer_cast<TweetComposeViewController>(top)) {
        tweet->cancel();
        return std::nullopt;
    }
    if (auto signIn = std::dynamic_pointer_cast<OAuthTwitterController>(top)) {
        signIn->cancel();
        return std::nullopt;
    }
    if (twitterComposerOnScreen()) {
        return Interaction::tapNavigationBarButton(localizedString("Cancel")) ? Failure()
                                                                              : Failure("Cancel cannot be tapped");
    }
    return "there is nothing on screen to cancel";
}

MediaAndSharingActions::Failure MediaAndSharingActions::signIn(const std::string& user, const std::string& password) {
    std::shared_ptr<WebView> page;
    // The page is chosen in this order: the Facebook dialog, then the Twitter sign-in screen, else
    // the last web view found.
    if (auto dialog = facebookDialogOnScreen()) {
        page = dialog->webView();
    } else if (auto signInScreen = std::dynamic_pointer_cast<OAuthTwitterController>(topScreen())) {
        page = signInScreen->webView();
    } else {
        auto pages = ViewFinder::viewsOfClass<WebView>();
        page = pages.empty() ? nullptr : pages.back();
    }
    if (!page) {
        return "there is no sign-in page on screen";
    }
    // The form's kind is judged from the page's HTML: a field named "email" selects the email/pass
    // field names, and anything else gets username/password.
    bool facebookForm = page->currentHTML().find("name=\"email\"") != std::string::npos;
    Value fields = facebookForm ? Value{{"email", user}, {"pass", password}}
                                : Value{{"username", user}, {"password", password}};
    if (!page->submitForm("signin", fields)) {
        return "the page on screen has no sign-in form";
    }
    return std::nullopt;
}

bool MediaAndSharingActions::tapToolbarItem(const std::string& title) {
    auto toolbars = ViewFinder::viewsOfClass<Toolbar>();
    // Toolbars are searched from last to first and their items in order. Items with a custom view
    // are passed over, and so is a matching item that refuses the tap, so a later match can still
    // be tapped.
    for (auto toolbar = toolbars.rbegin(); toolbar != toolbars.rend(); ++toolbar) {
        for (const auto& item : (*toolbar)->items()) {
            if (!item->customView() && item->displayTitle() == title && Interaction::tapBarButtonItem(item)) {
                return true;
            }
        }
    }
    return false;
}
