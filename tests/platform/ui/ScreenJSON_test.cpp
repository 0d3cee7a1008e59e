/*
 * Checks the JSON form of the screen from ScreenJSON::describe: screen size, status bar, alerts
 * and a tree of views. Each view has a kind, a frame in window coordinates and fields for its
 * kind, such as texts, fonts, colours, image names and bar items. findKind returns the first view
 * of a kind in depth-first order, while collect flattens the whole tree so a test can scan every
 * view. Each test launches the sample application, adds views of its own to the stories screen,
 * then parses one dump.
 */
#include "platform/ui/ScreenJSON.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SampleApplication.h"
#include "ToolkitFixture.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Toolbar.h"

using namespace platform;
using nlohmann::json;

namespace {
// Depth first: the first view of a kind, and every view.
const json* findKind(const json& views, const std::string& kind) {
    for (const auto& view : views) {
        // A view is tested before its children, so an outer match wins over a nested one. The
        // returned pointer points into the parsed json and is valid only while that object lives.
        if (view["kind"] == kind) {
            return &view;
        }
        // Views without children have no "children" key, so the key is checked before recursing.
        if (view.contains("children")) {
            if (auto found = findKind(view["children"], kind)) {
                return found;
            }
        }
    }
    return nullptr;
}

void collect(const json& views, std::vector<json>& all) {
    for (const auto& view : views) {
        // Each view is copied whole, children included, before its descendants are appended after
        // it, giving pre-order.
        all.push_back(view);
        if (view.contains("children")) {
            collect(view["children"], all);
        }
    }
}
}  // namespace

class ScreenJSONTest : public ToolkitTest {};

TEST_F(ScreenJSONTest, EveryVisibleViewWithItsFrameTextsColoursAndPictures) {
    auto app = std::make_shared<sample::SampleDelegate>();
    Application::sharedApplication()->launch(app);
    // Turns on the indicator that the status bar reports as networkActivity.
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    auto logo = std::make_shared<Image>(30, 20, std::vector<std::uint8_t>(30 * 20 * 4, 200));
    logo->setName("velamorvik_navlogo.png");
    auto logoView = std::make_shared<ImageView>(logo);
    logoView->setFrame(Rect(5, 300, 30, 20));
    logoView->setBackgroundColor(Color(1, 0, 0));
    // The logo is placed at y 300 inside the stories view, which begins 64 points down (status bar
    // 20 plus navigation bar 44), so the dump gives y 364.
    app->stories->view()->addSubview(logoView);
    // refresh raises the "Refreshed" alert that the dump lists under alerts.
    app->stories->refresh();

    json screen = json::parse(ScreenJSON::describe());
    EXPECT_EQ(screen["screen"]["height"], 480);
    EXPECT_EQ(screen["statusBar"]["networkActivity"], true);
    ASSERT_EQ(screen["alerts"].size(), 1u);
    EXPECT_EQ(screen["alerts"][0]["title"], "Refreshed");
    EXPECT_EQ(screen["alerts"][0]["buttons"], json::array({"OK"}));

    const json* bar = findKind(screen["views"], "navigation bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ((*bar)["title"], "News");
    EXPECT_EQ((*bar)["right"]["title"], "Refresh");
    EXPECT_EQ((*bar)["frame"], json::array({0, 20, 320, 44}));

    const json* tabs = findKind(screen["views"], "tab bar");
    ASSERT_TRUE(tabs);
    EXPECT_EQ((*tabs)["items"].size(), 5u);
    EXPECT_EQ((*tabs)["items"][0]["selected"], true);

    std::vector<json> all;
    collect(screen["views"], all);
    bool sawStory = false;
    bool sawLogo = false;
    for (const auto& view : all) {
        if (view["kind"] == "label" && view["text"] == "Story 1") {
            sawStory = true;
            EXPECT_EQ(view["font"], "Helvetica-Bold 18");
            EXPECT_EQ(view["textColor"], "#000000");
            EXPECT_GE(view["frame"][1].get<double>(), 64) << "in window coordinates, below the bar";
        }
        // value with a default lets views without an "image" key pass this check instead of
        // failing it.
        if (view["kind"] == "image" && view.value("image", "") == "velamorvik_navlogo.png") {
            sawLogo = true;
            EXPECT_EQ(view["backgroundColor"], "#ff0000");
            EXPECT_EQ(view["frame"], json::array({5, 364, 30, 20}));
        }
        // Only nine rows fit at offset zero, so Story 12 has no view in the dump.
        EXPECT_FALSE(view["kind"] == "label" && view["text"] == "Story 12") << "rows out of view are left out";
    }
    EXPECT_TRUE(sawStory);
    EXPECT_TRUE(sawLogo);
}

TEST_F(ScreenJSONTest, SystemItemsAreNamedBesideTheirTitles) {
    auto app = std::make_shared<sample::SampleDelegate>();
    Application::sharedApplication()->launch(app);
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 300, 320, 44));
    toolbar->setItems({std::make_shared<BarButtonItem>("Send", BarButtonItem::Style::Bordered, TargetAction()),
                       std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction()),
                       std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Action, TargetAction())});
    app->stories->view()->addSubview(toolbar);

    json screen = json::parse(ScreenJSON::describe());
    const json* bar = findKind(screen["views"], "navigation bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ((*bar)["right"]["title"], "Refresh");
    // Refresh is a system item, so the dump gives both its title and its systemItem name.
    EXPECT_EQ((*bar)["right"]["systemItem"], "Refresh");

    const json* tools = findKind(screen["views"], "toolbar");
    ASSERT_TRUE(tools);
    const json& items = (*tools)["items"];
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]["title"], "Send");
    EXPECT_FALSE(items[0].contains("systemItem")) << "an item with a title of its own is not a system item";
    // A flexible space is named only by its systemItem, written in lower-case words.
    EXPECT_EQ(items[1]["systemItem"], "flexible space");
    EXPECT_EQ(items[2]["title"], "Action");
    EXPECT_EQ(items[2]["systemItem"], "Action");

    const json* tabs = findKind(screen["views"], "tab bar");
    ASSERT_TRUE(tabs);
    const json& tabItems = (*tabs)["items"];
    ASSERT_FALSE(tabItems.empty());
    // The More tab is a system item; the first tab, titled by the sample, is not.
    EXPECT_EQ(tabItems.back()["title"], "More");
    EXPECT_EQ(tabItems.back()["systemItem"], "More");
    EXPECT_FALSE(tabItems.front().contains("systemItem"));
}
