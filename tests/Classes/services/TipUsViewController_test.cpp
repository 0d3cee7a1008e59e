// The Tip us form against the newsroom's tip desk: what it sends, when it
// sends nothing, what the reader sees, and the position, preview and
// keyboard rules it follows.

#include "Classes/services/TipUsViewController.h"

#include <gtest/gtest.h>

#include "Classes/services/TipUsTableView.h"
#include "platform/ui/SampleMedia.h"
#include "newsroom/src/TipReceiverService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/LocationManager.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/WindowedScreenTest.h"

using namespace platform;

namespace {

// The app value comes back as the tip's "app" part, and the host of the send address is the one
// SetUp maps onto the fixture.
Value tipUsDefines() {
    return Value{{"tipUs", Value{{"sendURL", "http://tips.vela.test/tips/upload"}, {"app", "velamorvik-iphone"}}}};
}

// Each test gets its own home, newsroom fixture and environment; screen stays null until open(),
// so sendTip(), pick() and any call through screen must come after it.
class TipUsViewControllerTest : public WindowedScreenTest {
protected:
    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment;
    std::shared_ptr<TipUsViewController> screen;

    // The tip host is mapped onto the fixture so the screen's post reaches the fixture's tip
    // receiver; the sample media is filled in so the picker has files for pick().
    void SetUp() override {
        WindowedScreenTest::SetUp();
        server.mapHost("tips.vela.test");
        SampleMedia::fillIfMissing(ImagePickerController::sampleMediaDirectory());
    }

    // Anything the screen reads at creation, such as the location authorization or the device
    // model, must be set before this call, as the denial and iPod tests do.
    void open() {
        screen = std::make_shared<TipUsViewController>(tipUsDefines());
        show(screen);
    }

    // The overlay is checked before the clock moves, while the post is still unanswered; 0.1 s and
    // a settle then let the answer arrive. A test that needs the post left in flight taps the
    // button itself instead.
    void sendTip() {
        ASSERT_TRUE(Interaction::tapNavigationBarButton("Send tip"));
        EXPECT_TRUE(screen->overlay()) << "the overlay shows before the post";
        Clock::advance(0.1);
        settle();
        EXPECT_FALSE(screen->overlay());
    }

    // Each settle is needed: the first lets the picker be presented after "Choose Existing", the
    // second lets the chosen file reach the screen. An ASSERT failing here returns from this
    // helper only, not from the test.
    void pick(const std::string& file) {
        screen->showPhotoActionSheet();
        ASSERT_TRUE(Interaction::pressAlertButton("Choose Existing"));
        settle();
        ASSERT_TRUE(screen->picker());
        ASSERT_TRUE(screen->picker()->pickMedia(file));
        settle();
    }

    // Only the last presented alert counts, and only if it is an AlertView; with no alert this
    // gives "", so a title check fails rather than crashing.
    static std::string alertTitle() {
        auto alerts = PresentedAlerts::all();
        auto alert = alerts.empty() ? nullptr : std::dynamic_pointer_cast<AlertView>(alerts.back());
        return alert ? alert->title() : "";
    }

