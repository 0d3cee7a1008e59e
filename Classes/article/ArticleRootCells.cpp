/*
 * Builds the front page's table cells: headline cells laid out by an article template, and
 * category cells with a name label and an icon. Each path first asks the table for a reusable cell
 * by identifier and builds a new one only when none comes back. Category cells find their label
 * and icon again through view tags, so newCategoryCell and categoryCell must agree on
 * categoryLabelTag and categoryIconTag.
 */
#include "Classes/article/ArticleRootCells.h"

#include "Classes/article/ArticleScreenSupport.h"
#include "Classes/article/ArticleTableViewCell.h"
#include "Classes/shell/DefinesColor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace platform;

std::shared_ptr<ArticleTableViewCell> ArticleRootCells::headlineCell(
    TableView& tableView, const Value& headline, const Value& articleDefines,
    const std::shared_ptr<DateFormatter>& inputDateFormatter, const std::shared_ptr<DateFormatter>& outputDateFormatter) {
    std::string cellTemplate = headline["template"].string();
    // A missing or empty "template" falls back to defaultTemplate.
    if (cellTemplate.empty()) {
        cellTemplate = defaultTemplate;
    }
    auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(tableView.dequeueReusableCellWithIdentifier(headlineIdentifier));
    // A reused cell already has its date formatters and background, so only its old picture and
    // its template are reset.
    if (cell) {
        cell->removeImage();
        cell->setTemplate(cellTemplate);
        return cell;
    }
    cell = std::make_shared<ArticleTableViewCell>(TableViewCell::Style::Subtitle, headlineIdentifier, cellTemplate,
                                                  articleDefines);
    cell->setInputDateFormatter(inputDateFormatter);
    cell->setOutputDateFormatter(outputDateFormatter);
    cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    return cell;
}

std::shared_ptr<TableViewCell> ArticleRootCells::newCategoryCell(const Value& articleDefines) {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, categoryIdentifier);
    cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    // Without a "highlight" colour, the cell keeps the default selected look.
    if (auto highlight = DefinesColor::colorFromKeysIfPresent(articleDefines, "highlight")) {
        auto selectedBackground = std::make_shared<View>();
        selectedBackground->setBackgroundColor(*highlight);
        cell->setSelectedBackgroundView(selectedBackground);
    }
    // The label starts at x 55, to the right of the 25-point icon placed at x 10.
    auto label = std::make_shared<Label>(Rect(55, 0, 250, 42));
    label->setTag(categoryLabelTag);
    label->setNumberOfLines(1);
    label->setFont(Font::boldSystemFontOfSize(18));
    label->setBackgroundColor(Color::clearColor());
    label->setHighlightedTextColor(Color::whiteColor());
    cell->contentView()->addSubview(label);
    auto icon = std::make_shared<ImageView>(Rect(10, 10, 25, 25));
    icon->setTag(categoryIconTag);
    cell->contentView()->addSubview(icon);
    return cell;
}

std::shared_ptr<TableViewCell> ArticleRootCells::categoryCell(
    TableView& tableView, const Value& category, const Value& articleDefines,
    const std::map<std::string, std::shared_ptr<Image>>& icons) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(categoryIdentifier);
    if (!cell) {
        cell = newCategoryCell(articleDefines);
    }
    // When the category tests false, a reused cell keeps the text and icon of its last row.
    if (category) {
        if (auto label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(categoryLabelTag))) {
            label->setText(category["cat_name"].string());
        }
        if (auto icon = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(categoryIconTag))) {
            auto found = icons.find(category["cat_image"].string());
            // An unknown "cat_image" sets no image, which clears any icon left from the cell's
            // last row.
            icon->setImage(found == icons.end() ? nullptr : found->second);
        }
    }
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}
