/*
 * Owns the two waiting displays of an article screen and creates their views on demand. Each show
 * call returns early while its display exists or when no table is given. Each hide call removes
 * its views and resets the pointers, so show and hide can be called repeatedly in any order.
 * hideReloadingIndicators also ends the loading display.
 */
#include "Classes/frontpage/ArticleWaitingDisplays.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using namespace platform;

void ArticleWaitingDisplays::showLoadingIndicators(const std::shared_ptr<TableView>& table) {
    if (_spinner || !table) {
        return;
    }
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFontOfSize(16));
    label->setTextColor(Color::blackColor());
    label->setBackgroundColor(Color::clearColor());
    label->setText(localizedString("Loading..."));
    // sizeToFit sizes the label to its text; the centring below needs that size.
    label->sizeToFit();

    Size spinnerSize = spinner->frame().size;
    Size labelSize = label->frame().size;
    Rect area = table->bounds();
    // Spinner, 8-point gap and label are centred as one group: a table 320 wide with a 20-wide
    // spinner and an 80-wide label gives left = (320 - 108) / 2 = 106, so the label starts at 134.
    double left = area.x() + (area.width() - (spinnerSize.width + labelGap + labelSize.width)) / 2;
    // Each view is centred vertically on the table's middle by its own height.
    double middle = area.y() + area.height() / 2;
    spinner->setFrame(Rect(left, middle - spinnerSize.height / 2, spinnerSize.width, spinnerSize.height));
    label->setFrame(
        Rect(left + spinnerSize.width + labelGap, middle - labelSize.height / 2, labelSize.width, labelSize.height));
    table->addSubview(spinner);
    table->addSubview(label);
    spinner->startAnimating();
    _spinner = spinner;
    _loadingLabel = label;
}

void ArticleWaitingDisplays::hideLoadingIndicators() {
    if (_spinner) {
        _spinner->stopAnimating();
        _spinner->removeFromSuperview();
        // Resetting makes isLoadingShown false, so a later show builds new views.
        _spinner.reset();
    }
    if (_loadingLabel) {
        _loadingLabel->removeFromSuperview();
        _loadingLabel.reset();
    }
}

void ArticleWaitingDisplays::showReloadingIndicators(const std::shared_ptr<TableView>& table) {
    if (_overlay || !table) {
        return;
    }
    // Width 320 and top 64 are fixed; only the height follows the table's frame.
    auto overlay = std::make_shared<View>(Rect(0, overlayTop, 320, table->frame().height()));
    overlay->setBackgroundColor(Color(0, 0, 0, overlayAlpha));
    auto actView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    // The spinner's place in the overlay is fixed and does not follow the table's size.
    actView->setFrame(Rect(140, 180, 25, 25));
    overlay->addSubview(actView);
    actView->startAnimating();
    // Over the whole window where there is one; a table not yet on screen
    // carries the layer itself.
    if (auto window = table->window()) {
        window->addSubview(overlay);
    } else {
        table->addSubview(overlay);
    }
    _overlay = overlay;
    _actView = actView;
}

void ArticleWaitingDisplays::hideReloadingIndicators() {
    if (_actView) {
        _actView->stopAnimating();
        _actView.reset();
    }
    if (_overlay) {
        _overlay->removeFromSuperview();
        _overlay.reset();
    }
    // One call thus clears whichever waiting display is shown.
    hideLoadingIndicators();
}
