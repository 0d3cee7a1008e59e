#pragma once

#include <map>
#include <memory>
#include <string>

#include "Classes/frontpage/FrontPageCategory.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Image;
class TableView;
class TableViewCell;
}  // namespace platform

// The category rows of the front pages (Blog, Video, Programs): a plain row
// on the rows' background picture, lit in the module's highlight colour
// ("highlightRed" …) when selected, with the category's name in bold
// 18-point type (white when highlighted) and its icon, and a disclosure
// indicator. Where the name and icon stand, and the icon's tag, are the
// screen's.
class RootCategoryCells {
public:
    struct Layout {
        const char* identifier = "catIdentifier";
        int labelTag = 1;
        int iconTag = 2;
        platform::Rect labelFrame{55, 0, 250, 42};
        platform::Rect iconFrame{10, 10, 25, 25};
    };

    // A row for `category` from `icons` (by its icon's address), reused
    // under the layout's identifier; `category` null: the row is left as it was.
    static std::shared_ptr<platform::TableViewCell> categoryCell(
        platform::TableView& tableView, const Layout& layout, const FrontPageCategory* category,
        const platform::Value& moduleDefines, const std::map<std::string, std::shared_ptr<platform::Image>>& icons);

private:
    static std::shared_ptr<platform::TableViewCell> newCategoryCell(const Layout& layout,
                                                                    const platform::Value& moduleDefines);
};
