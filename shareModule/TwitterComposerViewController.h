#pragma once

#include <memory>
#include <string>

#include "platform/ui/TargetAction.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {
class BarButtonItem;
class TextView;
class Toolbar;
}  // namespace platform

// The tweet composer of systems before 5.0: a text view (14-point, with the
// keyboard) holding the tweet, "Cancel" and "Send" in the navigation bar, and
// below the text a toolbar with "Log out", the signed-in user's name and a
// counter of the characters left (both in white): 139 less the text less the
// short link that will be appended. Text is refused once that leaves nothing; deleting is
// always allowed. What the buttons do is the sharer's (target and action).
class TwitterComposerViewController : public platform::ViewController, public platform::TextViewDelegate {
public:
    static constexpr int maximumLength = 139;

    TwitterComposerViewController(std::string text, std::size_t shortURLLength, std::string userName,
                                  platform::TargetAction send, platform::TargetAction cancel,
                                  platform::TargetAction logOut);

    std::string text() const;
    int charactersLeft() const;
    static std::size_t characterCount(const std::string& text);

    // The toolbar while a tweet is on its way: "Posting to Twitter..." only.
    void showPostingToolbar();
    bool isShowingPostingToolbar() const { return _posting; }

    const std::shared_ptr<platform::TextView>& textView() const { return _textView; }
    // The counter's text ("119"), the user name and the posting notice are
    // plain items of the toolbar.
    const std::shared_ptr<platform::BarButtonItem>& counterItem() const { return _counterItem; }
    const std::shared_ptr<platform::BarButtonItem>& userNameItem() const { return _userNameItem; }
    const std::shared_ptr<platform::BarButtonItem>& logOutItem() const { return _logOutItem; }
    const std::shared_ptr<platform::Toolbar>& toolbar() const { return _toolbar; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

    bool shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                                 const std::string& text) override;
    void textViewDidChange(platform::TextView& textView) override;

private:
    void updateCounter();

    std::string _initialText;
    std::size_t _shortURLLength;
    std::string _userName;
    platform::TargetAction _send;
    platform::TargetAction _cancel;
    platform::TargetAction _logOut;
    std::shared_ptr<platform::TextView> _textView;
    std::shared_ptr<platform::Toolbar> _toolbar;
    std::shared_ptr<platform::BarButtonItem> _logOutItem;
    std::shared_ptr<platform::BarButtonItem> _userNameItem;
    std::shared_ptr<platform::BarButtonItem> _counterItem;
    bool _posting = false;
};
