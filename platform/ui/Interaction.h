#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Device.h"
#include "platform/ui/IndexPath.h"

namespace platform {

class BarButtonItem;
class PickerView;
class SegmentedControl;
class NavigationController;
class ScrollView;
class TabBarController;
class TableView;
class TextField;
class TextView;
class View;
class ViewController;
class Window;

// Everything a reader does with the phone, as calls. Each call acts on what is
// on screen, as a finger would (a hidden or disabled control does nothing),
// then lets the run loop finish what the action posted (animations, settling
// scroll views) without waiting for network or timers. Calls answer whether
// there was something to act on.
class Interaction {
public:
    // Taps: a control gets touch-down and touch-up-inside; a cell's row is
    // selected; a view inside either reaches it.
    static bool tap(const std::shared_ptr<View>& view);
    static bool tapText(const std::string& text);  // the frontmost visible view showing it
    static bool tapBarButtonItem(const std::shared_ptr<BarButtonItem>& item);
    // The navigation bar on screen: its back button, or a button by its title.
    static bool tapBackButton();
    static bool tapNavigationBarButton(const std::string& title);

    static bool tapRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath);
    static bool tapRowWithText(const std::string& text);  // a visible row showing the text
    static bool tapAccessory(const std::shared_ptr<TableView>& table, const IndexPath& indexPath);
    static bool deleteRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath);

    // Typing: the field takes the keyboard first.
    static bool type(const std::shared_ptr<TextField>& field, const std::string& text);
    static bool pressReturn(const std::shared_ptr<TextField>& field);
    static bool type(const std::shared_ptr<TextView>& textView, const std::string& text);

    // Drags: the finger moves the content by `points` (down: the content is
    // pulled down, as to refresh) in steps, then lets go.
    static bool dragDown(const std::shared_ptr<ScrollView>& scrollView, double points);
    static bool dragUp(const std::shared_ptr<ScrollView>& scrollView, double points);
    static bool drag(const std::shared_ptr<ScrollView>& scrollView, double dx, double dy);

    static bool tapSegment(const std::shared_ptr<SegmentedControl>& control, int index);
    static bool pickRow(const std::shared_ptr<PickerView>& picker, int row, int component);

    // The frontmost alert or action sheet.
    static bool pressAlertButton(const std::string& title);

    static bool selectTab(int barIndex);  // of the tab bar on screen; 4 is More when shown
    static bool selectTab(const std::string& title);
    static bool selectMoreRow(const std::string& title);  // a row of the More list

    static void rotate(DeviceOrientation orientation);
    // Home button, `seconds` away by the test clock, and back.
    static void sendToBackground(double seconds);
    static void receiveMemoryWarning();
    // A push notification arrives (opened from outside while in the background, or while active).
    static void receivePushNotification(const Value& payload);

    // Runs what was posted to the run loop until nothing is left (no waiting).
    static void settle();

    // What is on screen.
    static std::shared_ptr<Window> keyWindow();
    static std::shared_ptr<TabBarController> tabBarController();
    static std::shared_ptr<NavigationController> visibleNavigationController();
    static std::shared_ptr<ViewController> visibleViewController();
};

}  // namespace platform
