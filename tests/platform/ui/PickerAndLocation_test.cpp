/*
 * Drives three device services through the toolkit test fixture: the image picker, the location
 * manager and push registration. The picker tests fill the sample media directory with files,
 * present a picker modally on a visible window's root controller and pick by tapping or by name; a
 * small delegate records each pick or cancel. The location tests start and stop updates and push
 * simulated fixes or failures into a recording delegate, with some results arriving only after
 * Interaction::settle. The push test launches the shared application with a listener and checks
 * how registration answers and incoming notifications reach it.
 */
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/LocationManager.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Records each pick and each cancel, and dismisses the picker in both cases, so tests can check
// afterwards that the root controller has nothing presented.
class Picks : public ImagePickerControllerDelegate {
public:
    void didFinishPickingMediaWithInfo(ImagePickerController& picker, const PickedMediaInfo& info) override {
        picked.push_back(info);
        picker.dismissModalViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        ++cancelled;
        picker.dismissModalViewControllerAnimated(true);
    }
    std::vector<PickedMediaInfo> picked;
    int cancelled = 0;
};

}  // namespace

class ImagePickerTest : public ToolkitTest {
protected:
    // Besides a key, visible window with a root controller, SetUp puts four files in the sample
    // media directory. They are a real 4×3 PNG, a .jpg whose bytes are no picture, a .mov and a
    // .txt, so each test can pick among them.
    void SetUp() override {
        ToolkitTest::SetUp();
        window = std::make_shared<Window>(Rect(0, 0, 320, 480));
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        std::string folder = ImagePickerController::sampleMediaDirectory();
        ASSERT_TRUE(FileManager::createDirectory(folder));
        // 4 × 3 pixels at 4 bytes each gives 48 bytes, all set to 200.
        Image picture(4, 3, std::vector<std::uint8_t>(4 * 3 * 4, 200));
        ASSERT_TRUE(FileManager::writeAtomically(folder + "/strand.png", picture.PNGRepresentation()));
        ASSERT_TRUE(FileManager::writeAtomically(folder + "/ødelagt.jpg", std::string("no picture")));
        ASSERT_TRUE(FileManager::writeAtomically(folder + "/ferje.mov", std::string("movie bytes")));
        ASSERT_TRUE(FileManager::writeAtomically(folder + "/notat.txt", std::string("text")));
        picks = std::make_shared<Picks>();
    }
    // Sets the source, the wanted media types (images only unless told otherwise) and the
    // delegate, then presents the picker modally on the root controller. It returns the picker so
    // tests can also call pickMedia directly.
    std::shared_ptr<ImagePickerController> present(ImagePickerController::SourceType source,
                                                   std::vector<std::string> types = {PickedMediaInfo::imageType}) {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(source);
        picker->setMediaTypes(std::move(types));
        picker->setDelegate(picks);
        root->presentModalViewController(picker, true);
        return picker;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<Picks> picks;
};

// Camera availability follows the device model: the fixture's default device has one, but after
// the model is set to "iPod touch" the camera is unavailable and lists no media types. Choosing
// Camera as a picker's source then leaves the source on PhotoLibrary.
TEST_F(ImagePickerTest, TheCameraIsThereOnlyOnAPhone) {
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
    Device::currentDevice()->setModel("iPod touch");
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
    EXPECT_TRUE(
        ImagePickerController::availableMediaTypesForSourceType(ImagePickerController::SourceType::Camera).empty());
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary));
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(ImagePickerController::SourceType::Camera);
    EXPECT_EQ(picker->sourceType(), ImagePickerController::SourceType::PhotoLibrary) << "no camera to choose";
}

