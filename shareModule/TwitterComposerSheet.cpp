/*
 * Builds the Twitter composer, wraps it in a navigation controller of its own with a tinted bar,
 * and presents that modally from a presenter it holds only weakly. The three members stay set
 * until reset, so close and showPosting act on the sheet that open made.
 */
#include "shareModule/TwitterComposerSheet.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shareModule/TwitterComposerViewController.h"

using namespace platform;

void TwitterComposerSheet::open(const std::shared_ptr<ViewController>& presenter, const std::string& text,
                                const std::string& shortURL, const std::string& userName, const Color& barTint,
                                Buttons buttons, bool animated) {
    // The short link's length is counted the same way the composer counts text, so the counter
    // subtracts it from the start.
    _composer = std::make_shared<TwitterComposerViewController>(
        text, TwitterComposerViewController::characterCount(shortURL), userName, std::move(buttons.send),
        std::move(buttons.cancel), std::move(buttons.logOut));
    _navigation = std::make_shared<NavigationController>(_composer);
    _navigation->navigationBar()->setTintColor(barTint);
    _presentedFrom = presenter;
    presenter->presentModalViewController(_navigation, animated);
}

void TwitterComposerSheet::close(bool animated) {
    auto presenter = _presentedFrom.lock();
    // Acts only while the presenter is alive and still shows this navigation controller, so a
    // second call, or a call after something else was presented, leaves the screen alone.
    if (presenter && _navigation && presenter->presentedViewController() == _navigation) {
        presenter->dismissModalViewControllerAnimated(animated);
    }
}

void TwitterComposerSheet::showPosting() {
    // The sheet is dismissed and presented again without animation, so it reappears at once with
    // the posting toolbar; because the composer is posting, viewDidAppear leaves the keyboard
    // down.
    close(false);
    if (_composer) {
        _composer->showPostingToolbar();
    }
    if (auto presenter = _presentedFrom.lock(); presenter && _navigation) {
        presenter->presentModalViewController(_navigation, false);
    }
}

void TwitterComposerSheet::reset() {
    _composer.reset();
    _navigation.reset();
    _presentedFrom.reset();
}
