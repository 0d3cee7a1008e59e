#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

// The Tip us form: a grouped table that lays out the views it is given, one
// array of views per section, one view per row. Rows cannot be selected;
// their heights are the form's (90, 30, 50, then 40 for each field row).
class TipUsTableView : public platform::TableView,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "TipUsCell";

    TipUsTableView(const platform::Rect& frame, Style style);

    // Sections of row views; the table becomes its own data source and delegate.
    void setSubViews(std::vector<std::vector<std::shared_ptr<platform::View>>> sections);
    const std::vector<std::vector<std::shared_ptr<platform::View>>>& subViews() const { return _sections; }

    static double heightOfRowInSection(int section);

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<platform::IndexPath> willSelectRowAtIndexPath(platform::TableView& tableView,
                                                                const platform::IndexPath& indexPath) override;

private:
    std::vector<std::vector<std::shared_ptr<platform::View>>> _sections;
};