TEST_F(ImagePickerTest, TheLibraryListsTheSampleMediaOfTheWantedKinds) {
    present(ImagePickerController::SourceType::PhotoLibrary);
    // With only images wanted, the list holds strand.png and ødelagt.jpg but not ferje.mov or
    // notat.txt. The broken .jpg is still listed, even though its bytes are no picture.
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Photos\"\n"
              "  right \"Cancel\"\n"
              "table plain\n"
              "  section\n"
              "    row \"strand.png\"\n"
              "    row \"ødelagt.jpg\"\n");
    // The tap hands the delegate an image of the 4-pixel-wide sample and no edited image, because
    // editing was not allowed. The delegate's dismissal leaves the root controller with nothing
    // presented.
    ASSERT_TRUE(Interaction::tapRowWithText("strand.png"));
    ASSERT_EQ(picks->picked.size(), 1u);
    EXPECT_EQ(picks->picked[0].mediaType, "public.image");
    ASSERT_TRUE(picks->picked[0].originalImage);
    EXPECT_EQ(picks->picked[0].originalImage->pixelWidth(), 4);
    EXPECT_FALSE(picks->picked[0].editedImage);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(ImagePickerTest, TheLibraryIsPreparedWhenItIsFirstListed) {
    std::vector<std::string> prepared;
    // The preparation hook receives the sample media directory and writes a 2×2 picture there,
    // which must then show up in the list.
    ImagePickerController::setLibraryPreparation([&prepared](const std::string& folder) {
        prepared.push_back(folder);
        Image picture(2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 90));
        FileManager::writeAtomically(folder + "/fjord.png", picture.PNGRepresentation());
    });
    auto picker = std::make_shared<ImagePickerController>();
    // Making a picker runs no preparation; it runs once the picker is presented.
    EXPECT_TRUE(prepared.empty()) << "a picker not yet shown prepares nothing";
    picker->setDelegate(picks);
    root->presentModalViewController(picker, true);
    // Clearing the hook right after presenting keeps later tests from inheriting it.
    ImagePickerController::setLibraryPreparation(nullptr);
    ASSERT_EQ(prepared, (std::vector<std::string>{ImagePickerController::sampleMediaDirectory()}));
    EXPECT_NE(ScreenText::describe().find("row \"fjord.png\""), std::string::npos) << ScreenText::describe();
    ASSERT_TRUE(picker->pickMedia("fjord.png"));
    EXPECT_EQ(picks->picked[0].originalImage->pixelWidth(), 2);
}

TEST_F(ImagePickerTest, MoviesArePickedByTheirFileAndBrokenPicturesNotAtAll) {
    auto picker = present(ImagePickerController::SourceType::PhotoLibrary,
                          {PickedMediaInfo::imageType, PickedMediaInfo::movieType});
    // With both kinds wanted the list is sorted, and ødelagt.jpg comes last because its first byte
    // in UTF-8 sorts after every ASCII letter. The .txt file is never offered.
    EXPECT_EQ(picker->availableMedia(), (std::vector<std::string>{"ferje.mov", "strand.png", "ødelagt.jpg"}));
    // A file that cannot be read as a picture, or one that is not listed, is refused and nothing
    // reaches the delegate.
    EXPECT_FALSE(picker->pickMedia("ødelagt.jpg"));
    EXPECT_FALSE(picker->pickMedia("notat.txt"));
    EXPECT_TRUE(picks->picked.empty());
    ASSERT_TRUE(picker->pickMedia("ferje.mov"));
    ASSERT_EQ(picks->picked.size(), 1u);
    EXPECT_EQ(picks->picked[0].mediaType, "public.movie");
    EXPECT_EQ(picks->picked[0].mediaURL, "file://" + ImagePickerController::sampleMediaDirectory() + "/ferje.mov");
}

TEST_F(ImagePickerTest, TheCameraTakesAPictureOrIsCancelled) {
    auto picker = present(ImagePickerController::SourceType::Camera);
    // Editing is turned on after the picker has been presented, and the shutter still hands back
    // an edited image.
    picker->setAllowsEditing(true);
    EXPECT_TRUE(Interaction::tapText("Take Photo"));
    ASSERT_EQ(picks->picked.size(), 1u);
    EXPECT_TRUE(picks->picked[0].editedImage);

    // The first picker was dismissed by the delegate, so a second one can be presented on the same
    // root; cancelling it counts one cancel and adds no pick.
    present(ImagePickerController::SourceType::Camera);
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Cancel"));
    EXPECT_EQ(picks->cancelled, 1);
    EXPECT_EQ(picks->picked.size(), 1u);
    EXPECT_FALSE(root->presentedViewController());
}

