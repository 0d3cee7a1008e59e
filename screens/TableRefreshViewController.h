#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "screens/TableRefreshDataSource.h"
#include "screens/VelaBaseTableViewController.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform
class TableRefreshView;

// The base of the table screens that reload by pulling the table down.
//
// configureTableRefreshView puts the header (TableRefreshView, height h) just
// above the table's content. A drag that begins outside a reload arms the
// header; pulled further than h it shows the release text (state 0), back
// above it the pull text (state 1). Let go at 65 points or more (whatever h
// is), and when the table's data source is a TableRefreshDataSource, the
// header stays in view (content inset h) with its spinner and the refreshing
// text (state 2) and the data source is asked to reload. Drags do nothing
// until the subclass calls dataSourceDidFinishRefreshing.
class TableRefreshViewController : public VelaBaseTableViewController, public TableRefreshDataSource {
public:
    explicit TableRefreshViewController(platform::TableView::Style style = platform::TableView::Style::Plain);

    // Texts not given (none) take their localised defaults.
    void configureTableRefreshView(const std::shared_ptr<platform::TableView>& table);
    void configureTableRefreshView(const std::shared_ptr<platform::TableView>& table,
                                   const std::optional<std::string>& upText, const std::optional<std::string>& downText,
                                   const std::optional<std::string>& refreshText);

    void viewDidLoad() override;

    // Reloads the subclass's data; does nothing here.
    void refreshTableViewDataSource() override {}
    // The subclass's reload is over: the header goes back to rest.
    void dataSourceDidFinishRefreshing();

    void showReloadAnimationAnimated(bool animated);
    void flipImageAnimated(bool animated);
    void setLastRefreshDate(std::optional<platform::Date> date);
    // 0: upText (release), 1: downText (pull), 2: refreshText; others change nothing.
    void setStatus(int status);
    void toggleActivityView(bool active);

    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

    std::shared_ptr<platform::TableView> refreshableTableView() const { return _refreshableTableView.lock(); }
    const std::shared_ptr<TableRefreshView>& refreshView() const { return _refreshView; }
    std::shared_ptr<platform::Label> timeLabel() const;
    std::shared_ptr<platform::Label> statusLabel() const;
    std::shared_ptr<platform::ImageView> directionImage() const;
    std::shared_ptr<platform::ActivityIndicatorView> activityView() const;

    const std::string& upText() const { return _upText; }
    void setUpText(std::string text) { _upText = std::move(text); }
    const std::string& downText() const { return _downText; }
    void setDownText(std::string text) { _downText = std::move(text); }
    const std::string& refreshText() const { return _refreshText; }
    void setRefreshText(std::string text) { _refreshText = std::move(text); }

    bool isReloading() const { return _reloading; }
    bool imageDown() const { return _imageDown; }
    bool checkForRefresh() const { return _checkForRefresh; }
    std::optional<platform::Date> lastDate() const { return _lastDate; }

    static constexpr double releaseDistance = 65;
    // Short date and time of the last refresh are written the Norwegian way.
    static constexpr const char* lastRefreshLocale = "nb-NO";

private:
    bool isRefreshableTable(const platform::ScrollView& scrollView) const;
    bool dataSourceAnswersRefresh(std::shared_ptr<TableRefreshDataSource>& refresher) const;
    double headerHeight() const;
    void setTopInset(double top);

    std::weak_ptr<platform::TableView> _refreshableTableView;
    std::shared_ptr<TableRefreshView> _refreshView;
    std::string _upText;
    std::string _downText;
    std::string _refreshText;
    bool _imageDown = false;
    bool _checkForRefresh = false;
    bool _reloading = false;
    std::optional<platform::Date> _lastDate;
};
