/*
 * Builds a tweet-compose sheet as a navigation controller around one private sheet controller that
 * holds a text view and a remaining-characters label. The composer takes those two views in its
 * constructor, so setInitialText, addURL and the other edit calls can fill them before the sheet
 * is loaded. loadView then wires the text view's change callback and the Cancel and Send buttons
 * to the composer through weak bindings. Edit calls are refused once viewDidAppear marks the sheet
 * shown. send posts status() through the device's TwitterAccount, and both the asynchronous answer
 * and cancel end in finish, which calls the completion handler or else dismisses the sheet.
 */
#include "platform/ui/TweetComposeViewController.h"

#include <cstdlib>

#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/TwitterAccount.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

namespace {

// Characters as the reader counts them: UTF-8 sequences count once.
int characterCount(const std::string& text) {
    // Counts only bytes that are not UTF-8 continuation bytes (bit pattern 10xxxxxx), so each
    // encoded sequence adds 1. A two-byte sequence adds 1 for its lead byte and 0 for its
    // continuation byte.
    int count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

// strtod reads only the leading number of the version string, so "5.1.1" reads as 5.1 and passes.
// A string with no leading number reads as 0 and fails.
bool systemIsAtLeast5() { return std::strtod(Device::currentDevice()->systemVersion().c_str(), nullptr) >= 5.0; }

// The sheet: the text with the characters left under it, kept up to date as
// the reader types.
class TweetSheet : public ViewController, public TextViewDelegate {
public:
    TweetSheet() { setTitle("Tweet"); }

    // Places the text view and counter in a fixed 320-by-416 view, with the counter just under the
    // 150-point-tall text view at its right. sharedAs requires the sheet to be owned by a
    // shared_ptr already when its view loads.
    void loadView() override {
        auto view = std::make_shared<View>(Rect(0, 0, 320, 416));
        view->setBackgroundColor(Color::whiteColor());
        textView->setFrame(Rect(0, 0, 320, 150));
        textView->setDelegate(sharedAs<TweetSheet>());
        counter->setFrame(Rect(260, 150, 52, 24));
        view->addSubview(textView);
        view->addSubview(counter);
        setView(view);
    }
    // Forwards each edit to whatever the composer put in textChanged. Before the composer's
    // loadView sets it, edits leave the counter as it was.
    void textViewDidChange(TextView&) override {
        if (textChanged) {
            textChanged();
        }
    }

    // These are created with the sheet rather than in loadView, so the composer can take and fill
    // them before any view exists.
    std::shared_ptr<TextView> textView = std::make_shared<TextView>();
    std::shared_ptr<Label> counter = std::make_shared<Label>();
    std::function<void()> textChanged;
};

}  // namespace

// The TweetSheet passed here is the only root controller, which is why front() is it and the
// static cast holds. updateCounter shows 140 before any text is set.
TweetComposeViewController::TweetComposeViewController() : NavigationController(std::make_shared<TweetSheet>()) {
    auto sheet = std::static_pointer_cast<TweetSheet>(viewControllers().front());
    _textView = sheet->textView;
    _counter = sheet->counter;
    updateCounter();
}

TweetComposeViewController::~TweetComposeViewController() = default;

bool TweetComposeViewController::isAvailable() { return systemIsAtLeast5(); }

bool TweetComposeViewController::canSendTweet() { return isAvailable() && TwitterAccount::deviceAccount().has_value(); }

// Passing false clears the device account, so canSendTweet answers false and send shows the
// no-account alert.
void TweetComposeViewController::setCanSendTweet(bool can) {
    TwitterAccount::setDeviceAccount(can ? std::optional(TwitterAccount::standardAccount()) : std::nullopt);
}

// Only this text is counted against maximumLength, not links already added. The combined length is
// checked again by send.
bool TweetComposeViewController::setInitialText(const std::string& text) {
    if (_shown || characterCount(text) > maximumLength) {
        return false;
    }
    _textView->setText(text);
    updateCounter();
    return true;
}

// Images are only kept for images(); status() and send never read them.
bool TweetComposeViewController::addImage(const std::shared_ptr<Image>& image) {
    if (_shown || !image) {
        return false;
    }
    _images.push_back(image);
    return true;
}

bool TweetComposeViewController::removeAllImages() {
    if (_shown) {
        return false;
    }
    _images.clear();
    return true;
}

// Empty links are refused. Others are kept in order and counted in the label at once.
bool TweetComposeViewController::addURL(const std::string& URL) {
    if (_shown || URL.empty()) {
        return false;
    }
    _URLs.push_back(URL);
    updateCounter();
    return true;
}

bool TweetComposeViewController::removeAllURLs() {
    if (_shown) {
        return false;
    }
    _URLs.clear();
    updateCounter();
    return true;
}

std::string TweetComposeViewController::text() const { return _textView->text(); }

// Each link costs its own characters plus one for the blank that status() puts before it. For
// example, a 100-character text with one 20-character link leaves 140 - 100 - 21 = 19.
int TweetComposeViewController::remainingCharacters() const {
    int used = characterCount(_textView->text());
    for (const auto& URL : _URLs) {
        used += 1 + characterCount(URL);
    }
    return maximumLength - used;
}

void TweetComposeViewController::updateCounter() {
    if (_counter) {
        _counter->setText(std::to_string(remainingCharacters()));
    }
}

// This runs after the base load so the root sheet exists. The change callback and both buttons
// hold the composer only weakly, so the composer's own views do not keep it alive.
void TweetComposeViewController::loadView() {
    NavigationController::loadView();
    std::weak_ptr<TweetComposeViewController> weak = sharedAs<TweetComposeViewController>();
    std::static_pointer_cast<TweetSheet>(viewControllers().front())->textChanged = bindWeak(
        weak, &TweetComposeViewController::updateCounter);
    auto item = viewControllers().front()->navigationItem();
    item->setLeftBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Cancel, TargetAction::block(bindWeak(weak, &TweetComposeViewController::cancel))));
    item->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        "Send", BarButtonItem::Style::Done, TargetAction::block(bindWeak(weak, &TweetComposeViewController::send))));
}

