#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {
class Label;
}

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

    const std::string& shareType() const { return _shareType; }
    const std::string& subject() const { return _subject; }
    const std::string& content() const { return _content; }
    const std::string& recipientEmail() const { return _recipientEmail; }
    const std::string& recipientName() const { return _recipientName; }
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
    std::weak_ptr<platform::ViewController> _parentVC;
    std::vector<std::string> _calls;
    std::shared_ptr<platform::Label> _callLabel;
};
