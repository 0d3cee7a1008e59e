/*
 * Tests the mail composer and the tweet sheet against a window whose root view controller presents
 * them modally. Mail results reach `MailResults`, which logs a word per outcome and dismisses the
 * composer, as a delegate is expected to. Sent mail and drafts are checked as files in the
 * `Outbox` directories, read back with `fileText`. The tweet tests add a `NewsroomFixture` server
 * so that posts, injected faults and refusals can be read back through its Twitter service.
 * Several tests break the outbox by writing a plain file where its directory belongs, which makes
 * keeping mail fail.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ToolkitFixture.h"
#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/Outbox.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TweetComposeViewController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/TwitterAccount.h"
#include "newsroom/src/Fault.h"
#include "newsroom/src/Route.h"
#include "newsroom/src/TwitterService.h"
#include "support/NewsroomFixture.h"

using namespace platform;

namespace {

class MailResults : public MailComposeViewControllerDelegate {
public:
    void didFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                             const std::optional<Error>& error) override {
        // The table is indexed by the enum's integer value, so it relies on the result order
        // cancelled, saved, sent, failed.
        static const char* names[] = {"cancelled", "saved", "sent", "failed"};
        std::string line = names[static_cast<int>(result)];
        if (error) {
            line += " " + error->domain() + " " + std::to_string(error->code());
        }
        results.push_back(line);
        // Closing the composer from the delegate is what the tests check through
        // `presentedViewController`.
        controller.dismissModalViewControllerAnimated(true);
    }
    std::vector<std::string> results;
};

// Returns an empty string when the file cannot be read, so a missing file fails the `contains`
// checks instead of throwing.
std::string fileText(const std::string& path) {
    auto bytes = FileManager::contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Gives every test a key window with a bare root view controller to present from, plus a fresh
// result log.
class ComposerTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        window = std::make_shared<Window>(Rect(0, 0, 320, 480));
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        results = std::make_shared<MailResults>();
    }
    // Presents a composer already holding one recipient, a subject and a two-line plain-text body,
    // delegated to `results`.
    std::shared_ptr<MailComposeViewController> presentMail() {
        auto composer = std::make_shared<MailComposeViewController>();
        composer->setMailComposeDelegate(results);
        composer->setSubject("Ferja innstilt");
        composer->setToRecipients({"tips@vela.test"});
        composer->setMessageBody("Hei!\nLes dette.", false);
        root->presentModalViewController(composer, true);
        return composer;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<MailResults> results;
};

TEST_F(ComposerTest, ASentMailLandsInTheOutbox) {
    auto composer = presentMail();
    composer->addAttachmentData(Data{'J', 'P', 'G'}, "image/jpeg", "ferja.jpg");
    // The form lists the navigation bar, then the To, Cc, Bcc and Subject rows, and the body last;
    // empty fields print no quoted text.
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Ferja innstilt\"\n"
              "  left \"Cancel\"\n"
              "  right \"Send\"\n"
              "label \"To:\"\n"
              "text field \"tips@vela.test\"\n"
              "label \"Cc:\"\n"
              "text field\n"
              "label \"Bcc:\"\n"
              "text field\n"
              "label \"Subject:\"\n"
              "text field \"Ferja innstilt\"\n"
              "text view \"Hei!\\nLes dette.\"\n");
    // Typing into the body appends to the existing text, so the body now has three lines.
    ASSERT_TRUE(Interaction::type(composer->bodyView(), "\nHilsen Kari"));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Send"));

    EXPECT_EQ(results->results, (std::vector<std::string>{"sent"}));
    EXPECT_FALSE(root->presentedViewController()) << "the delegate dismissed it";
    auto sent = Outbox::files(Outbox::outboxDirectory());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(sent[0].size() - 4), ".eml");
    std::string mail = fileText(sent[0]);
    for (const std::string& part :
         {std::string("Date: Mon, 18 Jun 2012 06:13:20 +0000\r\n"), std::string("To: tips@vela.test\r\n"),
          std::string("Subject: Ferja innstilt\r\n"), std::string("Content-Type: multipart/mixed; boundary="),
          std::string("Content-Type: text/plain; charset=UTF-8\r\n"),
          std::string("Hei!\r\nLes dette.\r\nHilsen Kari\r\n"),
          std::string("Content-Disposition: attachment; filename=\"ferja.jpg\"\r\n"), std::string("SlBH\r\n")}) {
        EXPECT_TRUE(contains(mail, part)) << part << "\nin\n" << mail;
    }
    // A successful send leaves no draft behind.
    EXPECT_TRUE(Outbox::files(Outbox::draftsDirectory()).empty());
}

TEST_F(ComposerTest, LeavingAskedWhenTheReaderWroteSomething) {
    struct Case {
        std::string typed;
        std::string pressed;  // in the sheet
        std::vector<std::string> results;
        std::size_t drafts;
    };
    // An empty `pressed` means the composer closes with no action sheet, because nothing was
    // typed.
    for (const Case& leaving : std::vector<Case>{
             {"", "", {"cancelled"}, 0},  // nothing changed: no question
             {" mer", "Delete Draft", {"cancelled"}, 0},
             {" mer", "Save Draft", {"saved"}, 1},
             {" mer", "Cancel", {}, 0},  // back to writing
         }) {
        results->results.clear();
        // Drafts are cleared on each pass, so the count checked below comes from this pass alone.
        FileManager::removeItem(Outbox::draftsDirectory());
        auto composer = presentMail();
        if (!leaving.typed.empty()) {
            // Typed text is appended to the subject, which is why a saved draft shows "Ferja
            // innstilt mer".
            Interaction::type(composer->subjectField(), leaving.typed);
        }
        ASSERT_TRUE(Interaction::tapNavigationBarButton("Cancel"));
        if (!leaving.pressed.empty()) {
            EXPECT_TRUE(contains(ScreenText::describe(), "action sheet [Delete Draft] [Save Draft] [Cancel]"))
                << ScreenText::describe();
            ASSERT_TRUE(Interaction::pressAlertButton(leaving.pressed));
        }
        EXPECT_EQ(results->results, leaving.results) << leaving.pressed;
        EXPECT_EQ(Outbox::files(Outbox::draftsDirectory()).size(), leaving.drafts) << leaving.pressed;
        if (leaving.drafts) {
            EXPECT_TRUE(contains(fileText(Outbox::files(Outbox::draftsDirectory())[0]), "Subject: Ferja innstilt mer"));
        }
        EXPECT_TRUE(Outbox::files(Outbox::outboxDirectory()).empty());
        // After the sheet's Cancel the composer is still presented, so it is dismissed here to
        // give the next pass a free root.
        root->dismissModalViewControllerAnimated(false);
    }
}

TEST_F(ComposerTest, AMailThatCannotBeSentIsKeptInTheDrafts) {
    // A plain file now sits at the outbox path, so the message cannot be stored there.
    ASSERT_TRUE(FileManager::writeAtomically(Outbox::outboxDirectory(), std::string("not a folder")));
    auto composer = presentMail();
    ASSERT_TRUE(composer->send());
    // `send` still returns true, but the delegate hears "failed" with the error's domain and code.
    EXPECT_EQ(results->results, (std::vector<std::string>{"failed MFMailComposeErrorDomain 1"}));
    ASSERT_EQ(Outbox::files(Outbox::draftsDirectory()).size(), 1u);
    // The unsent message is kept as a draft with its CRLF body.
    EXPECT_TRUE(contains(fileText(Outbox::files(Outbox::draftsDirectory())[0]), "Hei!\r\nLes dette."));
}

TEST_F(ComposerTest, SendingNeedsARecipientAndHappensOnce) {
    auto composer = std::make_shared<MailComposeViewController>();
    composer->setMailComposeDelegate(results);
    composer->setSubject("Blåbær");
    root->presentModalViewController(composer, false);
    // With no recipient, `send` refuses and no result reaches the delegate.
    EXPECT_FALSE(composer->send());
    EXPECT_TRUE(results->results.empty());
    // Typing a comma-separated list into the To field gives two recipients, which are written back
    // as one To header.
    Interaction::type(composer->toField(), "kari@vela.test, ola@vela.test");
    EXPECT_TRUE(composer->send());
    // A second send after a successful one is refused and adds no second "sent".
    EXPECT_FALSE(composer->send());
    EXPECT_EQ(results->results, (std::vector<std::string>{"sent"}));
    auto sent = Outbox::files(Outbox::outboxDirectory());
    ASSERT_EQ(sent.size(), 1u);
    std::string mail = fileText(sent[0]);
    EXPECT_TRUE(contains(mail, "To: kari@vela.test, ola@vela.test\r\n")) << mail;
    // The subject set above has non-ASCII letters, so it must appear as a UTF-8 base64 encoded
    // word rather than as raw bytes.
    EXPECT_TRUE(contains(mail, "Subject: =?UTF-8?B?QmzDpWLDpnI=?=\r\n")) << mail;
}

TEST_F(ComposerTest, ASentMailIsToldToTheEventListenerAndAFailedOneIsNot) {
    std::vector<std::string> told;
    EventRecorder::setListener(
        [&](const std::string& kind, const std::string& detail) { told.push_back(kind + " " + detail); });
    auto composer = std::make_shared<MailComposeViewController>();
    composer->setSubject("Blåbær");
    root->presentModalViewController(composer, false);
    Interaction::type(composer->toField(), "kari@vela.test, ola@vela.test");
    ASSERT_TRUE(composer->send());
    root->dismissModalViewControllerAnimated(false);
    // The earlier sent file is removed first so the plain file can take the outbox path.
    ASSERT_TRUE(FileManager::removeItem(Outbox::outboxDirectory()));
    ASSERT_TRUE(FileManager::writeAtomically(Outbox::outboxDirectory(), std::string("not a folder")));
    // The send call is accepted, but keeping the mail fails, so the listener must not hear of it.
    ASSERT_TRUE(presentMail()->send());
    EventRecorder::setListener({});
    // The listener receives the recipient list and the subject as they were entered, not as
    // header-encoded text.
    EXPECT_EQ(told, std::vector<std::string>{"mail kari@vela.test, ola@vela.test: Blåbær"});
}

TEST_F(ComposerTest, AComposerWithoutADelegateClosesItself) {
    auto composer = std::make_shared<MailComposeViewController>();
    composer->setToRecipients({"tips@vela.test"});
    root->presentModalViewController(composer, false);
    ASSERT_TRUE(composer->send());
    // Without a delegate the composer records `Sent` and dismisses itself.
    EXPECT_EQ(composer->result(), MailComposeResult::Sent);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(ComposerTest, AnOpenedMailAddressIsKeptInTheOutbox) {
    auto application = Application::sharedApplication();
    // Opening a mailto address stores a message straight in the outbox, with no composer shown.
    ASSERT_TRUE(application->openURL(
        "mailto:tips@vela.test?subject=Hei%20du&body=Linje%201%0ALinje%202%20%C3%A6%C3%B8%C3%A5&cc=red@vela.test"));
    auto sent = Outbox::files(Outbox::outboxDirectory());
    ASSERT_EQ(sent.size(), 1u);
    std::string mail = fileText(sent[0]);
    for (const std::string& part :
         {std::string("To: tips@vela.test\r\n"), std::string("Cc: red@vela.test\r\n"),
          std::string("Subject: Hei du\r\n"), std::string("\r\nLinje 1\r\nLinje 2 æøå\r\n")}) {
        EXPECT_TRUE(contains(mail, part)) << part << "\nin\n" << mail;
    }

    ASSERT_TRUE(FileManager::removeItem(Outbox::outboxDirectory()));
    ASSERT_TRUE(FileManager::writeAtomically(Outbox::outboxDirectory(), std::string("not a folder")));
    // When the outbox cannot hold the mail, opening fails and the address is not added to the
    // opened list.
    EXPECT_FALSE(application->openURL("mailto:?subject=Tapt")) << "a mail that could not be kept was not sent";
    EXPECT_EQ(application->openedURLs().size(), 1u);
}

TEST_F(ComposerTest, TheTweetSheetExistsFromSystemFiveOn) {
    // Below system version 5.0 the sheet reports itself unavailable and unable to send.
    Device::currentDevice()->setSystemVersion("4.3");
    EXPECT_FALSE(TweetComposeViewController::isAvailable());
    EXPECT_FALSE(TweetComposeViewController::canSendTweet());
    Device::currentDevice()->setSystemVersion("5.0");
    EXPECT_TRUE(TweetComposeViewController::canSendTweet());
    // Switching sending off stands for having no account set up, even on a supported version.
    TweetComposeViewController::setCanSendTweet(false);
    EXPECT_FALSE(TweetComposeViewController::canSendTweet()) << "no account set up";
}

// The phone's own Twitter account posts the tweet to the newsroom's
// stand-in, signed as Twitter wants it; the handler hears the outcome.
class TweetSheetTest : public ComposerTest {
protected:
    // Builds a sheet without presenting it; the handler logs each result and asks the root to
    // dismiss it. `heard` is captured by reference and must outlive the handler's calls.
    std::shared_ptr<TweetComposeViewController> presentSheet(std::vector<TweetComposeViewController::Result>& heard) {
        auto sheet = std::make_shared<TweetComposeViewController>();
        std::weak_ptr<ViewController> presenter = root;
        sheet->setCompletionHandler([&heard, presenter](TweetComposeViewController::Result result) {
            heard.push_back(result);
            presenter.lock()->dismissModalViewControllerAnimated(true);
        });
        return sheet;
    }
    // Formats each status the fixture's Twitter service received as "@" plus screen name plus
    // text.
    std::vector<std::string> posted() {
        std::vector<std::string> texts;
        for (const auto& status : server.services().twitter->statuses()) {
            texts.push_back("@" + status.screenName + " " + status.text);
        }
        return texts;
    }
    NewsroomFixture server;
};

TEST_F(TweetSheetTest, ASentTweetIsPostedThroughThePhonesAccountAndTheHandlerHearsIt) {
    std::vector<TweetComposeViewController::Result> heard;
    auto sheet = presentSheet(heard);
    // 141 characters is over the 140 limit, so the initial text is refused.
    EXPECT_FALSE(sheet->setInitialText(std::string(141, 'x')));
    ASSERT_TRUE(sheet->setInitialText("Ferja innstilt i sterk vind"));
    ASSERT_TRUE(sheet->addImage(std::make_shared<Image>(2, 1, std::vector<std::uint8_t>(8, 255))));
    ASSERT_TRUE(sheet->addURL("http://vela.test/a/1001"));
    root->presentModalViewController(sheet, true);
    // Initial text can only be set before the sheet is presented.
    EXPECT_FALSE(sheet->setInitialText("later")) << "not once shown";
    // The 27-character initial text and a fixed 24 for the attachments come off the 140 limit,
    // leaving 89.
    EXPECT_EQ(sheet->remainingCharacters(), 140 - 27 - 24);
    Interaction::type(sheet->textView(), "!");
    // The typed "!" takes one more character, so the counter shows 89 − 1 = 88.
    EXPECT_TRUE(contains(ScreenText::describe(), "label \"88\"")) << ScreenText::describe();

    ASSERT_TRUE(Interaction::tapNavigationBarButton("Send"));
    EXPECT_TRUE(heard.empty()) << "nothing is heard before Twitter answers";
    // While the post is in flight, both cancel and a second send are refused.
    EXPECT_TRUE(sheet->isSending());
    EXPECT_FALSE(sheet->cancel()) << "no button while the tweet is on its way";
    EXPECT_FALSE(sheet->send());
    // Running the main loop lets the posted request reach the fixture and its reply come back
    // before anything is checked.
    EXPECT_TRUE(RunLoop::main().runUntilIdle(20));
    EXPECT_EQ(heard, (std::vector<TweetComposeViewController::Result>{TweetComposeViewController::Result::Done}));
    EXPECT_FALSE(root->presentedViewController());
    // The typed "!" ends up after the initial text, and the URL follows after one space.
    EXPECT_EQ(posted(), std::vector<std::string>{"@morvikleser Ferja innstilt i sterk vind! http://vela.test/a/1001"});
    EXPECT_EQ(server.services().twitter->statuses()[0].consumerKey, "iphoneos-twitter-key");
}

TEST_F(TweetSheetTest, ATweetTwitterDidNotTakeIsReportedAsAFailure) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    } cases[] = {
        {"the service fails",
         [this] {
             server->setFault(newsroom::Route::parse("api.twitter.test/1/statuses/update.json"),
                              newsroom::Fault::serverError());
         }},
        {"the service is down",
         [this] {
             server->setFault(newsroom::Route::parse("api.twitter.test/1/statuses/update.json"),
                              newsroom::Fault::down());
         }},
        {"the account's token was revoked",
         [] {
             auto account = TwitterAccount::standardAccount();
             // Replacing the device account's token secret makes the request's signature fail on
             // the service side, not on the phone.
             account.tokenSecret = "revoked";
             TwitterAccount::setDeviceAccount(account);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        std::vector<TweetComposeViewController::Result> heard;
        auto sheet = presentSheet(heard);
        sheet->setInitialText(std::string("Ferja innstilt: ") + c.name);
        root->presentModalViewController(sheet, false);
        ASSERT_TRUE(sheet->send());
        EXPECT_TRUE(RunLoop::main().runUntilIdle(20));
        EXPECT_EQ(heard, (std::vector<TweetComposeViewController::Result>{TweetComposeViewController::Result::Failed}));
        EXPECT_FALSE(root->presentedViewController());
        // Resets the fault and the send flag after each case so the next case starts from a
        // working path.
        server->setFault(newsroom::Route::parse("api.twitter.test/1/statuses/update.json"), newsroom::Fault());
        TweetComposeViewController::setCanSendTweet(true);
    }
    // The two fault cases never reach the signature check, so only the revoked-token case adds a
    // refusal.
    EXPECT_EQ(server.services().twitter->refusals(), std::vector<std::string>{"invalid signature"})
        << "the revoked token was refused by Twitter itself";
}

TEST_F(TweetSheetTest, WithoutAnAccountOnThePhoneNothingIsSent) {
    TweetComposeViewController::setCanSendTweet(false);
    std::vector<TweetComposeViewController::Result> heard;
    auto sheet = presentSheet(heard);
    sheet->setInitialText("Hei");
    root->presentModalViewController(sheet, false);
    // Without an account, `send` refuses, the handler is not called and the sheet stays presented
    // with one alert on screen.
    EXPECT_FALSE(sheet->send());
    EXPECT_TRUE(RunLoop::main().runUntilIdle(20));
    EXPECT_TRUE(heard.empty()) << "the sheet stays with the reader's text";
    EXPECT_EQ(root->presentedViewController(), sheet);
    ASSERT_EQ(PresentedAlerts::all().size(), 1u);
    // Cancelling is still allowed, and nothing was posted.
    EXPECT_TRUE(sheet->cancel());
    EXPECT_TRUE(posted().empty());
}

TEST_F(ComposerTest, ACancelledTweetIsNotKept) {
    auto sheet = std::make_shared<TweetComposeViewController>();
    sheet->setInitialText("Hei");
    root->presentModalViewController(sheet, false);
    // With no completion handler, tapping Cancel closes the sheet itself.
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Cancel"));
    EXPECT_FALSE(root->presentedViewController()) << "without a handler the sheet closes itself";
    EXPECT_TRUE(Outbox::files(Outbox::outboxDirectory()).empty());
    // A dismissed sheet refuses a later send.
    EXPECT_FALSE(sheet->send());
}