    // Returns the receiver's tips by value, so a reference into it must not outlive the statement;
    // see kept below.
    std::vector<newsroom::TipReceiverService::Tip> tips() { return server.services().tips->tips(); }
};

TEST_F(TipUsViewControllerTest, ATipWithPhotoAndPositionReachesTheNewsroom) {
    // Created before open() so the status line the post logs is captured.
    LogCapture log;
    open();
    EXPECT_EQ(screen->title(), "Tip Vela");
    EXPECT_NEAR(screen->latitude(), 60.3913, 1e-4) << "Bergen, the phone's fix at creation";
    EXPECT_FALSE(screen->locationManager()->isUpdatingLocation());
    ASSERT_TRUE(Interaction::type(screen->messageField(), "Ferry aground"));
    ASSERT_TRUE(Interaction::type(screen->nameField(), "Kari \"K\" Nordmann"));
    pick(SampleMedia::tallPicture);
    EXPECT_EQ(screen->type(), "image");
    sendTip();

    EXPECT_EQ(alertTitle(), "Your message has been sent");
    EXPECT_TRUE(log.contains("TipUs Post statuscode: 200"));
    ASSERT_EQ(tips().size(), 1u);
    // A copy is held because binding tip to an element of the temporary tips() would leave it
    // dangling.
    auto kept = tips();
    const auto& tip = kept[0];
    EXPECT_EQ(tip.part("name")->content, "Kari \"K\" Nordmann");
    EXPECT_EQ(tip.part("text")->content, "Ferry aground");
    // The position goes out with five decimals: 60.3913 is sent as "60.39130".
    EXPECT_EQ(tip.part("lat")->content, "60.39130");
    EXPECT_EQ(tip.part("app")->content, "velamorvik-iphone");
    EXPECT_EQ(tip.part("version")->content, "3.2.1");
    EXPECT_FALSE(tip.part("phone")) << "an empty phone is left out";
    ASSERT_TRUE(tip.part("image"));
    // The part keeps a fixed name and type: the picked file shows as lighthouse.jpg on screen, yet
    // is sent as fromiPhone.jpg.
    EXPECT_EQ(tip.part("image")->filename, "fromiPhone.jpg");
    EXPECT_EQ(tip.part("image")->contentType, "image/jpg");
    EXPECT_TRUE(Image::imageWithData(Data(tip.part("image")->content.begin(), tip.part("image")->content.end())));
    EXPECT_EQ(screen->nameField()->text(), "Kari \"K\" Nordmann") << "the form keeps its contents";
}

TEST_F(TipUsViewControllerTest, AnEmptyNameSendsNothingAndAFailureKeepsTheForm) {
    open();
    // Cleared so that the check after the send sees only what this empty-name send asked for.
    server->clearRequests();
    sendTip();
    EXPECT_EQ(alertTitle(), "Please fill out all required values");
    EXPECT_TRUE(server->requestsFor("tips.vela.test", "/tips/upload").empty());
    // The alert is dismissed before typing, since the form is used again under it.
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));

    ASSERT_TRUE(Interaction::type(screen->nameField(), "Kari"));
    ASSERT_TRUE(Interaction::type(screen->messageField(), "Keep me"));
    server->setFault(newsroom::Route::parse("tips.vela.test/tips/upload"), newsroom::Fault::serverError());
    sendTip();
    EXPECT_EQ(alertTitle(), "Message sending failed");
    EXPECT_EQ(screen->messageField()->text(), "Keep me");
    EXPECT_TRUE(tips().empty());
}

// The desk kept the tip, but its answer broke off: the reader is told it may
// have been sent, and sending the same tip again keeps it once. A tip that
// never reached the desk has failed.
TEST_F(TipUsViewControllerTest, ATipWhoseAnswerWasLostMayHaveBeenSentAndIsKeptOnceWhenSentAgain) {
    open();
    ASSERT_TRUE(Interaction::type(screen->nameField(), "Kari"));
    ASSERT_TRUE(Interaction::type(screen->messageField(), "Ferry aground"));
    // cutOff lets the desk keep the tip but breaks off its answer, so one tip is stored although
    // the reader was not told it arrived.
    server->setFault(newsroom::Route::parse("tips.vela.test/tips/upload"), newsroom::Fault::cutOff());
    sendTip();
    EXPECT_EQ(alertTitle(), "Your message may have been sent");
    ASSERT_EQ(tips().size(), 1u);
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));

    // Sending the unchanged tip again gets a full answer, yet the count stays at 1.
    server->clearFaults();
    sendTip();
    EXPECT_EQ(alertTitle(), "Your message has been sent");
    EXPECT_EQ(tips().size(), 1u) << "the same tip again is kept once";
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));

    server->setFault(newsroom::Route::parse("tips.vela.test/tips/upload"), newsroom::Fault::down());
    sendTip();
    EXPECT_EQ(alertTitle(), "Your message may have been sent") << "the connection closed with the tip sent";
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    server->clearFaults();
    sendTip();
    // By now two tips are kept: the tip was answered as sent before the down fault, so the later
    // sends are a new tip, not a repeat of it.
    EXPECT_EQ(tips().size(), 2u) << "a tip sent after one went through is a new one";
}

