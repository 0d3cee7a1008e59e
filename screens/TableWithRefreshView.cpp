/*
 * Builds the pull-to-refresh header that a screen drives itself. The constructor adds a one-point
 * grey line at the bottom and sets the pull text and the no-date time text. setStatus and
 * toggleActivityView switch the status label, the spinner and the arrow. layoutSubviews keeps the
 * line on the bottom edge whenever the view is resized.
 */
#include "screens/TableWithRefreshView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

TableWithRefreshView::TableWithRefreshView(const Rect& frame) : TableRefreshView(frame) {
    // frame.height() - 1 puts the line's top one point above the bottom edge, so a 60-point header
    // gets it at y = 59.
    _bottomLine = std::make_shared<View>(Rect(0, frame.height() - 1, frame.width(), 1));
    _bottomLine->setBackgroundColor(Color::colorWithWhite(0.51, 1));
    addSubview(_bottomLine);
    setStatus(1);
    setLastUpdatedDate(std::nullopt);
}

void TableWithRefreshView::layoutSubviews() {
    Rect edge = bounds();
    _bottomLine->setFrame(Rect(0, edge.height() - 1, edge.width(), 1));
}

// Only the flag flips here: the arrow picture is not turned, and the animated argument is ignored.
void TableWithRefreshView::flipImageAnimated(bool) { _isFlipped = !_isFlipped; }

void TableWithRefreshView::setLastUpdatedDate(std::optional<Date> date) {
    _lastUpdatedDate = date;
    lastUpdatedLabel()->setText(lastRefreshText(date, ""));
}

void TableWithRefreshView::setStatus(int status) {
    switch (status) {
        case 0:
            statusLabel()->setText(localizedString("Release to refresh..."));
            break;
        case 1:
            statusLabel()->setText(localizedString("Pull down to refresh..."));
            break;
        case 2:
            statusLabel()->setText(localizedString("Loading..."));
            break;
        default:
            break;
    }
}

void TableWithRefreshView::toggleActivityView(bool active) {
    if (active) {
        activityView()->startAnimating();
        arrowImage()->setHidden(true);
        // Turning on also shows the loading text (state 2); turning off leaves the status text for
        // the caller to set.
        setStatus(2);
    } else {
        activityView()->stopAnimating();
        arrowImage()->setHidden(false);
    }
}
