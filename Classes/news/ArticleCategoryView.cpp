/*
 * Builds one tab of the category strip: a background image and a full-size custom button, whose
 * label shows the title, inside a container view. A tap reaches the delegate with the view's row
 * number. setChosen marks the selected tab by its background colour, and titleWidth lets the strip
 * size each view before building it.
 */
#include "Classes/news/ArticleCategoryView.h"

#include "platform/foundation/TextMeasurement.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

constexpr double maximumTitleWidth = 500;

Color chosenColor() { return Color(100.0 / 255, 100.0 / 255, 100.0 / 255); }

}  // namespace

ArticleCategoryView::ArticleCategoryView(const Rect& frame) : View(frame) {
    // The subviews use the view's own coordinates, with origin zero, not the frame's position in
    // the strip.
    Rect bounds(0, 0, frame.width(), frame.height());
    _view = std::make_shared<View>(bounds);
    _backgroundImage = std::make_shared<ImageView>(bounds);
    _categoryButton = Button::buttonWithType(Button::Type::Custom);
    _categoryButton->setFrame(bounds);
    // The button's own title is drawn in a clear colour, so only the label's text shows.
    _categoryButton->setTitleColor(Color::clearColor(), ControlState::Normal);
    _categoryNameLabel = std::make_shared<Label>(
        Rect(labelX, 0, std::max(0.0, frame.width() - padding + labelPadding), height));
    _categoryNameLabel->setFont(Font::fontWithName(fontName, fontSize));
    _categoryNameLabel->setTextColor(Color::whiteColor());
    _categoryNameLabel->setBackgroundColor(Color::clearColor());
    _categoryNameLabel->setTextAlignment(TextAlignment::Center);
    _view->addSubview(_backgroundImage);
    _categoryButton->addSubview(_categoryNameLabel);
    _view->addSubview(_categoryButton);
    addSubview(_view);
    setBackgroundColor(Color::blackColor());
}

double ArticleCategoryView::titleWidth(const std::string& title) {
    auto layout = TextMeasurement::sizeWithFont(title, Font::fontWithName(fontName, fontSize).measurementFont(),
                                                maximumTitleWidth, height, LineBreakMode::TailTruncation, 1);
    return layout.width;
}

// The button carries the title too, in clear type under the label, so that
// the button says what it chooses (screen readers, the screen's text dump).
void ArticleCategoryView::setTitle(const std::string& title) {
    _categoryNameLabel->setText(title);
    _categoryButton->setTitle(title, ControlState::Normal);
}

void ArticleCategoryView::awakeFromNib() {
    // The action holds the view through sharedAs, so this needs the view already owned by a
    // shared_ptr.
    _categoryButton->addTarget(
        TargetAction(sharedAs<ArticleCategoryView>(), &ArticleCategoryView::categoryButtonPressed),
        ControlEvents::TouchUpInside);
}

void ArticleCategoryView::categoryButtonPressed() {
    // If the delegate has gone, the tap does nothing.
    if (auto delegate = _delegate.lock()) {
        delegate->loadCategoryForRow(_row);
    }
}

void ArticleCategoryView::setChosen(bool chosen) { setBackgroundColor(chosen ? chosenColor() : Color::blackColor()); }
