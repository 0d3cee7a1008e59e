#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ImageView;
class Label;

// A row of a table. The cell's content view holds its picture and text labels
// as its style lays them out; the accessory sits at its right end.
class TableViewCell : public View {
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
    enum class SelectionStyle { None, Blue, Gray };
    enum class EditingStyle { None, Delete, Insert };

    TableViewCell(Style style, const std::string& reuseIdentifier);

    Style style() const { return _style; }
    const std::string& reuseIdentifier() const { return _reuseIdentifier; }

    std::shared_ptr<View> contentView() const { return _contentView; }
    std::shared_ptr<Label> textLabel() const { return _textLabel; }
    std::shared_ptr<Label> detailTextLabel() const { return _detailTextLabel; }  // none in the default style
    std::shared_ptr<ImageView> imageView() const { return _imageView; }

    AccessoryType accessoryType() const { return _accessoryType; }
    void setAccessoryType(AccessoryType type);
    std::shared_ptr<View> accessoryView() const { return _accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    std::shared_ptr<View> backgroundView() const { return _backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView() const { return _selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    SelectionStyle selectionStyle() const { return _selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { _selectionStyle = style; }

    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return _editing; }
    virtual void setEditing(bool editing, bool animated) { _editing = editing; }
    int indentationLevel() const { return _indentationLevel; }
    void setIndentationLevel(int level) { _indentationLevel = level; }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    std::string kindName() const override { return "cell"; }

    // The texts a reader sees in the cell, in the order of its labels.
    std::vector<std::string> visibleTexts() const;

private:
    void placeBackgrounds();

    Style _style;
    std::string _reuseIdentifier;
    std::shared_ptr<View> _contentView;
    std::shared_ptr<Label> _textLabel;
    std::shared_ptr<Label> _detailTextLabel;
    std::shared_ptr<ImageView> _imageView;
    AccessoryType _accessoryType = AccessoryType::None;
    std::shared_ptr<View> _accessoryView;
    std::shared_ptr<View> _backgroundView;
    std::shared_ptr<View> _selectedBackgroundView;
    SelectionStyle _selectionStyle = SelectionStyle::Blue;
    bool _selected = false;
    bool _highlighted = false;
    bool _editing = false;
    int _indentationLevel = 0;
};

}  // namespace platform
