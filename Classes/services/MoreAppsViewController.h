#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

class MoreAppsModel;

// The More Apps tab's root: the broadcaster's other applications from the
// "rootXMLURL" feed of its tab dictionary, one row each with its icon, title
// and description. Choosing one opens the application by its URL scheme when
// the phone has it, and its store page otherwise.
//
// The feed is fetched when the view loads and each icon when its row is
// shown, both on the main thread. Main thread only; lives in a shared_ptr.
class MoreAppsViewController : public VelaBaseTableViewController {
public:
    MoreAppsViewController(const platform::Value& moduleDefines, platform::TableView::Style style);
    ~MoreAppsViewController() override;

    static constexpr double rowHeight = 67;
    static constexpr int titleLabelTag = 1;
    static constexpr int descriptionLabelTag = 2;
    static constexpr int iconViewTag = 3;

    const platform::Value& moduleDefines() const { return _moduleDefines; }
    const platform::Value& defines() const { return _moduleDefines; }
    const std::shared_ptr<MoreAppsModel>& mam() const { return _mam; }
    const platform::Value& apps() const { return _apps; }

    void viewDidLoad() override;

    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // The address that opens the application of `entry` ("someapp://" for
    // the identifier "example.company.someapp"); empty without an identifier.
    static std::string schemeAddressOf(const platform::Value& entry);
    // Opens the entry's application, or its store page when the phone cannot
    // open the application; answers the address opened (empty: none).
    static std::string openApp(const platform::Value& entry);

private:
    std::shared_ptr<platform::TableViewCell> makeCell() const;
    static void trackPageview(const std::string& path);

    platform::Value _moduleDefines;
    std::shared_ptr<MoreAppsModel> _mam;
    platform::Value _apps = platform::Value::array();
};
