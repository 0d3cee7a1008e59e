#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/frontpage/FrontPageCategory.h"
#include "platform/foundation/Value.h"

namespace platform {
class DateFormatter;
class Image;
class TableView;
class TableViewCell;
}  // namespace platform
class VideoTableViewCell;

// The rows of the video front page: a headline is a VideoTableViewCell, a
// category a plain row with its name (tag 1) and its 25 by 25 icon (tag 2),
// both on the rows' background picture and lit in the module's highlight
// colour when selected.
class VideoRootCells {
public:
    static constexpr const char* headlineIdentifier = "headlineIdentifier";
    static constexpr const char* categoryIdentifier = "catIdentifier";
    static constexpr int categoryLabelTag = 1;
    static constexpr int categoryIconTag = 2;

    // A reused headline cell has its picture removed.
    static std::shared_ptr<VideoTableViewCell> headlineCell(
        platform::TableView& tableView, const platform::Value& moduleDefines,
        const std::shared_ptr<platform::DateFormatter>& inputDateFormatter,
        const std::shared_ptr<platform::DateFormatter>& outputDateFormatter);
    // `category` null: the row is left as it was.
    static std::shared_ptr<platform::TableViewCell> categoryCell(
        platform::TableView& tableView, const FrontPageCategory* category, const platform::Value& moduleDefines,
        const std::map<std::string, std::shared_ptr<platform::Image>>& icons);

    // The cells a screen handed out, each once, so that their pictures can
    // be cleared on reload.
    using Cells = std::vector<std::weak_ptr<VideoTableViewCell>>;
    static void rememberCell(Cells& cells, const std::shared_ptr<VideoTableViewCell>& cell);
    static void removePictures(const Cells& cells);
};
