#pragma once

#include <memory>

#include "platform/ui/TableViewController.h"

namespace platform {
class View;
}

// The base of the application's content table screens. Each time it is shown
// it stores its tab's index as "activeTab"; a tab's first screen gets the
// home logo as its left button (unless it has one), and every screen the
// header view as its right button (unless its creator set one).
//
// Subclasses that override viewWillAppear or viewDidAppear call these first.
class VelaBaseTableViewController : public platform::TableViewController {
public:
    explicit VelaBaseTableViewController(platform::TableView::Style style = platform::TableView::Style::Plain);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    virtual void addLogoToNavBar();
    virtual void addWeatherToNavBar();

    const std::shared_ptr<platform::View>& headerView() const { return _headerView; }
    void setHeaderView(std::shared_ptr<platform::View> headerView) { _headerView = std::move(headerView); }
    // An object the creator hands over for the screen to keep (owned).
    const std::shared_ptr<platform::Object>& delegate() const { return _delegate; }
    void setDelegate(std::shared_ptr<platform::Object> delegate) { _delegate = std::move(delegate); }

private:
    std::shared_ptr<platform::View> _headerView;
    std::shared_ptr<platform::Object> _delegate;
};
