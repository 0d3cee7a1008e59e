/*
 * Builds and lays out one table row. The constructor creates a content view holding an image view
 * and the labels that the style calls for. The accessory and background setters swap subviews and
 * then request layout or re-place the backgrounds. layoutSubviews shrinks the content view to
 * leave room for the accessory, then places the image and labels according to the style. The
 * selected and highlighted flags together decide whether the labels are highlighted and whether
 * the selected background is shown.
 */
#include "platform/ui/TableViewCell.h"

#include <functional>

#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {
// Used as the gap at the left and right of the text, between the image and the text, and to the
// right of a custom accessory view.
constexpr double margin = 10;

// The clear background lets the cell's background show through; the white highlighted color
// applies while the cell is lit.
std::shared_ptr<Label> makeLabel(const Font& font, const Color& color, TextAlignment alignment) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Color::clearColor());
    label->setHighlightedTextColor(Color::whiteColor());
    return label;
}

// Room kept at the right for a standard accessory. It is used only when no accessory view is set,
// and the final return covers values outside the enum.
double accessoryWidth(TableViewCell::AccessoryType type) {
    switch (type) {
        case TableViewCell::AccessoryType::None:
            return 0;
        case TableViewCell::AccessoryType::DisclosureIndicator:
            return 20;
        case TableViewCell::AccessoryType::Checkmark:
            return 20;
        case TableViewCell::AccessoryType::DetailDisclosureButton:
            return 33;
    }
    return 0;
}

// Depth-first walk. A hidden view stops the descent, so labels inside hidden parents are skipped,
// as are labels with empty text.
void collectTexts(const View& view, std::vector<std::string>& texts) {
    if (view.isHidden()) {
        return;
    }
    if (auto label = dynamic_cast<const Label*>(&view); label && !label->text().empty()) {
        texts.push_back(label->text());
    }
    for (const auto& subview : view.subviews()) {
        collectTexts(*subview, texts);
    }
}
}  // namespace

// The cell starts 320 by 44, and the content view starts at the same size until layoutSubviews
// resizes it.
TableViewCell::TableViewCell(Style style, const std::string& reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), _style(style), _reuseIdentifier(reuseIdentifier) {
    setBackgroundColor(Color::whiteColor());
    _contentView = std::make_shared<View>(bounds());
    _contentView->setBackgroundColor(Color::clearColor());
    addSubview(_contentView);
    _imageView = std::make_shared<ImageView>();
    _contentView->addSubview(_imageView);
    // The Default style gets no detail label, which is why later code checks _detailTextLabel
    // before using it.
    switch (style) {
        case Style::Default:
            _textLabel = makeLabel(Font::boldSystemFontOfSize(20), Color::blackColor(), TextAlignment::Left);
            break;
        case Style::Subtitle:
            _textLabel = makeLabel(Font::boldSystemFontOfSize(18), Color::blackColor(), TextAlignment::Left);
            _detailTextLabel = makeLabel(Font::systemFontOfSize(14), Color::grayColor(), TextAlignment::Left);
            break;
        case Style::Value1:
            _textLabel = makeLabel(Font::boldSystemFontOfSize(17), Color::blackColor(), TextAlignment::Left);
            _detailTextLabel = makeLabel(Font::systemFontOfSize(17), Color(0.22, 0.33, 0.53), TextAlignment::Right);
            break;
        case Style::Value2:
            _textLabel = makeLabel(Font::boldSystemFontOfSize(12), Color(0.32, 0.4, 0.57), TextAlignment::Right);
            _detailTextLabel = makeLabel(Font::boldSystemFontOfSize(15), Color::blackColor(), TextAlignment::Left);
            break;
    }
    _contentView->addSubview(_textLabel);
    if (_detailTextLabel) {
        _contentView->addSubview(_detailTextLabel);
    }
}

void TableViewCell::setAccessoryType(AccessoryType type) {
    _accessoryType = type;
    // The content width is worked out again at the next layout.
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old view is taken out of the cell so it does not stay on screen beside the new one.
    if (_accessoryView) {
        _accessoryView->removeFromSuperview();
    }
    _accessoryView = std::move(view);
    if (_accessoryView) {
        addSubview(_accessoryView);
    }
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (_backgroundView) {
        _backgroundView->removeFromSuperview();
    }
    _backgroundView = std::move(view);
    placeBackgrounds();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (_selectedBackgroundView) {
        _selectedBackgroundView->removeFromSuperview();
    }
    _selectedBackgroundView = std::move(view);
    placeBackgrounds();
}

