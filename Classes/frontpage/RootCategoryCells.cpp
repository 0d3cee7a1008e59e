/*
 * Builds and fills the front pages' category rows. categoryCell reuses a row under the layout's
 * identifier or has newCategoryCell build one, then sets its name and icon, finding the label and
 * image view by the tags the builder gave them.
 */
#include "Classes/frontpage/RootCategoryCells.h"

#include "Classes/frontpage/ArticleScreenSupport.h"
#include "Classes/shared/DefinesColor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

std::shared_ptr<TableViewCell> RootCategoryCells::newCategoryCell(const Layout& layout, const Value& moduleDefines) {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, layout.identifier);
    cell->setBackgroundView(ArticleScreenSupport::cellBackgroundView());
    // Without a highlight colour in the module's defines, the row keeps the table's default
    // selection look.
    if (auto highlight = DefinesColor::colorFromKeysIfPresent(moduleDefines, "highlight")) {
        auto selectedBackground = std::make_shared<View>();
        selectedBackground->setBackgroundColor(*highlight);
        cell->setSelectedBackgroundView(selectedBackground);
    }
    auto label = std::make_shared<Label>(layout.labelFrame);
    label->setTag(layout.labelTag);
    label->setNumberOfLines(1);
    label->setFont(Font::boldSystemFontOfSize(18));
    label->setBackgroundColor(Color::clearColor());
    label->setHighlightedTextColor(Color::whiteColor());
    cell->contentView()->addSubview(label);
    auto icon = std::make_shared<ImageView>(layout.iconFrame);
    icon->setTag(layout.iconTag);
    cell->contentView()->addSubview(icon);
    return cell;
}

std::shared_ptr<TableViewCell> RootCategoryCells::categoryCell(
    TableView& tableView, const Layout& layout, const FrontPageCategory* category, const Value& moduleDefines,
    const std::map<std::string, std::shared_ptr<Image>>& icons) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(layout.identifier);
    if (!cell) {
        cell = newCategoryCell(layout, moduleDefines);
    }
    if (category) {
        // The subviews are found by tag, so the layout's tags must match those set when the row
        // was built; a missing view is skipped.
        if (auto label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(layout.labelTag))) {
            label->setText(category->name);
        }
        if (auto icon = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(layout.iconTag))) {
            auto found = icons.find(category->iconURL);
            // Set even when no icon is held, so a reused row does not keep the icon of the
            // category it showed before.
            icon->setImage(found == icons.end() ? nullptr : found->second);
        }
    }
    // Set for every row, a null category's row too.
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}
