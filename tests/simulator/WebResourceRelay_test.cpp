/*
 * Checks that WebResourceRelay serves a newsroom document only while its address is in the set
 * last given to `permit`, matching addresses after normalisation, and answers with a status, a
 * body and a refusal text. `permit` replaces the whole set, so `permit({})` withdraws everything.
 * Addresses under /_newsroom get 403 however they are spelled, and addresses the phone cannot
 * reach get 400 even when permitted.
 */
#include "app/browser/WebResourceRelay.h"

#include <gtest/gtest.h>

#include "support/NewsroomFixture.h"

namespace {

// A relay over a newsroom with one picture, which a page on screen refers to.
class WebResourceRelayTest : public ::testing::Test {
protected:
    NewsroomFixture newsroom{NewsroomFixture::TemporaryContent{}};
    WebResourceRelay relay;
    const std::string picture = "http://m.vela.test/bilder/kart.png";

    void SetUp() override {
        // A second document exists so the test can show a real document being refused only because
        // no page refers to it.
        newsroom.writeDocument("m.vela.test", "/bilder/kart.png", "PNG bytes");
        newsroom.writeDocument("m.vela.test", "/bilder/annet.png", "other bytes");
    }
};

}  // namespace

TEST_F(WebResourceRelayTest, OnlyWhatAPageOnScreenRefersToIsFetched) {
    EXPECT_EQ(relay.fetch(picture).status, 403) << "nothing is on screen yet";
    relay.permit({picture});
    WebResourceRelay::Answer answer = relay.fetch(picture);
    EXPECT_EQ(answer.status, 200) << answer.refusal;
    EXPECT_EQ(answer.body, "PNG bytes");
    // An upper-case scheme and host plus a ./ segment still match the permitted address.
    EXPECT_EQ(relay.fetch("HTTP://M.vela.test/bilder/./kart.png").body, "PNG bytes") << "written differently, the same";
    EXPECT_EQ(relay.fetch("http://m.vela.test/bilder/annet.png").status, 403);

    relay.permit({});
    EXPECT_EQ(relay.fetch(picture).status, 403) << "the page has left the screen";
}

TEST_F(WebResourceRelayTest, TheNewsroomsControlAddressesAreNeverRelayedEvenWhenAPageRefersToThem) {
    const std::vector<std::string> control = {
        "http://m.vela.test/_newsroom/fault?route=m.vela.test/bilder/kart.png&fault=500",
        "http://m.vela.test/%5Fnewsroom/fault?route=m.vela.test/bilder/kart.png&fault=500",
        "http://m.vela.test/bilder/../_newsroom/fault?route=m.vela.test/bilder/kart.png&fault=500",
        "http://m.vela.test/_NEWSROOM/faults/clear",
        "http://m.vela.test/_newsroom/tips",
        "http://m.vela.test/_newsroom",
    };
    // Permitting the control addresses as well makes their 403 come from the control rule and not
    // from being off screen, which is why the refusal text is checked too.
    std::vector<std::string> permitted = control;
    permitted.push_back(picture);
    relay.permit(permitted);
    for (const auto& address : control) {
        WebResourceRelay::Answer answer = relay.fetch(address);
        EXPECT_EQ(answer.status, 403) << address;
        EXPECT_NE(answer.refusal.find("control addresses"), std::string::npos) << address;
    }
    // Several control addresses name fault=500 for this picture's route, so a 200 here shows that
    // none of them reached the newsroom.
    EXPECT_EQ(relay.fetch(picture).status, 200) << "no fault was set through the relay";
}

TEST_F(WebResourceRelayTest, AddressesThePhoneCannotReachAreRefused) {
    const std::vector<std::string> unreachable = {"http://127.0.0.1:1/", "http://localhost/x.png",
                                                  "http://elsewhere.example/x.png", "file:///etc/passwd",
                                                  "https://m.vela.test/bilder/kart.png"};
    relay.permit(unreachable);
    for (const auto& address : unreachable) {
        // Each of these was permitted, so the 400 comes from where they point.
        EXPECT_EQ(relay.fetch(address).status, 400) << address;
    }
}
