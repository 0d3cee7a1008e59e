/*
 * Builds the pull-to-refresh header: two centred grey labels, an arrow image and a grey spinner,
 * each placed by its distance from the frame's bottom edge so the content stays at the bottom
 * whatever the height. A static helper formats the last-refresh text with a date formatter set to
 * short date and time styles.
 */
#include "screens/TableRefreshView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

// One style for both labels; a background is applied only when one is given, otherwise the label
// keeps its own.
std::shared_ptr<Label> makeLabel(const Rect& frame, const Font& font, const std::optional<Color>& background) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(Color::colorWithWhite(0.51, 1));
    label->setShadowColor(Color::colorWithWhite(0.9, 1));
    label->setShadowOffset(Size{0, 1});
    if (background) {
        label->setBackgroundColor(*background);
    }
    label->setOpaque(true);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}  // namespace

TableRefreshView::TableRefreshView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clearColor());
    // Offsets are taken from the bottom: with the default height of 65, the status label's top is
    // at 17, the time label's at 35, the arrow's at 0 and the spinner's at 27.
    double h = frame.height();
    // The width is a fixed 320, not the frame's width.
    double width = 320;

    _statusLabel = makeLabel(Rect(0, h - 48, width, 20), Font::boldSystemFontOfSize(13), backgroundColor());
    _timeLabel = makeLabel(Rect(0, h - 30, width, 20), Font::systemFontOfSize(14), backgroundColor());

    _directionImage = std::make_shared<ImageView>(Rect(25, h - 65, 30, 55));
    _directionImage->setContentMode(ContentMode::ScaleAspectFit);
    _directionImage->setImage(Image::named(arrowImageName));

    _activityView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    _activityView->setFrame(Rect(25, h - 38, 20, 20));
    _activityView->setHidesWhenStopped(true);

    addSubview(_statusLabel);
    addSubview(_timeLabel);
    addSubview(_directionImage);
    addSubview(_activityView);
}

std::shared_ptr<TableRefreshView> TableRefreshView::create() {
    return std::make_shared<TableRefreshView>(Rect(0, 0, 320, defaultHeight));
}

std::string TableRefreshView::lastRefreshText(std::optional<Date> date, const std::string& localeIdentifier) {
    // Without a date, only the localized "Last Updated: Never" is returned and no formatter is
    // built.
    if (!date) {
        return localizedString("Last Updated: Never");
    }
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatter::Style::Short);
    formatter.setTimeStyle(DateFormatter::Style::Short);
    formatter.setLocale(localeIdentifier);
    // The localized "Last Refreshed" and the formatted date are joined by ": " through the "%@:
    // %@" format.
    return stringWithFormat("%@: %@", {localizedString("Last Refreshed"), formatter.stringFromDate(*date)});
}
