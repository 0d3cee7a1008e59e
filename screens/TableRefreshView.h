#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform

// The header above a table that refreshes by pulling: the state text, the
// time of the last refresh, the arrow and the spinner, placed from the
// view's bottom edge (height h):
//
//   statusLabel     0, h − 48, 320 × 20     bold 13-point, centred
//   timeLabel       0, h − 30, 320 × 20     14-point, centred
//   directionImage  25, h − 65, 30 × 55     "blueArrow.png", scaled to fit
//   activityView    25, h − 38, 20 × 20     grey spinner, hidden when stopped
//
// Both labels are grey (0.51) with a white shadow one point down, on the
// view's clear background.
class TableRefreshView : public platform::View {
public:
    explicit TableRefreshView(const platform::Rect& frame);
    // The header of a table screen: 320 × defaultHeight.
    static std::shared_ptr<TableRefreshView> create();

    static constexpr double defaultHeight = 65;
    static constexpr const char* arrowImageName = "blueArrow.png";

    const std::shared_ptr<platform::Label>& timeLabel() const { return _timeLabel; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return _statusLabel; }
    const std::shared_ptr<platform::ImageView>& directionImage() const { return _directionImage; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return _activityView; }

    // "Last Updated: Never" without a date; "Last Refreshed: " and the date in
    // the short date and time styles of the locale (empty: the user's).
    static std::string lastRefreshText(std::optional<platform::Date> date, const std::string& localeIdentifier);

private:
    std::shared_ptr<platform::Label> _statusLabel;
    std::shared_ptr<platform::Label> _timeLabel;
    std::shared_ptr<platform::ImageView> _directionImage;
    std::shared_ptr<platform::ActivityIndicatorView> _activityView;
};
