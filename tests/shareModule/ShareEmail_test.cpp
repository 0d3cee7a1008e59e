#include <gtest/gtest.h>

#include <fstream>

#include "ShareFixture.h"
#include "platform/ui/MailMessage.h"
#include "platform/ui/Outbox.h"

using namespace platform;

class ShareEmailTest : public ShareTest {
protected:
    // Yields null when nothing is presented or when the presented controller is not a mail
    // composer, so every caller asserts the result before using it.
    std::shared_ptr<MailComposeViewController> composerPresentedBy(
        const std::shared_ptr<ViewController>& screen) const {
        return std::dynamic_pointer_cast<MailComposeViewController>(screen->presentedViewController());
    }
};

TEST_F(ShareEmailTest, TheBodyLeadsToTheLinkInTheWordsOfItsShareType) {
    // Each case pairs a share type with the words expected before the link. The body is the
    // description, a blank line, the lead-in and URL, a blank line, and then the signature.
    struct Case {
        const char* shareType;
        const char* leadIn;
    } cases[] = {{"Video", "Watch video at"}, {"Program", "Watch the broadcast at"}, {"Nyheter", "Read more at"}};
    for (const auto& c : cases) {
        share->setValuesForSharing("Storm i nord", "Vinden tok taket.", "http://vela.link/v/7", "", 7, "Vær",
                                   c.shareType);
        // Streaming the share type into the expectation names the failing case in the test output.
        EXPECT_EQ(share->emailBody(),
                  std::string("Vinden tok taket.\n\n") + c.leadIn + " http://vela.link/v/7\n\nShared via Vela Morvik")
            << c.shareType;
    }
    // With "nb" both the lead-in and the signature change, which shows that they come from
    // localization rather than being fixed English text.
    Localization::setLanguage("nb");
    share->setValuesForSharing("Storm i nord", "Vinden tok taket.", "http://vela.link/v/7", "", 7, "Vær", "Program");
    EXPECT_EQ(share->emailBody(), "Vinden tok taket.\n\nSe sendingen på http://vela.link/v/7\n\nDelt via Vela Morvik");
    // Puts the language back to the English the fixture starts with.
    Localization::setLanguage("en");
}

TEST_F(ShareEmailTest, AnEmailWithoutALinkStartsWithTenEmptyLines) {
    share->setValuesForSharing("Storm", "", "", "", 0, "", "Nyheter");
    // With an empty description and link, the expected body is exactly ten newlines and nothing
    // else.
    EXPECT_EQ(share->emailBody(), std::string(10, '\n'));
    // The feedback e-mail, even right after an article with a link was shared.
    shareArticle();
    // Feedback values set after an article must drop the article's short link (checked next). The
    // third argument then follows the ten newlines as the whole remaining body.
    share->setValuesForEmail("Feedback", "Tilbakemelding Vela Morvik", "Sent from Vela Morvik", "morvik@vela.test", "",
                             tabs);
    EXPECT_EQ(share->shortURL(), "");
    EXPECT_EQ(share->emailBody(), std::string(10, '\n') + "Sent from Vela Morvik");
}

TEST_F(ShareEmailTest, ASharedArticleIsSentFromThePresenterAndTracked) {
    shareArticle();
    share->setRecipientEmail("");
    // A null sender brings up the choice alert. The composer is then presented by navigations[0],
    // the stack that holds the article set as parentVC.
    share->share(nullptr);
    ASSERT_TRUE(Interaction::pressAlertButton("E-mail"));
    auto composer = composerPresentedBy(navigations[0]);
    ASSERT_TRUE(composer) << "the article's stack presents the composer";
    auto message = composer->message();
    EXPECT_EQ(message.subject, "Ferja er innstilt");
    EXPECT_TRUE(message.toRecipients.empty());
    EXPECT_FALSE(message.isHTML);
    // The fixture's description has a leading space and a trailing newline, and neither appears
    // here, so the body is built from trimmed text.
    EXPECT_EQ(
        message.body,
        "Ferja mellom Morvik og Holm går ikke i dag.\n\nRead more at http://vela.link/a/1\n\nShared via Vela Morvik");

    ASSERT_TRUE(Interaction::type(composer->toField(), "venn@morvik.test"));
    ASSERT_TRUE(composer->send());
    // Dismissal, the result alert and the outbox write are checked only after settle has run the
    // pending work.
    settle();
    EXPECT_FALSE(navigations[0]->presentedViewController());
    EXPECT_EQ(alertLine(), ": Mail sent [OK]");
    EXPECT_EQ(Outbox::files(Outbox::outboxDirectory()).size(), 1u);
    EXPECT_EQ(tabs->selectedIndex(), 0) << "an e-mail that is not modal leaves the tabs alone";
    // The path is assembled as /splash/share/email/<share type>/id/<id> - <title> with spaces
    // encoded. For example, Nyheter, 1001 and "Ferja er innstilt" give the string shown.
    EXPECT_EQ(dispatchedPageviews(),
              std::vector<std::string>{"/splash/share/email/Nyheter/id/1001%20-%20Ferja%20er%20innstilt"});
}

