/*
 * Implements the mail composer as a navigation controller around one private form screen, whose
 * text fields hold the message. The application's setters fill those fields, then snapshot the
 * result as the message "as given". message() reads the fields back and splits the address text
 * into lists. Send, Save Draft and Cancel each end in finish(), which records the result and hands
 * it to the delegate or dismisses the composer. Cancel on a changed message first shows an action
 * sheet, whose answer comes back through clickedButtonAtIndex.
 */
#include "platform/ui/MailComposeViewController.h"

#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Outbox.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/foundation/WeakBind.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {

// Joins the to, cc and bcc lists, in that order, with ", " to form the recorded event text.
std::string recipientsOf(const MailMessage& mail) {
    std::string joined;
    for (const auto* list : {&mail.toRecipients, &mail.ccRecipients, &mail.bccRecipients}) {
        for (const auto& recipient : *list) {
            joined += (joined.empty() ? "" : ", ") + recipient;
        }
    }
    return joined;
}

// Process-wide; the reset hook at the end of the file sets it back to true.
bool canSendMailNow = true;

constexpr const char* deleteDraftTitle = "Delete Draft";
constexpr const char* saveDraftTitle = "Save Draft";

// For example, {"a@x", "b@y"} gives "a@x, b@y", and an empty list gives "".
std::string joined(const std::vector<std::string>& addresses) {
    std::string out;
    for (const auto& address : addresses) {
        out += (out.empty() ? "" : ", ") + address;
    }
    return out;
}

// Splits on commas and semicolons and drops empty pieces. For example, " a@x ;; b@y" gives {"a@x",
// "b@y"}.
std::vector<std::string> addresses(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    // The appended comma flushes the last address, which has no separator after it.
    for (char c : text + ",") {
        if (c == ',' || c == ';') {
            // On an all-blank piece, find_first_not_of yields npos and the erase clears the piece,
            // so it is dropped.
            current.erase(0, current.find_first_not_of(" \t"));
            // When nothing is left, npos + 1 wraps to 0, so the erase is a harmless no-op.
            current.erase(current.find_last_not_of(" \t") + 1);
            if (!current.empty()) {
                out.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

std::shared_ptr<Label> fieldLabel(const std::string& text) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    return label;
}

// The composer's one screen: the address and subject fields over the body.
class MailForm : public ViewController {
public:
    // The fields already exist here, because member initializers run before the constructor body.
    // Subject keeps the default keyboard.
    MailForm() {
        for (const auto& field : {toField, ccField, bccField}) {
            field->setKeyboardType(TextField::KeyboardType::EmailAddress);
        }
        setTitle("New Message");
    }

    void loadView() override {
        auto view = std::make_shared<View>(Rect(0, 0, 320, 416));
        view->setBackgroundColor(Color::whiteColor());
        // Each row is 44 high. After four rows y is 176, so the body takes the remaining 240.
        const std::pair<const char*, std::shared_ptr<TextField>> rows[] = {
            {"To:", toField}, {"Cc:", ccField}, {"Bcc:", bccField}, {"Subject:", subjectField}};
        double y = 0;
        for (const auto& [title, field] : rows) {
            auto label = fieldLabel(title);
            label->setFrame(Rect(8, y, 72, 44));
            field->setFrame(Rect(80, y, 232, 44));
            view->addSubview(label);
            view->addSubview(field);
            y += 44;
        }
        bodyView->setFrame(Rect(0, y, 320, 416 - y));
        view->addSubview(bodyView);
        setView(view);
    }

    std::shared_ptr<TextField> toField = std::make_shared<TextField>();
    std::shared_ptr<TextField> ccField = std::make_shared<TextField>();
    std::shared_ptr<TextField> bccField = std::make_shared<TextField>();
    std::shared_ptr<TextField> subjectField = std::make_shared<TextField>();
    std::shared_ptr<TextView> bodyView = std::make_shared<TextView>();
};

}  // namespace

// The form is the navigation root, and the only controller on the stack.
MailComposeViewController::MailComposeViewController() : NavigationController(std::make_shared<MailForm>()) {
    // The cast holds because the base was just built with a MailForm as its only controller.
    auto form = std::static_pointer_cast<MailForm>(viewControllers().front());
    _form = form;
    _toField = form->toField;
    _ccField = form->ccField;
    _bccField = form->bccField;
    _subjectField = form->subjectField;
    _bodyView = form->bodyView;
}

MailComposeViewController::~MailComposeViewController() = default;

bool MailComposeViewController::canSendMail() { return canSendMailNow; }

void MailComposeViewController::setCanSendMail(bool can) { canSendMailNow = can; }

void MailComposeViewController::loadView() {
    NavigationController::loadView();
    // The bar buttons are bound through a weak pointer to the composer.
    std::weak_ptr<MailComposeViewController> weak = sharedAs<MailComposeViewController>();
    auto item = _form->navigationItem();
    item->setLeftBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Cancel, TargetAction::block(bindWeak(weak, &MailComposeViewController::cancel))));
    auto sendItem = std::make_shared<BarButtonItem>(
        "Send", BarButtonItem::Style::Done, TargetAction::block(bindWeak(weak, &MailComposeViewController::send)));
    item->setRightBarButtonItem(sendItem);
}

