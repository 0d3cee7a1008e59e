#pragma once

#include <map>
#include <memory>
#include <string>

#include "Classes/frontpage/FrontPageCategory.h"
#include "platform/foundation/Value.h"

namespace platform {
class DateFormatter;
class Image;
class TableView;
class TableViewCell;
}  // namespace platform
class ArticleTableViewCell;
struct Story;

// The two kinds of rows of the front page: headlines, laid out by their
// template like the article lists' rows, and categories, an icon and a name.
// Cells are reused by the table under their kind's identifier; headline cells
// under one identifier per layout of their templates.
class ArticleRootCells {
public:
    static constexpr const char* headlineIdentifier = "headlineIdentifier";
    static constexpr const char* categoryIdentifier = "catIdentifier";
    static constexpr const char* defaultTemplate = "default";
    static constexpr int categoryLabelTag = 1;
    static constexpr int categoryIconTag = 3;

    // The identifier headline cells of `cellTemplate`'s layout are reused under.
    static std::string headlineIdentifierForTemplate(const std::string& cellTemplate);
    // A headline cell for `headline` (its template, else "default"),
    // reused without its picture or made with the screen's date formatters.
    static std::shared_ptr<ArticleTableViewCell> headlineCell(
        platform::TableView& tableView, const Story& headline, const platform::Value& articleDefines,
        const std::shared_ptr<platform::DateFormatter>& inputDateFormatter,
        const std::shared_ptr<platform::DateFormatter>& outputDateFormatter);

    // A category cell showing the category's name and its icon from `icons`
    // (by its icon's address), with a disclosure indicator; `category` null: the row is
    // left as it was.
    static std::shared_ptr<platform::TableViewCell> categoryCell(
        platform::TableView& tableView, const FrontPageCategory* category, const platform::Value& articleDefines,
        const std::map<std::string, std::shared_ptr<platform::Image>>& icons);
};