TEST_F(TipUsViewControllerTest, APhotoPickedAfterAVideoIsSentInsteadOfIt) {
    // Set before open() so the screen meets the denial at creation: the latitude stays 0 and no
    // "lat" part is sent.
    LocationManager::setAuthorizationStatus(LocationManager::AuthorizationStatus::Denied);
    open();
    EXPECT_EQ(screen->latitude(), 0);
    EXPECT_FALSE(screen->locationManager()->isUpdatingLocation()) << "a denial stops the service";
    ASSERT_TRUE(Interaction::type(screen->nameField(), "Kari"));
    pick(SampleMedia::movie);
    EXPECT_EQ(screen->type(), "video");
    EXPECT_EQ(screen->videoURL(),
              "file://" + FileManager::join(ImagePickerController::sampleMediaDirectory(), SampleMedia::movie));
    sendTip();
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0].part("video")->content.size(), SampleMedia::movieSize);
    EXPECT_FALSE(tips()[0].part("lat")) << "no position after a denial";
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));

    // A wide picture after the movie clears videoURL and gets the landscape preview frame, the
    // same 640 by 400 frame as in the layout test.
    pick(SampleMedia::widePicture);
    EXPECT_EQ(screen->videoURL(), "");
    EXPECT_EQ(screen->imageView()->frame(), Rect(220, 22, 70, 45));
    sendTip();
    ASSERT_EQ(tips().size(), 2u);
    EXPECT_TRUE(tips()[1].part("image"));
    EXPECT_FALSE(tips()[1].part("video"));
}

// The overlay is up for as long as the tip is on its way; a second send in
// that time, through the screen or straight to it, is the same tip.
TEST_F(TipUsViewControllerTest, ASendWhileOneIsUnderWaySendsNothingMore) {
    open();
    ASSERT_TRUE(Interaction::type(screen->nameField(), "Dobbel"));
    // Tapped directly rather than through sendTip(), so nothing advances the clock and the post
    // stays in flight.
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Send tip"));
    ASSERT_TRUE(screen->overlay());
    EXPECT_FALSE(Interaction::tapNavigationBarButton("Send tip")) << "the overlay takes the tap";
    EXPECT_FALSE(Interaction::type(screen->nameField(), "x")) << "nor can the form be changed under it";
    // A direct call while the first post is under way; the single tip counted after the answer
    // shows it added nothing.
    screen->prepareHTTPPost();
    // A whole second, longer than sendTip()'s 0.1 s, makes sure the one post has been answered
    // before isSending is read.
    Clock::advance(1);
    settle();
    EXPECT_EQ(tips().size(), 1u);
    EXPECT_FALSE(screen->isSending());
    EXPECT_EQ(alertTitle(), "Your message has been sent");

    ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    sendTip();
    EXPECT_EQ(tips().size(), 2u) << "once answered, the form sends again";
}