// The shutter says "Take Photo": with movies allowed too, it still takes a
// photo (the library's movie sorts first).
TEST_F(ImagePickerTest, TheShutterTakesAPhotoEvenWhenMoviesAreAllowed) {
    present(ImagePickerController::SourceType::Camera, {PickedMediaInfo::imageType, PickedMediaInfo::movieType});
    EXPECT_TRUE(Interaction::tapText("Take Photo"));
    ASSERT_EQ(picks->picked.size(), 1u);
    EXPECT_EQ(picks->picked[0].mediaType, PickedMediaInfo::imageType);

    // With movies alone wanted, the same shutter hands back a movie instead.
    present(ImagePickerController::SourceType::Camera, {PickedMediaInfo::movieType});
    EXPECT_TRUE(Interaction::tapText("Take Photo"));
    ASSERT_EQ(picks->picked.size(), 2u);
    EXPECT_EQ(picks->picked[1].mediaType, PickedMediaInfo::movieType) << "a camera asked for movies alone";
}

// The limits on pictures fetched from servers are not the phone's: its own
// pictures are taken whole, however large a camera makes them, up to
// largestPictureSide a side; beyond that, and for a file that is no
// picture, the reader is told and the picker stays open.
TEST_F(ImagePickerTest, TheLibrarysPicturesAreTakenAtTheirOwnSizeOrRefusedWithAnAlert) {
    // One row per file. A null alert means the picture must be taken at its own size; otherwise it
    // is the message the reader must see.
    struct Case {
        const char* file;
        int width;
        int height;
        const char* alert;  // none: taken
    } cases[] = {
        {"kamera.jpg", 4000, 3000, nullptr},
        {"panorama.png", ImagePickerController::largestPictureSide, 2100, nullptr},  // more pixels than 4096²
        {"for-bred.png", ImagePickerController::largestPictureSide + 1, 2,
         "The picture is larger than 8192 × 8192 pixels."},
        {"ødelagt.jpg", 0, 0, "The file is no picture that can be read."},
    };
    std::string folder = ImagePickerController::sampleMediaDirectory();
    // Only cases with a size get a file written, and the extension picks PNG or JPEG (at quality
    // 0.5). ødelagt.jpg keeps the unreadable bytes written by SetUp.
    for (const Case& c : cases) {
        if (c.width > 0) {
            Image picture(c.width, c.height,
                          std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height * 4, 120));
            std::string name = c.file;
            Data bytes = name.ends_with(".png") ? picture.PNGRepresentation() : picture.JPEGRepresentation(0.5);
            ASSERT_TRUE(FileManager::writeAtomically(folder + "/" + name, bytes));
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts with an empty record and a freshly presented picker.
        picks->picked.clear();
        auto picker = present(ImagePickerController::SourceType::PhotoLibrary);
        bool taken = picker->pickMedia(c.file);
        if (!c.alert) {
            ASSERT_TRUE(taken);
            ASSERT_EQ(picks->picked.size(), 1u);
            ASSERT_TRUE(picks->picked[0].originalImage);
            EXPECT_EQ(picks->picked[0].originalImage->pixelWidth(), c.width) << "at its own size";
            EXPECT_EQ(picks->picked[0].originalImage->pixelHeight(), c.height);
            EXPECT_EQ(ScreenText::describe().find("alert"), std::string::npos);
            continue;
        }
        EXPECT_FALSE(taken);
        EXPECT_TRUE(picks->picked.empty());
        std::string shown = ScreenText::describe();
        EXPECT_NE(shown.find("alert \"The picture cannot be used\": \"" + std::string(c.alert) + "\""),
                  std::string::npos)
            << shown;
        // After OK the alert is gone but the picker stays presented. It is then dismissed without
        // animation so the next case presents from a bare root.
        ASSERT_TRUE(Interaction::pressAlertButton("OK"));
        EXPECT_EQ(root->presentedViewController(), picker) << "the reader may pick another";
        root->dismissModalViewControllerAnimated(false);
    }
}

// ---- location

