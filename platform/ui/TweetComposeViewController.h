#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"

namespace platform {

class Image;
class Label;
class TextView;

// The platform's tweet sheet (system 5.0 and later): the application gives
// it an initial text, pictures and links before it is shown; the reader may
// edit the text and sends or cancels. A sent tweet (the text, then each link
// after a blank) is posted through the phone's Twitter account
// (TwitterAccount::deviceAccount()); pictures stay on the phone. The
// completion handler hears "done" once Twitter took the tweet, "failed" when
// it did not or could not be reached, or "cancelled", and dismisses the sheet;
// without one the sheet dismisses itself. While the tweet is on its way the
// sheet takes no button.
class TweetComposeViewController : public NavigationController {
public:
    enum class Result { Cancelled, Done, Failed };
    using CompletionHandler = std::function<void(Result)>;

    static constexpr int maximumLength = 140;

    TweetComposeViewController();
    ~TweetComposeViewController() override;

    // The class exists from system 5.0 on (the device's system version).
    static bool isAvailable();
    // The phone has a Twitter account (TwitterAccount::deviceAccount()); false
    // where the class does not exist. setCanSendTweet sets the standard
    // account up, or removes the phone's account.
    static bool canSendTweet();
    static void setCanSendTweet(bool can);

    // Each answers false once the sheet has been shown (as the platform does),
    // and setInitialText also for a text that does not fit.
    bool setInitialText(const std::string& text);
    bool addImage(const std::shared_ptr<Image>& image);
    bool removeAllImages();
    bool addURL(const std::string& URL);
    bool removeAllURLs();
    void setCompletionHandler(CompletionHandler handler) { _completion = std::move(handler); }

    std::string text() const;
    const std::vector<std::shared_ptr<Image>>& images() const { return _images; }
    const std::vector<std::string>& URLs() const { return _URLs; }
    // Characters left: each link takes its length and a blank.
    int remainingCharacters() const;

    const std::shared_ptr<TextView>& textView() const { return _textView; }

    // The text posted: the text, then each link after a blank.
    std::string status() const;
    bool isSending() const { return _sending; }

    // The reader's buttons; send answers whether the tweet went on its way,
    // cancel whether it ended the sheet.
    bool send();
    bool cancel();

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void finish(Result result);
    void updateCounter();

    std::shared_ptr<TextView> _textView;
    std::shared_ptr<Label> _counter;
    std::vector<std::shared_ptr<Image>> _images;
    std::vector<std::string> _URLs;
    CompletionHandler _completion;
    bool _shown = false;
    bool _sending = false;
    bool _finished = false;
};

}  // namespace platform
