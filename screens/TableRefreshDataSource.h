#pragma once

// A table data source that can reload its data when the reader pulls the
// table down (TableRefreshViewController). A table whose data source is not
// one never reloads by pulling.
class TableRefreshDataSource {
public:
    virtual ~TableRefreshDataSource() = default;

    // Reloads the data; the screen is told with dataSourceDidFinishRefreshing
    // when the reload is over.
    virtual void refreshTableViewDataSource() = 0;
};