// Behind the content: the background, and over it the selected background
// while the cell is selected or highlighted.
void TableViewCell::placeBackgrounds() {
    if (_backgroundView) {
        _backgroundView->setFrame(bounds());
        insertSubview(_backgroundView, 0);
    }
    if (_selectedBackgroundView) {
        // Selection has no visible effect when the selection style is None. Index 1 keeps the
        // selected background above the plain background but below the content view.
        bool showing = (_selected || _highlighted) && _selectionStyle != SelectionStyle::None;
        if (showing) {
            _selectedBackgroundView->setFrame(bounds());
            insertSubview(_selectedBackgroundView, _backgroundView ? 1 : 0);
        } else {
            _selectedBackgroundView->removeFromSuperview();
        }
    }
}

void TableViewCell::setSelected(bool selected, bool) {
    _selected = selected;
    bool lit = (_selected || _highlighted) && _selectionStyle != SelectionStyle::None;
    _textLabel->setHighlighted(lit);
    if (_detailTextLabel) {
        _detailTextLabel->setHighlighted(lit);
    }
    placeBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    _highlighted = highlighted;
    // Runs setSelected again with an unchanged selection so the highlight and background follow
    // the new highlighted flag.
    setSelected(_selected, animated);
}

// Clears the selected, highlighted and editing flags before the table hands the cell out again.
void TableViewCell::prepareForReuse() {
    setSelected(false, false);
    _highlighted = false;
    _editing = false;
}

void TableViewCell::layoutSubviews() {
    Rect bounds = this->bounds();
    // A custom accessory view 24 wide reserves 34; a DetailDisclosureButton reserves 33. So a
    // 320-wide cell with a disclosure indicator gets a 300-wide content view.
    double accessory = _accessoryView ? _accessoryView->frame().width() + margin : accessoryWidth(_accessoryType);
    _contentView->setFrame(Rect(0, 0, bounds.width() - accessory, bounds.height()));
    if (_accessoryView) {
        Rect frame = _accessoryView->frame();
        // Keeps a margin from the right edge and centres the view vertically.
        _accessoryView->setFrame(Rect(bounds.width() - frame.width() - margin, (bounds.height() - frame.height()) / 2,
                                      frame.width(), frame.height()));
    }
    placeBackgrounds();

    Rect content = _contentView->bounds();
    // Each indentation level adds 10, so level 2 starts the text at 30.
    double x = margin + _indentationLevel * 10;
    auto image = _imageView->image();
    if (image) {
        // Shrinks a tall image to the content height while keeping its aspect ratio. A 60x60 image
        // in 44-high content becomes 44x44, and the text then starts at 54.
        double side = std::min(image->height(), content.height());
        _imageView->setFrame(Rect(0, (content.height() - side) / 2, image->width() * (side / image->height()), side));
        x = _imageView->frame().maxX() + margin;
    } else {
        _imageView->setFrame(Rect());
    }
    // Clamped so a narrow cell never gives the labels a negative width.
    double width = std::max(0.0, content.width() - x - margin);
    double textHeight = _textLabel->font().lineHeight();
    switch (_style) {
        case Style::Default:
            _textLabel->setFrame(Rect(x, 0, width, content.height()));
            break;
        case Style::Subtitle: {
            double detailHeight = _detailTextLabel->font().lineHeight();
            bool hasDetail = !_detailTextLabel->text().empty();
            // Centres the title and detail as one block. With content 44, a 22-high title and a
            // 17-high detail, the top is 2.5. With no detail text, the title is centred alone.
            double top = (content.height() - textHeight - (hasDetail ? detailHeight : 0)) / 2;
            _textLabel->setFrame(Rect(x, top, width, textHeight));
            _detailTextLabel->setFrame(Rect(x, top + textHeight, width, hasDetail ? detailHeight : 0));
            break;
        }
        case Style::Value1: {
            // Each label takes 60% of the width, so they overlap in the middle 20%. The detail
            // label is right-aligned.
            _textLabel->setFrame(Rect(x, 0, width * 0.6, content.height()));
            _detailTextLabel->setFrame(Rect(x + width * 0.4, 0, width * 0.6, content.height()));
            break;
        }
        case Style::Value2: {
            // Value2 uses a fixed 67-wide title column, and the detail label starts 73 in.
            _textLabel->setFrame(Rect(x, 0, 67, content.height()));
            _detailTextLabel->setFrame(Rect(x + 73, 0, std::max(0.0, width - 73), content.height()));
            break;
        }
    }
}

std::vector<std::string> TableViewCell::visibleTexts() const {
    std::vector<std::string> texts;
    // Walks the top-level subviews, which include the content view and any accessory view, and
    // leaves out the two background views.
    for (const auto& subview : subviews()) {
        if (subview != _backgroundView && subview != _selectedBackgroundView) {
            collectTexts(*subview, texts);
        }
    }
    return texts;
}

}  // namespace platform