namespace {
// Records every fix, whether an old location came with it, and every error, in the order they
// arrive.
class Positions : public LocationManagerDelegate {
public:
    void didUpdateToLocation(LocationManager&, const Location& location, const std::optional<Location>& old) override {
        fixes.push_back(location);
        hadOld.push_back(old.has_value());
    }
    void didFailWithError(LocationManager&, const Error& error) override { errors.push_back(error); }
    std::vector<Location> fixes;
    std::vector<bool> hadOld;
    std::vector<Error> errors;
};
}  // namespace

class LocationManagerTest : public ToolkitTest {
protected:
    // Each test gets a fresh manager whose delegate is a new recorder, asking for hundred-metre
    // accuracy.
    void SetUp() override {
        ToolkitTest::SetUp();
        manager = std::make_shared<LocationManager>();
        positions = std::make_shared<Positions>();
        manager->setDelegate(positions);
        manager->setDesiredAccuracy(LocationManager::AccuracyHundredMeters);
    }
    std::shared_ptr<LocationManager> manager;
    std::shared_ptr<Positions> positions;
};

TEST_F(LocationManagerTest, UpdatesBringFixesUntilStopped) {
    manager->startUpdatingLocation();
    EXPECT_TRUE(positions->fixes.empty()) << "fixes come on a later turn";
    Interaction::settle();
    ASSERT_EQ(positions->fixes.size(), 1u);
    // The first fix is at the simulated default position, with an accuracy of 100 to match the
    // desired accuracy and a timestamp of now.
    EXPECT_EQ(positions->fixes[0], (Location{60.3913, 5.3221, 100, Clock::now()}));

    Clock::advance(30);
    // Moving the simulated position delivers a fix at once, without settling. Its accuracy reads
    // 100, not the 5 passed here.
    LocationManager::setSimulatedPosition(59.9, 10.7, 5);
    LocationManager::deliverLocation(Location{59.0, 10.0, 65, Clock::now().addingTimeInterval(-5)});
    ASSERT_EQ(positions->fixes.size(), 3u);
    EXPECT_EQ(positions->fixes[1], (Location{59.9, 10.7, 100, Clock::now()}));
    // A delivered location keeps its own timestamp, here five seconds in the past.
    EXPECT_EQ(positions->fixes[2].timestamp.timeIntervalSinceNow(), -5);
    // Only the very first fix arrives without an old location.
    EXPECT_EQ(positions->hadOld, (std::vector<bool>{false, true, true}));
    // location() is the latest fix delivered, whether it was simulated or handed in.
    EXPECT_EQ(manager->location(), positions->fixes[2]);

    manager->stopUpdatingLocation();
    // While stopped, position changes reach no one.
    LocationManager::setSimulatedPosition(1, 2);
    EXPECT_EQ(positions->fixes.size(), 3u);

    manager->startUpdatingLocation();
    manager->stopUpdatingLocation();
    Interaction::settle();
    EXPECT_EQ(positions->fixes.size(), 3u) << "stopped before the fix came";
    manager->startUpdatingLocation();
    manager->startUpdatingLocation();
    Interaction::settle();
    LocationManager::deliverLocation(Location{1, 1, 10, Clock::now()});
    // Count: 3 before, plus 1 after settling (the double start gives only one), plus 1 for the
    // delivery, makes 5.
    EXPECT_EQ(positions->fixes.size(), 5u) << "one fix per delivery, however often it was started";
}

