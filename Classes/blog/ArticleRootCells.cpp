/*
 * Makes the front page's table cells. Headline cells are dequeued under an identifier chosen by
 * their template's layout, so a reused cell always has the layout its row needs. A reused cell
 * loses its old picture and takes the row's template. A new cell gets the screen's date formatters
 * and the shared background. Category cells are handed to RootCategoryCells with this screen's
 * identifier and subview tags.
 */
#include "Classes/blog/ArticleRootCells.h"

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/frontpage/RootCategoryCells.h"
#include "Classes/feeds/Story.h"
#include "platform/ui/TableView.h"

using namespace platform;

std::shared_ptr<ArticleTableViewCell> ArticleRootCells::headlineCell(
    TableView& tableView, const Story& headline, const Value& articleDefines,
    const std::shared_ptr<DateFormatter>& inputDateFormatter,
    const std::shared_ptr<DateFormatter>& outputDateFormatter) {
    // A missing template and an empty one both fall back to "default".
    std::string cellTemplate = headline.template_.value_or("");
    if (cellTemplate.empty()) {
        cellTemplate = defaultTemplate;
    }
    // For example, a template with the Blog layout gives "headlineIdentifier-blogg", and a Wide
    // one gives plain "headlineIdentifier".
    std::string identifier = headlineIdentifierForTemplate(cellTemplate);
    // The cast yields null when nothing is dequeued or the cell is not an ArticleTableViewCell,
    // and then a new cell is made below.
    auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(identifier));
    if (cell) {
        // Templates that share a layout can still differ, so the template is set again. The old
        // row's picture is removed so it is not shown for this row.
        cell->removeImage();
        cell->setTemplate(cellTemplate);
        return cell;
    }
    cell = std::make_shared<ArticleTableViewCell>(TableViewCell::Style::Subtitle, identifier, cellTemplate,
                                                  articleDefines);
    // Formatters and background are set only on creation; a reused cell keeps the ones it was made
    // with.
    cell->setInputDateFormatter(inputDateFormatter);
    cell->setOutputDateFormatter(outputDateFormatter);
    cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    return cell;
}

// A cell keeps the layout it was made with: it is reused only for a row of a
// template with that same layout.
std::string ArticleRootCells::headlineIdentifierForTemplate(const std::string& cellTemplate) {
    switch (ArticleTableViewCell::layoutForTemplate(cellTemplate)) {
        case ArticleTableViewCell::Layout::Blog:
            return std::string(headlineIdentifier) + "-blogg";
        case ArticleTableViewCell::Layout::BlogList:
            return std::string(headlineIdentifier) + "-blog-list";
        case ArticleTableViewCell::Layout::Wide:
            break;
    }
    // The Wide layout breaks out of the switch and uses the bare identifier.
    return headlineIdentifier;
}

std::shared_ptr<TableViewCell> ArticleRootCells::categoryCell(
    TableView& tableView, const FrontPageCategory* category, const Value& articleDefines,
    const std::map<std::string, std::shared_ptr<Image>>& icons) {
    // The tags let RootCategoryCells find the label and icon subviews inside a reused category
    // cell.
    RootCategoryCells::Layout layout;
    layout.identifier = categoryIdentifier;
    layout.labelTag = categoryLabelTag;
    layout.iconTag = categoryIconTag;
    return RootCategoryCells::categoryCell(tableView, layout, category, articleDefines, icons);
}