void MailComposeViewController::setSubject(const std::string& subject) {
    _subjectField->setText(subject);
    // The title follows the subject, falling back to "New Message" when the subject is empty.
    _form->setTitle(subject.empty() ? "New Message" : subject);
    // Every application setter re-snapshots the message, so cancel finishes at once while the
    // reader has changed nothing.
    remember();
}

void MailComposeViewController::setToRecipients(const std::vector<std::string>& recipients) {
    _toField->setText(joined(recipients));
    remember();
}

void MailComposeViewController::setCcRecipients(const std::vector<std::string>& recipients) {
    _ccField->setText(joined(recipients));
    remember();
}

void MailComposeViewController::setBccRecipients(const std::vector<std::string>& recipients) {
    _bccField->setText(joined(recipients));
    remember();
}

void MailComposeViewController::setMessageBody(const std::string& body, bool isHTML) {
    _bodyView->setText(body);
    _isHTML = isHTML;
    remember();
}

void MailComposeViewController::addAttachmentData(const Data& data, const std::string& mimeType,
                                                  const std::string& fileName) {
    _attachments.push_back({data, mimeType, fileName});
    remember();
}

// The snapshot is taken through message(), so address text is compared after the same splitting
// and trimming.
void MailComposeViewController::remember() { _asGiven = message(); }

MailMessage MailComposeViewController::message() const {
    MailMessage message;
    message.toRecipients = addresses(_toField->text());
    message.ccRecipients = addresses(_ccField->text());
    message.bccRecipients = addresses(_bccField->text());
    message.subject = _subjectField->text();
    message.body = _bodyView->text();
    message.isHTML = _isHTML;
    message.attachments = _attachments;
    return message;
}

bool MailComposeViewController::send() {
    MainThread::check("MailComposeViewController::send");
    MailMessage mail = message();
    // Nothing happens once a result exists, or when all three recipient lists are empty.
    if (_result || (mail.toRecipients.empty() && mail.ccRecipients.empty() && mail.bccRecipients.empty())) {
        return false;
    }
    std::string why;
    if (Outbox::writeMail(mail, Outbox::outboxDirectory(), &why)) {
        EventRecorder::record("mail", recipientsOf(mail) + ": " + mail.subject);
        finish(MailComposeResult::Sent);
        return true;
    }
    Log::line("Mail could not be written to the outbox: " + why);
    // Whether the draft write succeeds is ignored; the result is Failed either way, and true is
    // returned because the composer has ended.
    Outbox::writeMail(mail, Outbox::draftsDirectory());  // the reader's text is kept if at all possible
    finish(MailComposeResult::Failed, Error(ErrorDomain, SendFailedError, "The message could not be sent."));
    return true;
}

bool MailComposeViewController::saveDraft() {
    MainThread::check("MailComposeViewController::saveDraft");
    // A finished composer ignores further buttons and answers false.
    if (_result) {
        return false;
    }
    std::string why;
    if (Outbox::writeMail(message(), Outbox::draftsDirectory(), &why)) {
        finish(MailComposeResult::Saved);
    } else {
        Log::line("Mail draft could not be saved: " + why);
        finish(MailComposeResult::Failed, Error(ErrorDomain, SaveFailedError, "The draft could not be saved."));
    }
    return true;
}

bool MailComposeViewController::cancel() {
    MainThread::check("MailComposeViewController::cancel");
    if (_result) {
        return false;
    }
    // Compares the parsed message with the snapshot; if they are equal, the composer ends without
    // asking.
    if (message() == _asGiven) {
        finish(MailComposeResult::Cancelled);
        return true;
    }
    // The sheet offers Delete Draft and Save Draft besides Cancel, with the composer as its
    // delegate. The composer has not ended yet, hence false.
    auto sheet = std::make_shared<ActionSheet>("", sharedAs<MailComposeViewController>(), "Cancel", deleteDraftTitle,
                                               std::vector<std::string>{saveDraftTitle});
    sheet->showInView(view());
    return false;
}

void MailComposeViewController::clickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) {
    // The answer is matched by title, so Cancel matches neither branch and the composer stays
    // open.
    std::string title = actionSheet.buttonTitleAtIndex(buttonIndex);
    if (title == deleteDraftTitle) {
        finish(MailComposeResult::Cancelled);
    } else if (title == saveDraftTitle) {
        saveDraft();
    }
}

void MailComposeViewController::finish(MailComposeResult result, const std::optional<Error>& error) {
    auto keep = sharedAs<MailComposeViewController>();
    // The result is set before the delegate runs, so a send or cancel called from inside the
    // callback returns false.
    _result = result;
    if (auto delegate = _delegate.lock()) {
        delegate->didFinishWithResult(*this, result, error);
    } else if (presentingViewController()) {
        dismissModalViewControllerAnimated(true);
    }
}

namespace {
// The reset hook sets canSendMail back to true.
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "MailComposeViewController", SharedInstances::Stage::hardware,
    [] { MailComposeViewController::setCanSendMail(true); });
}  // namespace

}  // namespace platform