TEST_F(ShareEmailTest, WhatTheReaderDoesWithTheComposerIsReported) {
    struct Case {
        const char* name;
        std::function<void(MailComposeViewController&)> act;
        const char* alert;
    } cases[] = {
        {"saved", [](MailComposeViewController& composer) { composer.saveDraft(); }, ": Mail saved [OK]"},
        {"cancelled", [](MailComposeViewController& composer) { composer.cancel(); }, ""},
    };
    for (const auto& c : cases) {
        // Alerts are cleared on each pass so that the second case does not read the alert left by
        // the first.
        PresentedAlerts::clear();
        shareArticle();
        share->email(navigations[0]);
        auto composer = composerPresentedBy(navigations[0]);
        ASSERT_TRUE(composer) << c.name;
        c.act(*composer);
        settle();
        EXPECT_EQ(alertLine(), c.alert) << c.name;
        EXPECT_FALSE(navigations[0]->presentedViewController()) << c.name;
    }
}

TEST_F(ShareEmailTest, AMailThatCannotBeSentSaysSo) {
    // The outbox cannot be written: a file stands where its folder should be.
    std::ofstream(Outbox::outboxDirectory()) << "in the way";
    shareArticle();
    share->setRecipientEmail("venn@morvik.test");
    share->email(navigations[0]);
    auto composer = composerPresentedBy(navigations[0]);
    ASSERT_TRUE(composer);
    // The address given to setRecipientEmail appears as the composer's only To recipient.
    EXPECT_EQ(composer->message().toRecipients, std::vector<std::string>{"venn@morvik.test"});
    composer->send();
    settle();
    EXPECT_EQ(alertLine(), "Error: Mail was not sent [OK]");
    // A failed send produces no page view, which ties the share's page view to a send that
    // succeeded.
    EXPECT_TRUE(dispatchedPageviews().empty()) << "nothing was shared";
}

TEST_F(ShareEmailTest, TheFeedbackEmailIsModalTrackedAsAnEventAndReturnsToTheActiveTab) {
    // The stored activeTab (1) differs from the selected tab (2). The expectation at the end shows
    // that the composer's return goes to the stored tab, not to the tab that was selected when it
    // opened.
    UserDefaults::standardUserDefaults()->setInteger(1, "activeTab");
    tabs->setSelectedIndex(2);
    share->setModalEmail(true);
    share->setValuesForEmail("Feedback", "Tilbakemelding Vela Morvik", "Sent from Vela Morvik", "morvik@vela.test", "",
                             tabs);
    share->email(tabs);
    auto composer = composerPresentedBy(tabs);
    ASSERT_TRUE(composer) << "the tab bar presents a modal e-mail";
    EXPECT_EQ(composer->message().body, std::string(10, '\n') + "Sent from Vela Morvik");
    composer->send();
    settle();
    EXPECT_EQ(tabs->selectedIndex(), 1) << "back to the tab the reader came from";
    EXPECT_EQ(alertLine(), ": Mail sent [OK]");
    GANTracker::sharedTracker()->dispatch();
    settle();
    auto events = server.services().analytics->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].category, "Feedback_sent");
    EXPECT_EQ(events[0].action, "");
    // Feedback is recorded as one event with an empty action and value -1, and never as a page
    // view.
    EXPECT_EQ(events[0].value, -1);
    EXPECT_TRUE(server.services().analytics->pageviewPaths().empty());
}

