/*
 * Builds a favourite's row: a one-line bold title label on the content view, a 320×44 gradient
 * picture behind it and a disclosure arrow, then fills the title from the given row.
 */
#include "Classes/services/FavouriteTableViewCell.h"

#include "platform/foundation/Image.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

FavouriteTableViewCell::FavouriteTableViewCell(Style style, const std::string& reuseIdentifier, const Array& data,
                                               int row, bool isEditing)
    : TableViewCell(style, reuseIdentifier) {
    _titleLabel = std::make_shared<Label>(titleFrame(isEditing));
    _titleLabel->setTag(titleTag);
    _titleLabel->setNumberOfLines(1);
    _titleLabel->setFont(Font::boldSystemFontOfSize(20));
    _titleLabel->setHighlightedTextColor(Color::whiteColor());
    _titleLabel->setBackgroundColor(Color::clearColor());
    contentView()->addSubview(_titleLabel);
    auto background = std::make_shared<ImageView>(Image::named("gradient_background.png"));
    background->setFrame(Rect(0, 0, 320, 44));
    setBackgroundView(background);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    setCell(data, row);
}

// Editing moves the title from x 5 to x 40 and narrows it from 250 to 215, so its right edge stays
// at 255.
Rect FavouriteTableViewCell::titleFrame(bool editing) { return editing ? Rect(40, 0, 215, 40) : Rect(5, 0, 250, 40); }

void FavouriteTableViewCell::setCell(const Array& rows, int row) {
    // A row outside the array leaves the title's text as it was, which for a reused cell is the
    // previous row's name.
    if (row >= 0 && row < static_cast<int>(rows.size())) {
        _titleLabel->setText(rows[static_cast<std::size_t>(row)]["name"].string());
    }
}

void FavouriteTableViewCell::setTitleFrameForEditing(bool editing) { _titleLabel->setFrame(titleFrame(editing)); }
