#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "screens/TableRefreshView.h"

// The pull-to-refresh header that a screen drives itself (the web article
// browser puts it above its page): the layout of TableRefreshView, its own
// three state texts, and a one-point grey (0.51) line along its bottom edge.
// It starts in state 1.
class TableWithRefreshView : public TableRefreshView {
public:
    explicit TableWithRefreshView(const platform::Rect& frame);

    void flipImageAnimated(bool animated);
    // None: "Last Updated: Never"; a date is written in the user's locale.
    void setLastUpdatedDate(std::optional<platform::Date> date);
    // 0: "Release to refresh...", 1: "Pull down to refresh...", 2: "Loading..."
    // (localised); others change nothing.
    void setStatus(int status);
    // On: spinner turning, arrow hidden, state 2. Off: spinner stopped, arrow shown.
    void toggleActivityView(bool active);

    bool isFlipped() const { return _isFlipped; }
    std::optional<platform::Date> lastUpdatedDate() const { return _lastUpdatedDate; }
    const std::shared_ptr<platform::Label>& lastUpdatedLabel() const { return timeLabel(); }
    const std::shared_ptr<platform::ImageView>& arrowImage() const { return directionImage(); }
    // The line along the bottom edge (the toolkit draws pictures only, so the
    // line is a one-point view kept at the bottom).
    const std::shared_ptr<platform::View>& bottomLine() const { return _bottomLine; }

    void layoutSubviews() override;

private:
    bool _isFlipped = false;
    std::optional<platform::Date> _lastUpdatedDate;
    std::shared_ptr<platform::View> _bottomLine;
};
