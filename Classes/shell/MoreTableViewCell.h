#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

// A row of the platform's More list in the application's look: the tab's
// icon and title (taken from the platform's own cell for the row) over the
// gradient background, selected in the application plist's "highlight…"
// colour when it has one.
class MoreTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* cellIdentifier = "MoreCell";
    static constexpr int iconViewTag = 2;

    MoreTableViewCell(Style style, const std::string& reuseIdentifier,
                      const std::shared_ptr<platform::TableViewCell>& oldCell, const platform::Value& defines);

    const std::shared_ptr<platform::ImageView>& iconView() const { return _iconView; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }

    // Shows the tab of the platform's own cell for a row (icon and title).
    void showRowOf(const std::shared_ptr<platform::TableViewCell>& oldCell);

    void setSelected(bool selected, bool animated) override;

private:
    void keepLabelsClear();

    std::shared_ptr<platform::ImageView> _iconView;
    std::shared_ptr<platform::Label> _titleLabel;
};
