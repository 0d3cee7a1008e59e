#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

// A favourite's row: its name in bold white-highlighted type over the
// gradient picture, moved right while the table is edited.
class FavouriteTableViewCell : public platform::TableViewCell {
public:
    static constexpr int titleTag = 1;

    FavouriteTableViewCell(Style style, const std::string& reuseIdentifier, const platform::Array& data, int row,
                           bool isEditing);

    void setCell(const platform::Array& rows, int row);
    void setTitleFrameForEditing(bool editing);
    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }

    static platform::Rect titleFrame(bool editing);

private:
    std::shared_ptr<platform::Label> _titleLabel;
};
