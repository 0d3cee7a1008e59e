/*
 * Composes a tweet. Until the view is loaded, the constructor's text is the text; after that, the
 * text view's content is. The characters left are the maximum less the text less the short link;
 * insertions are refused when none are left, and the toolbar counter is refreshed after each
 * change. showPostingToolbar switches to a read-only posting state, which viewDidAppear respects.
 * The button actions are stored as given and fired by the bar items.
 */
#include "shareModule/TwitterComposerViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

namespace {

constexpr double toolbarHeight = 44;
constexpr double keyboardHeight = 216;
constexpr double navigationBarHeight = 44;

// A plain item that only shows its text, in white.
std::shared_ptr<BarButtonItem> whiteText(const std::string& text) {
    auto item = std::make_shared<BarButtonItem>(text, BarButtonItem::Style::Plain, TargetAction());
    item->setTintColor(Color::whiteColor());
    return item;
}

std::shared_ptr<BarButtonItem> flexibleSpace() {
    return std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction());
}

}  // namespace

TwitterComposerViewController::TwitterComposerViewController(std::string text, std::size_t shortURLLength,
                                                             std::string userName, TargetAction send,
                                                             TargetAction cancel, TargetAction logOut)
    : _initialText(std::move(text)),
      _shortURLLength(shortURLLength),
      _userName(std::move(userName)),
      _send(std::move(send)),
      _cancel(std::move(cancel)),
      _logOut(std::move(logOut)) {
    setTitle(localizedString("Twitter"));
    navigationItem()->setLeftBarButtonItem(
        std::make_shared<BarButtonItem>(localizedString("Cancel"), BarButtonItem::Style::Bordered, _cancel));
    navigationItem()->setRightBarButtonItem(
        std::make_shared<BarButtonItem>(localizedString("Send"), BarButtonItem::Style::Done, _send));
}

std::size_t TwitterComposerViewController::characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one per
        // code point. For example, "héllo" is 6 bytes, but the second byte of é, 0xA9, masks to
        // 0x80 and is skipped, giving 5.
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

// Before loadView there is no text view, so the text given to the constructor is returned.
std::string TwitterComposerViewController::text() const { return _textView ? _textView->text() : _initialText; }

int TwitterComposerViewController::charactersLeft() const {
    // Example: 100 characters of text and a 20-character short link leave 139 - 100 - 20 = 19. The
    // result is negative when the starting text is already too long.
    return maximumLength - static_cast<int>(characterCount(text())) - static_cast<int>(_shortURLLength);
}

void TwitterComposerViewController::loadView() {
    Rect frame = Screen::mainScreen()->applicationFrame();
    auto content = std::make_shared<View>(Rect(0, 0, frame.width(), frame.height() - navigationBarHeight));
    content->setBackgroundColor(Color::whiteColor());
    // The text fills what the keyboard and toolbar leave. For a 460-point-high application frame,
    // the content is 416 high and the text 416 - 216 - 44 = 156, with the toolbar placed at y 156,
    // just above the keyboard.
    double textHeight = content->frame().height() - keyboardHeight - toolbarHeight;

    _textView = std::make_shared<TextView>(Rect(0, 0, frame.width(), textHeight));
    _textView->setFont(Font::systemFontOfSize(14));
    _textView->setText(_initialText);
    // With this controller as delegate, its shouldChangeTextInRange and textViewDidChange see each
    // edit.
    _textView->setDelegate(sharedAs<TwitterComposerViewController>());
    content->addSubview(_textView);

    _toolbar = std::make_shared<Toolbar>(Rect(0, textHeight, frame.width(), toolbarHeight));
    _toolbar->setBarStyle(BarStyle::Black);
    _logOutItem = std::make_shared<BarButtonItem>(localizedString("Log out"), BarButtonItem::Style::Bordered, _logOut);
    _userNameItem = whiteText(_userName);
    _counterItem = whiteText("");
    _toolbar->setItems({_logOutItem, _userNameItem, flexibleSpace(), _counterItem});
    content->addSubview(_toolbar);
    setView(content);
    // The counter item exists only from here on, so the counter is first filled now.
    updateCounter();
}

void TwitterComposerViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!_posting) {
        _textView->becomeFirstResponder();
    }
}

void TwitterComposerViewController::showPostingToolbar() {
    // Calling view() loads the view when it is not yet loaded, so the text view and toolbar exist
    // before they are changed below.
    view();
    _posting = true;
    // Hides the keyboard and locks the text; the posting flag also keeps viewDidAppear from
    // raising the keyboard again when the sheet is presented anew.
    _textView->resignFirstResponder();
    _textView->setEditable(false);
    _toolbar->setItems({flexibleSpace(), whiteText(localizedString("Posting to Twitter...")), flexibleSpace()});
}

bool TwitterComposerViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text) {
    // Empty replacement text is a deletion and is always let through.
    if (text.empty()) {
        return true;
    }
    // The count is taken before the change, so an insertion of any length is allowed while at
    // least one character is left.
    return charactersLeft() > 0;
}

void TwitterComposerViewController::textViewDidChange(TextView&) { updateCounter(); }

void TwitterComposerViewController::updateCounter() {
    // Null until loadView builds the toolbar.
    if (_counterItem) {
        _counterItem->setTitle(stringWithFormat("%d", {charactersLeft()}));
    }
}
