/*
 * Builds a More-list row from its own icon view and title label. showRowOf fills them from the
 * platform's cell for the row; the constructor calls it, and reuse calls it again. Each change of
 * selection clears the stock labels' backgrounds once more.
 */
#include "Classes/shell/MoreTableViewCell.h"

#include "Classes/shared/DefinesColor.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

MoreTableViewCell::MoreTableViewCell(Style style, const std::string& reuseIdentifier,
                                     const std::shared_ptr<TableViewCell>& oldCell, const Value& defines)
    : TableViewCell(style, reuseIdentifier) {
    // The icon is clipped to its 25-point square and filled by aspect, so icons of any shape fill
    // the square.
    _iconView = std::make_shared<ImageView>(Rect(10, 10, 25, 25));
    _iconView->setClipsToBounds(true);
    _iconView->setContentMode(ContentMode::ScaleAspectFill);
    _iconView->setTag(iconViewTag);
    // The title starts at x 48, past the icon's right edge at 35.
    _titleLabel = std::make_shared<Label>(Rect(48, 0, 270, 46));
    _titleLabel->setFont(Font::boldSystemFontOfSize(20));
    _titleLabel->setHighlightedTextColor(Color::whiteColor());
    _titleLabel->setBackgroundColor(Color::clearColor());
    showRowOf(oldCell);
    contentView()->addSubview(_iconView);
    contentView()->addSubview(_titleLabel);

    auto background = std::make_shared<ImageView>(Image::named("gradient_background.png"));
    background->setFrame(bounds());
    setBackgroundView(background);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    // Without a highlight colour in the defines, the platform's default selected background stays.
    if (auto highlight = DefinesColor::colorFromKeysIfPresent(defines, "highlight")) {
        auto selected = std::make_shared<View>(bounds());
        selected->setBackgroundColor(*highlight);
        setSelectedBackgroundView(selected);
    }
}

void MoreTableViewCell::showRowOf(const std::shared_ptr<TableViewCell>& oldCell) {
    // A null old cell empties both icon and title, so a reused cell keeps nothing of its previous
    // row.
    _iconView->setImage(oldCell ? oldCell->imageView()->image() : nullptr);
    _titleLabel->setText(oldCell ? oldCell->textLabel()->text() : std::string());
}

void MoreTableViewCell::setSelected(bool selected, bool animated) {
    // The clearing runs after the base selection, on every change of state.
    TableViewCell::setSelected(selected, animated);
    keepLabelsClear();
}

void MoreTableViewCell::keepLabelsClear() {
    if (textLabel()) {
        textLabel()->setBackgroundColor(Color::clearColor());
    }
    if (detailTextLabel()) {
        detailTextLabel()->setBackgroundColor(Color::clearColor());
    }
}
