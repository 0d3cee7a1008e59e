/*
 * Adds pull-to-refresh to a table screen. configureTableRefreshView places a header just above the
 * table's content and keeps a weak reference to the table. The scroll-view callbacks, checked
 * against that table, flip the arrow state and the status text as the pull passes the header
 * height. A release pulled far enough starts the data source's refresh, which must end with
 * dataSourceDidFinishRefreshing. While refreshing, _reloading blocks new pulls and the table's top
 * inset keeps the header on screen.
 */
#include "screens/TableRefreshViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "screens/TableRefreshView.h"

using namespace platform;

namespace {
// These are keys that are passed through localizedString when used.
const char* const defaultUpText = "Release to refresh";
const char* const defaultDownText = "Pull down to refresh";
const char* const defaultRefreshText = "Table is refreshing...";
}  // namespace

TableRefreshViewController::TableRefreshViewController(TableView::Style style) : VelaBaseTableViewController(style) {}

void TableRefreshViewController::viewDidLoad() {
    VelaBaseTableViewController::viewDidLoad();
    // Only the down text is set here; configuring the header sets all three texts again.
    _downText = localizedString(defaultDownText);
}

void TableRefreshViewController::configureTableRefreshView(const std::shared_ptr<TableView>& table) {
    configureTableRefreshView(table, std::nullopt, std::nullopt, std::nullopt);
}

void TableRefreshViewController::configureTableRefreshView(const std::shared_ptr<TableView>& table,
                                                           const std::optional<std::string>& upText,
                                                           const std::optional<std::string>& downText,
                                                           const std::optional<std::string>& refreshText) {
    // A null table is ignored, and any existing header stays.
    if (!table) {
        return;
    }
    // Reconfiguring replaces the header: the old one is taken out of whatever view holds it.
    if (_refreshView) {
        _refreshView->removeFromSuperview();
    }
    _refreshableTableView = table;
    _refreshView = TableRefreshView::create();
    // A negative y equal to its height puts the header just above the table's content, so it is
    // seen only when the table is pulled down; its width follows the table, while the labels stay
    // 320 wide.
    _refreshView->setFrame(
        Rect(0, -_refreshView->frame().height(), table->frame().width(), _refreshView->frame().height()));
    table->addSubview(_refreshView);

    // Unset texts fall back to the localized defaults; status 1 shows the down text, and
    // setLastRefreshDate puts the stored date into the new time label.
    _upText = upText.value_or(localizedString(defaultUpText));
    _downText = downText.value_or(localizedString(defaultDownText));
    _refreshText = refreshText.value_or(localizedString(defaultRefreshText));
    setStatus(1);
    setLastRefreshDate(_lastDate);
}

std::shared_ptr<Label> TableRefreshViewController::timeLabel() const {
    return _refreshView ? _refreshView->timeLabel() : nullptr;
}

std::shared_ptr<Label> TableRefreshViewController::statusLabel() const {
    return _refreshView ? _refreshView->statusLabel() : nullptr;
}

std::shared_ptr<ImageView> TableRefreshViewController::directionImage() const {
    return _refreshView ? _refreshView->directionImage() : nullptr;
}

std::shared_ptr<ActivityIndicatorView> TableRefreshViewController::activityView() const {
    return _refreshView ? _refreshView->activityView() : nullptr;
}

double TableRefreshViewController::headerHeight() const { return _refreshView ? _refreshView->frame().height() : 0; }

// Compared by address, so callbacks from any other scroll view are ignored; once the table is
// destroyed, nothing matches.
bool TableRefreshViewController::isRefreshableTable(const ScrollView& scrollView) const {
    auto table = _refreshableTableView.lock();
    return table && table.get() == &scrollView;
}

bool TableRefreshViewController::dataSourceAnswersRefresh(std::shared_ptr<TableRefreshDataSource>& refresher) const {
    auto table = _refreshableTableView.lock();
    // The out parameter is the table's data source when it is a TableRefreshDataSource, and null
    // otherwise.
    refresher = table ? std::dynamic_pointer_cast<TableRefreshDataSource>(table->dataSource()) : nullptr;
    return refresher != nullptr;
}

