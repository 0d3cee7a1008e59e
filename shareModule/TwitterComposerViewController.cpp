#include "shareModule/TwitterComposerViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

namespace {

constexpr double toolbarHeight = 44;
constexpr double keyboardHeight = 216;
constexpr double navigationBarHeight = 44;

std::shared_ptr<Label> whiteLabel(const Rect& frame, const std::string& text, const Font& font) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    return label;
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
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

std::string TwitterComposerViewController::text() const { return _textView ? _textView->text() : _initialText; }

int TwitterComposerViewController::charactersLeft() const {
    return maximumLength - static_cast<int>(characterCount(text())) - static_cast<int>(_shortURLLength);
}

void TwitterComposerViewController::loadView() {
    Rect frame = Screen::mainScreen()->applicationFrame();
    auto content = std::make_shared<View>(Rect(0, 0, frame.width(), frame.height() - navigationBarHeight));
    content->setBackgroundColor(Color::whiteColor());
    double textHeight = content->frame().height() - keyboardHeight - toolbarHeight;

    _textView = std::make_shared<TextView>(Rect(0, 0, frame.width(), textHeight));
    _textView->setFont(Font::systemFontOfSize(14));
    _textView->setText(_initialText);
    _textView->setDelegate(sharedAs<TwitterComposerViewController>());
    content->addSubview(_textView);

    _toolbar = std::make_shared<Toolbar>(Rect(0, textHeight, frame.width(), toolbarHeight));
    _toolbar->setBarStyle(BarStyle::Black);
    _userNameLabel = whiteLabel(Rect(0, 0, 150, 30), _userName, Font::systemFontOfSize(14));
    _counterLabel = whiteLabel(Rect(0, 0, 40, 30), "", Font::boldSystemFontOfSize(14));
    _counterLabel->setTextAlignment(TextAlignment::Right);
    _toolbar->setItems({std::make_shared<BarButtonItem>(localizedString("Log out"), BarButtonItem::Style::Bordered, _logOut),
                        std::make_shared<BarButtonItem>(_userNameLabel),
                        std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction()),
                        std::make_shared<BarButtonItem>(_counterLabel)});
    content->addSubview(_toolbar);
    setView(content);
    updateCounter();
}

void TwitterComposerViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!_posting) {
        _textView->becomeFirstResponder();
    }
}

void TwitterComposerViewController::showPostingToolbar() {
    view();
    _posting = true;
    _textView->resignFirstResponder();
    _textView->setEditable(false);
    auto posting = whiteLabel(Rect(0, 0, 200, 30), localizedString("Posting to Twitter..."), Font::systemFontOfSize(14));
    posting->setTextAlignment(TextAlignment::Center);
    auto space = [] { return std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction()); };
    _toolbar->setItems({space(), std::make_shared<BarButtonItem>(posting), space()});
}

bool TwitterComposerViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text) {
    if (text.empty()) {
        return true;
    }
    return charactersLeft() > 0;
}

void TwitterComposerViewController::textViewDidChange(TextView&) { updateCounter(); }

void TwitterComposerViewController::updateCounter() {
    if (_counterLabel) {
        _counterLabel->setText(stringWithFormat("%d", {charactersLeft()}));
    }
}
