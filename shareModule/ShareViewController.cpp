#include "shareModule/ShareViewController.h"

#include "platform/ui/Label.h"

std::shared_ptr<ShareViewController> ShareViewController::sharedShareViewController() {
    // Never released: it lives as long as the process, past every screen's end.
    static auto* shared = new std::shared_ptr<ShareViewController>(std::make_shared<ShareViewController>());
    return *shared;
}

ShareViewController::ShareViewController() = default;

void ShareViewController::setModalEmail(bool modalEmail) {
    _modalEmail = modalEmail;
    record(std::string("setModalEmail ") + (modalEmail ? "true" : "false"));
}

void ShareViewController::setValuesForEmail(const std::string& shareType, const std::string& subject,
                                            const std::string& content, const std::string& recipientEmail,
                                            const std::string& recipientName,
                                            const std::shared_ptr<platform::ViewController>& sibling) {
    _shareType = shareType;
    _subject = subject;
    _content = content;
    _recipientEmail = recipientEmail;
    _recipientName = recipientName;
    _parentVC = sibling;
    record("setValuesForEmail " + shareType + " | " + subject + " | " + content + " | " + recipientEmail + " | " +
           recipientName);
}

void ShareViewController::email(const std::shared_ptr<platform::ViewController>& presenter) {
    if (_parentVC.expired()) {
        _parentVC = presenter;
    }
    record("email " + _recipientEmail);
}

void ShareViewController::viewDidLoad() {
    _callLabel = std::make_shared<platform::Label>(platform::Rect(10, 10, 300, 21));
    view()->addSubview(_callLabel);
    if (!_calls.empty()) {
        _callLabel->setText(_calls.back());
    }
}

void ShareViewController::record(const std::string& call) {
    _calls.push_back(call);
    if (_callLabel) {
        _callLabel->setText(call);
    }
}
