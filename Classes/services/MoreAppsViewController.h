#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

class MoreAppsModel;

namespace platform {
class Image;
class OperationQueue;
}  // namespace platform

// The More Apps tab's root: the broadcaster's other applications from the
// "rootXMLURL" feed of its tab dictionary, one row each with its icon, title
// and description. Choosing one opens the application by its URL scheme when
// the phone has it, and its store page otherwise.
//
// The feed is fetched when the view loads and each icon when its row is
// first shown, both on the screen's own queue: the list fills in when the
// feed has been read, and a row's icon shows when it has come. Each icon is
// fetched once in the screen's life. Main thread only; lives in a shared_ptr.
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
    void modelDidLoad(std::shared_ptr<MoreAppsModel> model);
    // The icon at `address` once it has come; asks the queue for it the first time.
    std::shared_ptr<platform::Image> iconAt(const std::string& address);
    void iconDidLoad(const std::string& address, std::shared_ptr<platform::Image> icon);
    std::shared_ptr<platform::TableViewCell> makeCell() const;
    static void trackPageview(const std::string& path);

    platform::Value _moduleDefines;
    std::shared_ptr<MoreAppsModel> _mam;
    platform::Value _apps = platform::Value::array();
    std::unique_ptr<platform::OperationQueue> _queue;
    // Icons by address: a null picture for one asked for that has not come
    // (or never will); an address missing has not been asked for.
    std::map<std::string, std::shared_ptr<platform::Image>> _icons;
};
