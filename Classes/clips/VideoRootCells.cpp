/*
 * Builds the cells of the video front page and tracks the clip cells that a screen has handed out.
 * headlineCell and categoryCell reuse a dequeued cell when the table has one, and categories are
 * drawn by RootCategoryCells with this page's identifier and tags. rememberCell and removePictures
 * share one vector of weak references, which never keeps a cell alive.
 */
#include "Classes/clips/VideoRootCells.h"

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/RootCategoryCells.h"
#include "Classes/clips/VideoTableViewCell.h"
#include "platform/ui/TableView.h"

using namespace platform;

std::shared_ptr<VideoTableViewCell> VideoRootCells::headlineCell(
    TableView& tableView, const Value& moduleDefines, const std::shared_ptr<DateFormatter>& inputDateFormatter,
    const std::shared_ptr<DateFormatter>& outputDateFormatter) {
    auto cell = std::dynamic_pointer_cast<VideoTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(headlineIdentifier));
    // A reused headline cell keeps the formatters and background it got when it was created; only
    // the picture is cleared.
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

std::shared_ptr<TableViewCell> VideoRootCells::categoryCell(
    TableView& tableView, const FrontPageCategory* category, const Value& moduleDefines,
    const std::map<std::string, std::shared_ptr<Image>>& icons) {
    RootCategoryCells::Layout layout;
    layout.identifier = categoryIdentifier;
    layout.labelTag = categoryLabelTag;
    layout.iconTag = categoryIconTag;
    return RootCategoryCells::categoryCell(tableView, layout, category, moduleDefines, icons);
}

void VideoRootCells::rememberCell(Cells& cells, const std::shared_ptr<VideoTableViewCell>& cell) {
    for (auto& remembered : cells) {
        // Comparing through lock makes a cell count as remembered only while it is alive, so the
        // same cell is never added twice.
        if (remembered.lock() == cell) {
            return;
        }
    }
    // Dead entries are pruned before each addition: for example, [a, expired, b] plus c gives [a,
    // b, c], so the vector grows only with live cells.
    std::erase_if(cells, [](const std::weak_ptr<VideoTableViewCell>& remembered) { return remembered.expired(); });
    cells.push_back(cell);
}

void VideoRootCells::removePictures(const Cells& cells) {
    for (const auto& remembered : cells) {
        if (auto cell = remembered.lock()) {
            cell->removeImage();
        }
    }
}