TEST_F(ShareEmailTest, WithoutAMailAccountTheMailApplicationGetsTheMessage) {
    // Without a mail account no composer is presented. Instead, exactly one mailto URL goes to the
    // application.
    MailComposeViewController::setCanSendMail(false);
    share->setValuesForSharing("Fest & moro?", "Byfesten starter.", "http://vela.link/a/2", "", 2, "Kultur", "Nyheter");
    share->setRecipientEmail("venn@morvik.test");
    share->email(navigations[0]);
    EXPECT_FALSE(navigations[0]->presentedViewController());
    const auto& opened = Application::sharedApplication()->openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:venn@morvik.test?subject=", 0), 0u) << opened[0];
    // Parsing the URL back checks the round trip, including the '&' and '?' in the subject, which
    // have to come through the query intact.
    auto message = MailMessage::fromMailtoURL(opened[0]);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->toRecipients, std::vector<std::string>{"venn@morvik.test"});
    EXPECT_EQ(message->subject, "Fest & moro?");
    EXPECT_EQ(message->body, "Byfesten starter.\n\nRead more at http://vela.link/a/2\n\nShared via Vela Morvik");

    share->setValuesForEmail("Feedback", "Tilbakemelding", "Hei", "", "", tabs);
    share->email(navigations[0]);
    auto feedback = MailMessage::fromMailtoURL(Application::sharedApplication()->openedURLs().back());
    ASSERT_TRUE(feedback);
    EXPECT_TRUE(feedback->toRecipients.empty());
    // In the mailto path the feedback text comes before the ten newlines, whereas in the composer
    // (see the second test) it comes after them.
    EXPECT_EQ(feedback->body, "Hei" + std::string(10, '\n'));
}

// However the feedback e-mail ends, the article e-mail after it is an
// ordinary share again: presented by the article's stack, counted as a page
// view, without the feedback address, and the reader stays on the article.
TEST_F(ShareEmailTest, AnArticleEmailAfterTheFeedbackEmailIsAnOrdinaryShare) {
    enum class Ending { Sent, Cancelled, MailApplication };
    // Each pass ends the feedback mail in one of three ways and then makes an ordinary article
    // share.
    for (Ending ending : {Ending::Sent, Ending::Cancelled, Ending::MailApplication}) {
        // Failures are labelled with the ending's integer value: 0 for sent, 1 for cancelled, 2
        // for the mail application.
        SCOPED_TRACE(static_cast<int>(ending));
        UserDefaults::standardUserDefaults()->setInteger(0, "activeTab");
        tabs->setSelectedIndex(0);
        server.services().analytics->clear();
        shareArticle();
        share->setRecipientEmail("");

        MailComposeViewController::setCanSendMail(ending != Ending::MailApplication);
        share->setModalEmail(true);
        share->setValuesForEmail("Feedback", "Tilbakemelding Vela Morvik", "Sent from Vela Morvik", "morvik@vela.test",
                                 "", tabs);
        share->email(tabs);
        if (ending != Ending::MailApplication) {
            auto feedback = composerPresentedBy(tabs);
            ASSERT_TRUE(feedback);
            ending == Ending::Sent ? feedback->send() : feedback->cancel();
            settle();
            // The feedback alert is cleared so that the later alertLine reads the article mail's
            // result.
            PresentedAlerts::clear();
        }
        MailComposeViewController::setCanSendMail(true);
        // After any of the endings, the modal flag is off and the article's subject, short link
        // and parentVC are back. This means the sharer kept them through setValuesForEmail.
        EXPECT_FALSE(share->modalEmail());
        EXPECT_EQ(share->subject(), "Ferja er innstilt") << "the article's values are back";
        EXPECT_EQ(share->shortURL(), "http://vela.link/a/1");
        EXPECT_EQ(share->parentVC(), article);

        share->share(nullptr);
        ASSERT_TRUE(Interaction::pressAlertButton("E-mail"));
        EXPECT_FALSE(tabs->presentedViewController()) << "not from the tab bar";
        auto composer = composerPresentedBy(navigations[0]);
        ASSERT_TRUE(composer);
        EXPECT_TRUE(composer->message().toRecipients.empty()) << "not to the feedback address";
        EXPECT_EQ(composer->message().subject, "Ferja er innstilt");
        ASSERT_TRUE(Interaction::type(composer->toField(), "x@morvik.test"));
        composer->send();
        settle();
        EXPECT_EQ(alertLine(), ": Mail sent [OK]");
        PresentedAlerts::clear();
        EXPECT_EQ(navigations[0]->topViewController(), article) << "the reader is still on the article";
        EXPECT_EQ(tabs->selectedIndex(), 0);
        auto views = dispatchedPageviews();
        EXPECT_EQ(views, std::vector<std::string>{"/splash/share/email/Nyheter/id/1001%20-%20Ferja%20er%20innstilt"});
        auto events = server.services().analytics->events();
        // A Feedback_sent event appears only when the feedback mail was sent. Cancelling it or
        // handing it to the mail application records nothing.
        EXPECT_EQ(events.size(), ending == Ending::Sent ? 1u : 0u) << "only the feedback e-mail is an event";
    }
}