// From here on, every set, add and remove call answers false.
void TweetComposeViewController::viewDidAppear(bool animated) {
    _shown = true;
    updateCounter();
}

std::string TweetComposeViewController::status() const {
    std::string status = _textView->text();
    for (const auto& URL : _URLs) {
        status += " " + URL;
    }
    return status;
}

// The counter is refreshed before the checks so the label matches a refusal. A tap while a post is
// pending, or after finish, returns false with no effect.
bool TweetComposeViewController::send() {
    MainThread::check("TweetComposeViewController::send");
    updateCounter();
    if (_finished || _sending || remainingCharacters() < 0) {
        return false;
    }
    auto account = TwitterAccount::deviceAccount();
    if (!account) {
        auto alert = std::make_shared<AlertView>("No Twitter Accounts",
                                                 "There are no Twitter accounts configured. You can add or create a "
                                                 "Twitter account in Settings.",
                                                 nullptr, "OK");
        alert->show();
        return false;
    }
    // _sending stays true until the callback runs, which also makes cancel refuse in the meantime.
    _sending = true;
    std::weak_ptr<TweetComposeViewController> weak = sharedAs<TweetComposeViewController>();
    // The callback holds the composer weakly. If the composer has gone away before Twitter
    // answers, the outcome is dropped and no completion runs.
    account->postStatus(status(), [weak](bool posted, const std::string& why) {
        auto sheet = weak.lock();
        if (!sheet) {
            return;
        }
        sheet->_sending = false;
        if (!posted) {
            Log::line("The tweet was not posted: " + why);
        }
        sheet->finish(posted ? Result::Done : Result::Failed);
    });
    return true;
}

bool TweetComposeViewController::cancel() {
    MainThread::check("TweetComposeViewController::cancel");
    if (_finished || _sending) {
        return false;
    }
    finish(Result::Cancelled);
    return true;
}

// A strong reference is taken first because the completion or the dismissal may release the
// composer's last other owner. The handler is copied before the call, so a handler that replaces
// itself through setCompletionHandler is not destroyed while it runs. With no handler and no
// presenter, the sheet is only marked finished.
void TweetComposeViewController::finish(Result result) {
    auto keep = sharedAs<TweetComposeViewController>();
    _finished = true;
    if (_completion) {
        auto completion = _completion;
        completion(result);
    } else if (presentingViewController()) {
        dismissModalViewControllerAnimated(true);
    }
}

namespace {
// Registers a reset at the hardware stage that restores the standard device account, so
// canSendTweet is true again after each reset.
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "TweetComposeViewController", SharedInstances::Stage::hardware,
    [] { TweetComposeViewController::setCanSendTweet(true); });
}  // namespace

}  // namespace platform
