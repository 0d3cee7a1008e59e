/*
 * Builds and reuses the video root table's cells. headlineCell and categoryCell each take a cell
 * from the table's reuse queue first, and build one only when none is queued. Category cells keep
 * their label and icon as tagged subviews, found again by tag on reuse. rememberCell and
 * removePictures share a weak Cells list of headline cells, so their pictures can be cleared
 * together.
 */
#include "Classes/video/VideoRootCells.h"

#include "Classes/article/ArticleScreenSupport.h"
#include "Classes/shell/DefinesColor.h"
#include "Classes/video/VideoTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace platform;

std::shared_ptr<VideoTableViewCell> VideoRootCells::headlineCell(
    TableView& tableView, const Value& moduleDefines, const std::shared_ptr<DateFormatter>& inputDateFormatter,
    const std::shared_ptr<DateFormatter>& outputDateFormatter) {
    auto cell = std::dynamic_pointer_cast<VideoTableViewCell>(tableView.dequeueReusableCellWithIdentifier(headlineIdentifier));
    // A reused headline cell drops its old picture, so the row doesn't show another clip's image
    // until its own arrives. Formatters and background were set when it was made.
    if (cell) {
        cell->removeImage();
        return cell;
    }
    cell = std::make_shared<VideoTableViewCell>(TableViewCell::Style::Value1, headlineIdentifier, moduleDefines);
    cell->setInputDateFormatter(inputDateFormatter);
    cell->setOutputDateFormatter(outputDateFormatter);
    cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    return cell;
}

std::shared_ptr<TableViewCell> VideoRootCells::newCategoryCell(const Value& moduleDefines) {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, categoryIdentifier);
    cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    // The selected background is replaced only when the module defines a "highlight" colour;
    // otherwise the cell keeps its default selection look.
    if (auto highlight = DefinesColor::colorFromKeysIfPresent(moduleDefines, "highlight")) {
        auto selectedBackground = std::make_shared<View>();
        selectedBackground->setBackgroundColor(*highlight);
        cell->setSelectedBackgroundView(selectedBackground);
    }
    // The label starts 55 points in, leaving room for the 25 × 25 icon at x 10. The tags let
    // categoryCell find both views again after reuse.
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

std::shared_ptr<TableViewCell> VideoRootCells::categoryCell(TableView& tableView, const Value& category,
                                                            const Value& moduleDefines,
                                                            const std::map<std::string, std::shared_ptr<Image>>& icons) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(categoryIdentifier);
    if (!cell) {
        cell = newCategoryCell(moduleDefines);
    }
    // With no category, a reused cell keeps the label and icon it last showed, and a new cell
    // stays blank.
    if (category) {
        if (auto label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(categoryLabelTag))) {
            label->setText(category["cat_name"].string());
        }
        if (auto icon = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(categoryIconTag))) {
            // Icons are looked up by the category's "cat_image" string; a missing key sets a null
            // image rather than leaving the previous category's icon.
            auto found = icons.find(category["cat_image"].string());
            icon->setImage(found == icons.end() ? nullptr : found->second);
        }
    }
    // Set on both new and reused cells.
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void VideoRootCells::rememberCell(Cells& cells, const std::shared_ptr<VideoTableViewCell>& cell) {
    // A reused cell is already in the list, so it is not added twice; each live cell appears once.
    for (auto& remembered : cells) {
        if (remembered.lock() == cell) {
            return;
        }
    }
    // Entries for freed cells are pruned only when a new cell is added.
    std::erase_if(cells, [](const std::weak_ptr<VideoTableViewCell>& remembered) { return remembered.expired(); });
    cells.push_back(cell);
}

void VideoRootCells::removePictures(const Cells& cells) {
    for (const auto& remembered : cells) {
        // Cells already freed are skipped.
        if (auto cell = remembered.lock()) {
            cell->removeImage();
        }
    }
}
