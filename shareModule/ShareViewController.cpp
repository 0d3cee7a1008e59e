#include "shareModule/ShareViewController.h"

#include "helpers/GXStringAdditions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"

namespace {

constexpr double toolbarHeight = 44;
constexpr double toolbarTop = 372;
constexpr double toolbarTopOnTallScreens = 460;

platform::Value sharingDefines() {
    return platform::PropertyList::dictionaryWithContentsOfFile(
        platform::Bundle::mainBundle()->pathForResource("sharing", "plist"));
}

platform::Color toolbarTint(const platform::Value& defines) {
    return platform::Color(defines["toolbarRed"].real() / 255, defines["toolbarGreen"].real() / 255,
                           defines["toolbarBlue"].real() / 255, defines["toolbarAlpha"].real());
}

std::string trimmed(const std::string& text) { return GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(text); }

}  // namespace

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

void ShareViewController::setValuesForSharing(const std::string& subject, const std::string& content,
                                              const std::string& shortURL, const std::string& imagePath,
                                              const platform::Value& pageId, const std::string& category,
                                              const std::string& shareType) {
    _subject = trimmed(subject);
    _content = trimmed(content);
    _shortURL = trimmed(shortURL);
    _imagePath = trimmed(imagePath);
    _pageId = pageId;
    _category = trimmed(category);
    _shareType = trimmed(shareType);
    record("setValuesForSharing " + _subject + " | " + _shortURL + " | " + _shareType);
}

void ShareViewController::setRecipientEmail(const std::string& recipientEmail) {
    _recipientEmail = trimmed(recipientEmail);
}

std::shared_ptr<platform::Toolbar> ShareViewController::getToolbarWithPageNavigation() {
    using platform::BarButtonItem;
    using platform::TargetAction;
    double top = platform::Screen::mainScreen()->bounds().size.height >= 568 ? toolbarTopOnTallScreens : toolbarTop;
    auto toolbar = std::make_shared<platform::Toolbar>(platform::Rect(0, top, 320, toolbarHeight));
    toolbar->setBarStyle(platform::BarStyle::Default);
    toolbar->setTintColor(toolbarTint(sharingDefines()));

    auto delegate = _delegate.lock();
    TargetAction back = delegate ? TargetAction(delegate, &ShareViewControllerDelegate::goBack) : TargetAction();
    TargetAction forward = delegate ? TargetAction(delegate, &ShareViewControllerDelegate::goForward) : TargetAction();
    auto self = sharedAs<ShareViewController>();
    TargetAction shareAction = self ? TargetAction(self, &ShareViewController::share) : TargetAction();
    auto space = [] { return std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction()); };
    toolbar->setItems({
        std::make_shared<BarButtonItem>(platform::Image::named("toolbar_previous.png"), BarButtonItem::Style::Plain, back),
        space(),
        std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Action, shareAction),
        space(),
        std::make_shared<BarButtonItem>(platform::Image::named("toolbar_next.png"), BarButtonItem::Style::Plain, forward),
    });
    _toolbar = toolbar;
    return toolbar;
}

void ShareViewController::updateToolbarWithCanGoBack(bool canGoBack, bool canGoForward) {
    if (!_toolbar || _toolbar->items().size() < 5) {
        return;
    }
    _toolbar->items().front()->setEnabled(canGoBack);
    _toolbar->items().back()->setEnabled(canGoForward);
}

void ShareViewController::share(const std::shared_ptr<platform::Object>& sender) { record("share " + _subject); }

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