void TableRefreshViewController::scrollViewWillBeginDragging(ScrollView& scrollView) {
    // Checking starts only with a drag that begins while not reloading; until then
    // scrollViewDidScroll ignores offsets.
    if (isRefreshableTable(scrollView) && !_reloading) {
        _checkForRefresh = true;
    }
}

void TableRefreshViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (!isRefreshableTable(scrollView) || !_checkForRefresh || _reloading) {
        return;
    }
    double y = scrollView.contentOffset().y;
    double h = headerHeight();
    // With h = 65 and the flag clear, a pull to y = −70 toggles it and shows the up text;
    // scrolling back to y = −30 toggles it again and shows the down text.
    if (_imageDown) {
        if (y > -h && y < 0) {
            flipImageAnimated(true);
            setStatus(1);
        }
    } else if (y < -h) {
        flipImageAnimated(true);
        setStatus(0);
    }
}

void TableRefreshViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    if (!isRefreshableTable(scrollView)) {
        return;
    }
    std::shared_ptr<TableRefreshDataSource> refresher;
    // The refresh starts on release only when the pull reached releaseDistance rather than the
    // header height, nothing is reloading, and the data source can refresh; the check ends on
    // every release.
    if (!_reloading && scrollView.contentOffset().y <= -releaseDistance && dataSourceAnswersRefresh(refresher)) {
        showReloadAnimationAnimated(true);
        refresher->refreshTableViewDataSource();
    }
    _checkForRefresh = false;
}

void TableRefreshViewController::setTopInset(double top) {
    if (auto table = _refreshableTableView.lock()) {
        EdgeInsets inset = table->contentInset();
        inset.top = top;
        table->setContentInset(inset);
    }
}

void TableRefreshViewController::showReloadAnimationAnimated(bool animated) {
    // Set first, so every drag and scroll from here until dataSourceDidFinishRefreshing is
    // ignored.
    _reloading = true;
    toggleActivityView(true);
    double h = headerHeight();
    if (animated) {
        // A top inset equal to the header height keeps the header visible after the finger lifts.
        View::animateWithDuration(0.2, [this, h] { setTopInset(h); });
    } else {
        setTopInset(h);
    }
}

void TableRefreshViewController::dataSourceDidFinishRefreshing() {
    _reloading = false;
    // Toggles _imageDown once more, undoing the toggle the pull made past the header height.
    flipImageAnimated(false);
    View::animateWithDuration(0.3, [this] {
        setTopInset(0);
        setStatus(1);
        toggleActivityView(false);
        // Without the inset the header slides away: the table comes back to its top.
        auto table = _refreshableTableView.lock();
        // Only a table left above its top and not being dragged is moved back to offset 0.
        if (table && !table->isDragging() && table->contentOffset().y < 0) {
            table->setContentOffset(Point{table->contentOffset().x, 0});
        }
    });
}

// Only the flag changes; the argument is unused and the image itself is not touched.
void TableRefreshViewController::flipImageAnimated(bool) { _imageDown = !_imageDown; }

// 0 is the up text, 1 the down text and 2 the refreshing text; any other value, or a missing
// header, changes nothing.
void TableRefreshViewController::setStatus(int status) {
    auto label = statusLabel();
    if (!label) {
        return;
    }
    switch (status) {
        case 0:
            label->setText(_upText);
            break;
        case 1:
            label->setText(_downText);
            break;
        case 2:
            label->setText(_refreshText);
            break;
        default:
            break;
    }
}

void TableRefreshViewController::toggleActivityView(bool active) {
    auto spinner = activityView();
    auto arrow = directionImage();
    if (!spinner || !arrow) {
        return;
    }
    // Starting hides the arrow and shows the refreshing text; stopping shows the arrow again but
    // leaves the text to the caller's setStatus.
    if (active) {
        spinner->startAnimating();
        arrow->setHidden(true);
        setStatus(2);
    } else {
        spinner->stopAnimating();
        arrow->setHidden(false);
    }
}

void TableRefreshViewController::setLastRefreshDate(std::optional<Date> date) {
    // The date is kept even without a header, so a later configureTableRefreshView can show it.
    _lastDate = date;
    if (auto label = timeLabel()) {
        label->setText(TableRefreshView::lastRefreshText(date, lastRefreshLocale));
    }
}
