#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewDataSource.h"

// Wraps the platform's own data source of the More list: the same rows, each
// remade as a MoreTableViewCell in the application's colours, with grey
// separators. The wrapped data source is not owned; the tab bar controller
// keeps this one.
class MoreTableViewDataSource : public platform::TableViewDataSource {
public:
    MoreTableViewDataSource(const std::shared_ptr<platform::TableViewDataSource>& dataSource,
                            const platform::Value& defines);

    std::shared_ptr<platform::TableViewDataSource> originalDataSource() const { return _originalDataSource.lock(); }
    const platform::Value& defines() const { return _defines; }

    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;

private:
    std::weak_ptr<platform::TableViewDataSource> _originalDataSource;
    platform::Value _defines;
};
