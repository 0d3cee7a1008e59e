#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/MailComposeViewControllerDelegate.h"
#include "platform/ui/MailMessage.h"
#include "platform/ui/NavigationController.h"

namespace platform {

class TextField;
class TextView;

// The platform's mail composer, shown modally: the application fills it in,
// the reader may change every field and then sends it, saves it as a draft or
// cancels. "Cancel" on a message the reader changed asks first: "Delete
// Draft", "Save Draft" or "Cancel" (back to writing).
//
// A sent message is written to the outbox (Outbox), a saved one to the
// drafts. When the outbox cannot be written the message is kept in the drafts
// and the result is "failed", with an error in "MFMailComposeErrorDomain".
// The result reaches the delegate, which dismisses the composer; a composer
// without a delegate dismisses itself.
class MailComposeViewController : public NavigationController, public ActionSheetDelegate {
public:
    static constexpr const char* ErrorDomain = "MFMailComposeErrorDomain";
    static constexpr int SaveFailedError = 0;
    static constexpr int SendFailedError = 1;

    MailComposeViewController();
    ~MailComposeViewController() override;

    // Whether the device has a mail account set up (settable for tests and the program).
    static bool canSendMail();
    static void setCanSendMail(bool can);

    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return _delegate.lock(); }
    void setMailComposeDelegate(const std::shared_ptr<MailComposeViewControllerDelegate>& delegate) {
        _delegate = delegate;
    }

    void setSubject(const std::string& subject);
    void setToRecipients(const std::vector<std::string>& recipients);
    void setCcRecipients(const std::vector<std::string>& recipients);
    void setBccRecipients(const std::vector<std::string>& recipients);
    void setMessageBody(const std::string& body, bool isHTML);
    void addAttachmentData(const Data& data, const std::string& mimeType, const std::string& fileName);

    // The message as it stands, with what the reader typed.
    MailMessage message() const;

    // The fields the reader types into (Interaction::type).
    const std::shared_ptr<TextField>& toField() const { return _toField; }
    const std::shared_ptr<TextField>& ccField() const { return _ccField; }
    const std::shared_ptr<TextField>& subjectField() const { return _subjectField; }
    const std::shared_ptr<TextView>& bodyView() const { return _bodyView; }

    // The reader's buttons. send() needs a recipient; each answers whether it
    // ended the composer.
    bool send();
    bool saveDraft();
    bool cancel();  // may ask first, in an action sheet
    std::optional<MailComposeResult> result() const { return _result; }

    void loadView() override;
    void clickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) override;

private:
    void remember();
    void finish(MailComposeResult result, const std::optional<Error>& error = std::nullopt);

    std::weak_ptr<MailComposeViewControllerDelegate> _delegate;
    std::shared_ptr<ViewController> _form;
    std::shared_ptr<TextField> _toField;
    std::shared_ptr<TextField> _ccField;
    std::shared_ptr<TextField> _bccField;
    std::shared_ptr<TextField> _subjectField;
    std::shared_ptr<TextView> _bodyView;
    bool _isHTML = false;
    std::vector<MailMessage::Attachment> _attachments;
    MailMessage _asGiven;  // what the application filled in
    std::optional<MailComposeResult> _result;
};

}  // namespace platform
