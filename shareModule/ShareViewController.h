#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "shareModule/ShareViewControllerDelegate.h"

namespace platform {
class Label;
class Object;
class Toolbar;
}  // namespace platform

// Sharing by e-mail, Twitter and Facebook, and the Feedback tab's screen: one
// instance for the whole process. So far it keeps the values of the e-mail it
// is asked to write and records the requests, showing the latest one; the
// composing itself comes later.
class ShareViewController : public platform::ViewController {
public:
    static std::shared_ptr<ShareViewController> sharedShareViewController();

    bool modalEmail() const { return _modalEmail; }
    void setModalEmail(bool modalEmail);
    // A plain e-mail (the feedback e-mail): the share type, subject, content,
    // recipient address and name; `sibling` becomes the screen it belongs to.
    void setValuesForEmail(const std::string& shareType, const std::string& subject, const std::string& content,
                           const std::string& recipientEmail, const std::string& recipientName,
                           const std::shared_ptr<platform::ViewController>& sibling);
    // Writes the e-mail with the current values; `presenter` shows it when
    // no screen was given before.
    void email(const std::shared_ptr<platform::ViewController>& presenter);

    // The item to share: title, body text, short link, picture address, id
    // (a number, or none) for page views, category and share type.
    void setValuesForSharing(const std::string& subject, const std::string& content, const std::string& shortURL,
                             const std::string& imagePath, const platform::Value& pageId, const std::string& category,
                             const std::string& shareType);
    void setRecipientEmail(const std::string& recipientEmail);
    void setParentVC(std::weak_ptr<platform::ViewController> parentVC) { _parentVC = std::move(parentVC); }
    std::shared_ptr<ShareViewControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ShareViewControllerDelegate> delegate) { _delegate = std::move(delegate); }

    // The toolbar of the screens with web pages: previous (the delegate's
    // goBack), share, next (the delegate's goForward), at the foot of the
    // page (y 372, or 460 on tall screens).
    std::shared_ptr<platform::Toolbar> getToolbarWithPageNavigation();
    // Enables previous and next of the toolbar made last.
    void updateToolbarWithCanGoBack(bool canGoBack, bool canGoForward);
    // Shows the channel chooser.
    void share(const std::shared_ptr<platform::Object>& sender);

    const std::string& shareType() const { return _shareType; }
    const std::string& subject() const { return _subject; }
    const std::string& content() const { return _content; }
    const std::string& recipientEmail() const { return _recipientEmail; }
    const std::string& recipientName() const { return _recipientName; }
    const std::string& shortURL() const { return _shortURL; }
    const std::string& imagePath() const { return _imagePath; }
    const platform::Value& pageId() const { return _pageId; }
    const std::string& category() const { return _category; }
    const std::shared_ptr<platform::Toolbar>& toolbar() const { return _toolbar; }
    std::shared_ptr<platform::ViewController> parentVC() const { return _parentVC.lock(); }

    // What was asked of it, oldest first.
    const std::vector<std::string>& recordedCalls() const { return _calls; }
    void clearRecordedCalls() { _calls.clear(); }

    void viewDidLoad() override;

    ShareViewController();  // use sharedShareViewController()

private:
    void record(const std::string& call);

    bool _modalEmail = false;
    std::string _shareType;
    std::string _subject;
    std::string _content;
    std::string _recipientEmail;
    std::string _recipientName;
    std::string _shortURL;
    std::string _imagePath;
    platform::Value _pageId;
    std::string _category;
    std::weak_ptr<ShareViewControllerDelegate> _delegate;
    std::shared_ptr<platform::Toolbar> _toolbar;
    std::weak_ptr<platform::ViewController> _parentVC;
    std::vector<std::string> _calls;
    std::shared_ptr<platform::Label> _callLabel;
};