// What the reader typed and picked is what the screen shows.
TEST_F(TipUsViewControllerTest, TheFormShowsWhatWasTypedAndPicked) {
    open();
    // Keeps each line holding four spaces and "row", from "row" to the line's end: "    row
    // \"Phone\" text field" becomes "row \"Phone\" text field". A last line without a newline
    // still counts, since substr stops at the end of the text.
    auto rows = [] {
        std::string shown = ScreenText::describe();
        std::string rows;
        for (std::size_t start = shown.find("    row"); start != std::string::npos;
             start = shown.find("    row", start + 1)) {
            rows += shown.substr(start + 4, shown.find('\n', start) - start - 4) + "\n";
        }
        return rows;
    };
    // An empty form shows five rows: the message view, the photo row, the hint and the two text
    // fields.
    EXPECT_EQ(rows(),
              "row text view \"Your tip\"\n"
              "row \"Add photo or video\"\n"
              "row \"Tell us what happened. Add your name and phone number so we can reach you.\"\n"
              "row \"Name\" text field\n"
              "row \"Phone\" text field\n");

    ASSERT_TRUE(Interaction::type(screen->messageField(), "Ferry aground"));
    ASSERT_TRUE(Interaction::type(screen->nameField(), "Kari"));
    ASSERT_TRUE(Interaction::type(screen->phoneField(), "555 12 345"));
    pick(SampleMedia::tallPicture);
    EXPECT_EQ(rows(),
              "row text view \"Ferry aground\" image lighthouse.jpg\n"
              "row \"Add photo or video\"\n"
              "row \"Tell us what happened. Add your name and phone number so we can reach you.\"\n"
              "row \"Name\" text field \"Kari\"\n"
              "row \"Phone\" text field \"555 12 345\"\n");

    pick(SampleMedia::movie);
    // After the movie only the message row is compared, and it now names the movie instead of the
    // picture; rows() is printed on failure.
    EXPECT_NE(rows().find("row text view \"Ferry aground\" image ferry.mp4\n"), std::string::npos) << rows();
}

TEST_F(TipUsViewControllerTest, OnlyAFreshFixIsTaken) {
    open();
    // Running and settling once first leaves the creation-time position handled before the cases.
    screen->locationManager()->startUpdatingLocation();
    settle();
    const struct {
        double age;
        bool taken;
    } cases[] = {{5, false}, {4, true}};
    for (const auto& c : cases) {
        // Restarted for each case, as the manager is not left updating after a position is taken.
        screen->locationManager()->startUpdatingLocation();
        LocationManager::deliverLocation(
            Location{69.65 + c.age, 18.96, 10, Date(Clock::now().timeIntervalSince1970() - c.age)});
        settle();
        EXPECT_EQ(screen->latitude() == 69.65 + c.age, c.taken) << c.age << " s old";
    }
}

TEST_F(TipUsViewControllerTest, ThePhotoButtonIsForIPhonesOnly) {
    // Set before open(), since the photo button is decided when the screen is built.
    Device::currentDevice()->setModel("iPod touch");
    open();
    EXPECT_FALSE(screen->photoButton());
    ASSERT_EQ(screen->tableView()->subViews().size(), 4u);
    // The photo row keeps its place, its first view with nothing in it.
    EXPECT_TRUE(screen->tableView()->subViews()[1][0]->subviews().empty()) << "an empty row";
}

TEST(TipUsLayoutTest, PreviewFramesAndKeyboardDistances) {
    // A wide image gets a 70 by 45 preview at (220, 22); tall and square images both get 45 by 70
    // at (240, 10), so a square counts as tall.
    EXPECT_EQ(TipUsViewController::previewFrameForImageSize(Size{640, 400}), Rect(220, 22, 70, 45));
    EXPECT_EQ(TipUsViewController::previewFrameForImageSize(Size{400, 640}), Rect(240, 10, 45, 70));
    EXPECT_EQ(TipUsViewController::previewFrameForImageSize(Size{400, 400}), Rect(240, 10, 45, 70));

    // With top 64 and height 400, a fifth lies 80 and four fifths 320 below the top. Between them
    // the cases fit a straight line to the 216 keyboard: 64 + 200 gives 120/240 × 216 = 108, and
    // 64 + 205 gives 125/240 × 216 = 112.5. Landscape clamps to 162.
    const struct {
        double centre;
        bool landscape;
        int distance;
    } cases[] = {
        {20, false, 0},                                  // above a fifth of the height: clamped to 0
        {64 + 80, false, 0},    {64 + 200, false, 108},  // half way between a fifth and four fifths: half the keyboard
        {64 + 400, false, 216},                          // below four fifths: clamped to the whole keyboard
        {900, false, 216},      {900, true, 162},       {64 + 205, false, 112},  // 112.5 cut to a whole number
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TipUsViewController::keyboardDistance(c.centre, 64, 400, c.landscape), c.distance) << c.centre;
    }
}

}  // namespace