TEST_F(LocationManagerTest, ADeniedPositionFailsWithCodeOne) {
    struct Case {
        LocationManager::AuthorizationStatus status;
        bool servicesOn;
        int fixes;
        int deniedErrors;
    };
    using Status = LocationManager::AuthorizationStatus;
    // Denied, Restricted, or services switched off each give one error and no fix. NotDetermined
    // asks the reader, is answered yes and gives one fix.
    for (const Case& permission : std::vector<Case>{{Status::Denied, true, 0, 1},
                                                    {Status::Restricted, true, 0, 1},
                                                    {Status::Authorized, false, 0, 1},
                                                    {Status::NotDetermined, true, 1, 0}}) {
        positions->fixes.clear();
        positions->errors.clear();
        LocationManager::setAuthorizationStatus(permission.status);
        LocationManager::setLocationServicesEnabled(permission.servicesOn);
        manager->startUpdatingLocation();
        Interaction::settle();
        manager->stopUpdatingLocation();
        EXPECT_EQ(static_cast<int>(positions->fixes.size()), permission.fixes);
        ASSERT_EQ(static_cast<int>(positions->errors.size()), permission.deniedErrors);
        if (permission.deniedErrors) {
            // Refusals come as errors in the kCLErrorDomain domain, carrying the DeniedError code.
            EXPECT_EQ(positions->errors[0].domain(), "kCLErrorDomain");
            EXPECT_EQ(positions->errors[0].code(), LocationManager::DeniedError);
        }
    }
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationManager::AuthorizationStatus::Authorized)
        << "the reader allowed it when asked";

    // With updates running and services on, a forced LocationUnknownError reaches the delegate as
    // one error with code 0.
    LocationManager::setLocationServicesEnabled(true);
    positions->errors.clear();
    manager->startUpdatingLocation();
    LocationManager::failUpdates(LocationManager::LocationUnknownError);
    ASSERT_EQ(positions->errors.size(), 1u);
    EXPECT_EQ(positions->errors[0].code(), 0);
}

// ---- push registration

namespace {
// At launch the listener keeps the remote-notification payload from the launch options and asks
// for badge and alert notifications. After that it records tokens as printed data, registration
// failures, and each received payload's "d" value tagged with whether the application was active.
class PushListener : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application& application, const Value& options) override {
        launchPayload = options[Application::LaunchOptionsRemoteNotificationKey];
        application.registerForRemoteNotificationTypes(Application::RemoteNotificationTypeBadge |
                                                       Application::RemoteNotificationTypeAlert);
        return true;
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Data& token) override {
        tokens.push_back(Value(token).description());
    }
    void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) override {
        failures.push_back(error);
    }
    void didReceiveRemoteNotification(Application& application, const Value& payload) override {
        received.push_back(payload["d"].string() +
                           (application.applicationState() == ApplicationState::Active ? " active" : " inactive"));
    }
    Value launchPayload;
    std::vector<std::string> tokens;
    std::vector<std::string> failures;
    std::vector<std::string> received;
};
}  // namespace

class RemoteNotificationTest : public ToolkitTest {};

TEST_F(RemoteNotificationTest, RegistrationIsAnsweredWithATokenOrAFailure) {
    auto application = Application::sharedApplication();
    // A nine-byte token to be answered to the next registration; its printed form groups the bytes
    // in hex words of four.
    application->setRemoteNotificationRegistrationAnswer(Data{0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x07, 0x18, 0x29});
    auto listener = std::make_shared<PushListener>();
    Value payload{{"aps", Value{{"alert", "Ferja er innstilt"}}}, {"d", "v"}, {"artikkelid", 1001}};
    // The launch options carry the payload under LaunchOptionsRemoteNotificationKey, and the
    // listener registers during the launch.
    application->launch(listener, Value{{Application::LaunchOptionsRemoteNotificationKey, payload}});
    EXPECT_EQ(listener->launchPayload, payload);
    EXPECT_TRUE(listener->tokens.empty()) << "the answer comes on a later turn";
    Interaction::settle();
    EXPECT_EQ(listener->tokens, (std::vector<std::string>{"<a1b2c3d4 e5f60718 29>"}));

    // No token, only an error text, so the next registration fails with that text.
    application->setRemoteNotificationRegistrationAnswer(std::nullopt, "no push service");
    application->registerForRemoteNotificationTypes(Application::RemoteNotificationTypeAlert);
    Interaction::settle();
    EXPECT_EQ(listener->failures, (std::vector<std::string>{"no push service"}));

    Interaction::receivePushNotification(Value{{"d", "a"}});
    // A notification received while active is tagged "active"; after resignActive the next one is
    // tagged "inactive".
    application->resignActive();
    Interaction::receivePushNotification(Value{{"d", "b"}});
    EXPECT_EQ(listener->received, (std::vector<std::string>{"a active", "b inactive"}));
}
