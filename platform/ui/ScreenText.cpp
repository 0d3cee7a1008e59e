/*
 * Turns a window into an indented text outline for the simulator, one line per thing a reader
 * sees, two spaces per level, followed by the alerts on top. Writer starts from the window's
 * uncovered subviews in reading order; view() writes navigation bars, tab bars, toolbars and
 * tables as summaries and every other view through describeLeaf, then walks into a container's
 * children at the same depth. At each level, children hidden behind an opaque sibling in front are
 * dropped, and controls are written as one line without their inner views.
 */
#include "platform/ui/ScreenText.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>

#include "platform/foundation/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Only newline and double quote are escaped: A, a line break and "B" become "A\n\"B\"" in one
// quoted string.
std::string inQuotes(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '\n') {
            result += "\\n";
        } else if (c == '"') {
            result += "\\\"";
        } else {
            result += c;
        }
    }
    return result + "\"";
}

// Titles quoted; pictures ("image:NAME"), system items and views as they are named.
std::string itemText(const BarButtonItem& item) {
    std::string shown = item.displayTitle();
    // An item is titled when it has its own title, is a system item, or has a custom view whose
    // displayed text is neither an image: name nor the view's kind name; only titled text is
    // quoted, so an image-only item stays image:NAME.
    bool titled = !item.title().empty() || item.systemItem() ||
                  (item.customView() && shown.rfind("image:", 0) != 0 && shown != item.customView()->kindName());
    std::string text = titled ? inQuotes(shown) : shown;
    if (!item.isEnabled()) {
        text += " (disabled)";
    }
    return text;
}

class Writer {
public:
    std::string text() const { return _out.str(); }

    // Depth 2 indents by four spaces.
    void line(int depth, const std::string& text) { _out << std::string(depth * 2, ' ') << text << '\n'; }

    void view(const std::shared_ptr<View>& view, int depth) {
        // An invisible view writes nothing, and neither do its subviews.
        if (!ViewFinder::isVisible(*view)) {
            return;
        }
        if (auto bar = std::dynamic_pointer_cast<NavigationBar>(view)) {
            navigationBar(*bar, depth);  // its buttons' views are written as its items
            return;
        }
        if (auto tabBar = std::dynamic_pointer_cast<TabBar>(view)) {
            this->tabBar(*tabBar, depth);
            return;
        }
        if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
            this->table(table, depth);
            return;
        }
        if (auto toolbar = std::dynamic_pointer_cast<Toolbar>(view)) {
            std::string items;
            for (const auto& item : toolbar->items()) {
                // Spaces are skipped and the other items joined by |, e.g. toolbar: "Edit" |
                // "Done" (disabled).
                if (!item->isSpace()) {
                    items += (items.empty() ? " " : " | ") + itemText(*item);
                }
            }
            line(depth, "toolbar:" + items);
            return;
        }
        // An empty description writes no line, but the children are still visited, as for an
        // unnamed image view or an empty label.
        std::string described = describeLeaf(*view);
        if (!described.empty()) {
            line(depth, described);
        }
        if (auto webView = std::dynamic_pointer_cast<WebView>(view)) {
            // Each line from textLines(3) is written one level below the web view's own line.
            for (const auto& text : webView->textLines(3)) {
                line(depth + 1, "text " + inQuotes(text));
            }
        }
        if (!descendsInto(*view)) {
            return;
        }
        for (const auto& subview : inReadingOrder(uncovered(view->subviews()))) {
            // Children stay at the parent's depth, so plain container views add no indentation;
            // only bars, tables and web text indent.
            this->view(subview, depth);
        }
    }

    // Views on screen and not hidden behind an opaque sibling in front of
    // them. Only views on screen are compared with each other: a view off
    // screen is not written, and one that covers a sibling has that sibling
    // inside it, so an off-screen cover hides nothing that would be written.
    // A long strip or list thus costs one look at each of its views.
    static std::vector<std::shared_ptr<View>> uncovered(const std::vector<std::shared_ptr<View>>& views) {
        std::vector<std::shared_ptr<View>> onScreen;
        for (const auto& view : views) {
            if (ViewFinder::isVisible(*view)) {
                onScreen.push_back(view);
            }
        }
        // The walk runs from the last subview to the first, which this list takes as front to
        // back.
        std::vector<const View*> covers;  // the opaque ones, front first
        std::vector<std::shared_ptr<View>> seen;
        for (auto view = onScreen.rbegin(); view != onScreen.rend(); ++view) {
            Rect under = (*view)->frame();
            // A view is covered when an opaque view in front has a frame containing it entirely:
            // an opaque 320 × 460 view at the origin hides a 100 × 44 label at (10, 10), but not
            // one that reaches past its edge. An empty frame is never covered.
            bool covered = !under.isEmpty() && std::any_of(covers.begin(), covers.end(), [&](const View* cover) {
                return cover->frame().intersection(under) == under;
            });
            if (!covered) {
                seen.push_back(*view);
            }
            if (isOpaque(**view)) {
                // A covered view still becomes a cover when opaque, since it is still in front of
                // those behind it.
                covers.push_back(view->get());
            }
        }
        // Reversing restores the original back-to-front order.
        std::reverse(seen.begin(), seen.end());
        return seen;
    }

    static bool isOpaque(const View& view) {
        const auto& color = view.backgroundColor();
        // A view with no background colour, or with any transparency in the view or in its colour,
        // never covers another.
        return !view.isHidden() && view.alpha() >= 1 && color && color->alpha() >= 1;
    }

    // Bars at the top first, the screen's content, bars at the bottom last.
    static std::vector<std::shared_ptr<View>> inReadingOrder(std::vector<std::shared_ptr<View>> views) {
        auto rank = [](const std::shared_ptr<View>& view) {
            if (std::dynamic_pointer_cast<NavigationBar>(view)) {
                return 0;
            }
            if (std::dynamic_pointer_cast<TabBar>(view) || std::dynamic_pointer_cast<Toolbar>(view)) {
                return 2;
            }
            return 1;
        };
        // stable_sort keeps sibling order within each rank: navigation bars 0, other views 1, tab
        // bars and toolbars 2.
        std::stable_sort(views.begin(), views.end(),
                         [&](const auto& left, const auto& right) { return rank(left) < rank(right); });
        return views;
    }

    void navigationBar(NavigationBar& bar, int depth) {
        auto top = bar.topItem();
        // Just navigation bar when there is no top item or its title is empty; item lines follow
        // one level deeper only when there is a top item.
        line(depth, "navigation bar" + (top && !top->title().empty() ? " " + inQuotes(top->title()) : ""));
        if (!top) {
            return;
        }
        if (bar.showsBackButton()) {
            line(depth + 1, "back " + inQuotes(bar.backButtonTitle()));
        }
        if (top->leftBarButtonItem()) {
            line(depth + 1, "left " + itemText(*top->leftBarButtonItem()));
        }
        if (top->titleView()) {
            std::string described = top->titleView()->textTreeLine();
            // A title view shows its text-tree line, or its kind name when that line is empty.
            line(depth + 1, "title view " + (described.empty() ? top->titleView()->kindName() : described));
        }
        if (top->rightBarButtonItem()) {
            line(depth + 1, "right " + itemText(*top->rightBarButtonItem()));
        }
    }

    void tabBar(TabBar& bar, int depth) {
        std::string text = "tab bar:";
        bool first = true;
        for (const auto& item : bar.items()) {
            std::string title = item->title();
            if (!item->badgeValue().empty()) {
                title += " (" + item->badgeValue() + ")";
            }
            // Titles are not quoted; a badge follows in parentheses and the selected item is
            // bracketed, e.g. tab bar: Home | [Mail (3)].
            text += (first ? " " : " | ") + (item == bar.selectedItem() ? "[" + title + "]" : title);
            first = false;
        }
        line(depth, text);
    }

    void table(const std::shared_ptr<TableView>& table, int depth) {
        // After the table line come the header view, sections, the footer view and other views on
        // the table one level deeper, with rows two levels deeper.
        line(depth, std::string("table ") + (table->style() == TableView::Style::Plain ? "plain" : "grouped"));
        if (auto header = table->tableHeaderView()) {
            view(header, depth + 1);
        }
        auto cells = table->visibleCells();
        auto headers = table->visibleHeaderViews();
        // -1 matches no section, so the first row always opens one.
        int currentSection = -1;
        auto openSection = [&](int section) {
            if (section == currentSection) {
                return;
            }
            currentSection = section;
            // The title comes from titleOfSection, or else from the first visible label with text
            // in that section's header view; with neither the line is just section.
            std::string title = table->titleOfSection(section);
            if (title.empty()) {
                if (auto found = headers.find(section); found != headers.end()) {
                    for (const auto& shown : ViewFinder::visibleViews(found->second)) {
                        if (auto label = std::dynamic_pointer_cast<Label>(shown); label && !label->text().empty()) {
                            title = label->text();
                            break;
                        }
                    }
                }
            }
            line(depth + 1, "section" + (title.empty() ? "" : " " + inQuotes(title)));
        };
        // Sections that show only their header, printed in their place among the others.
        std::vector<int> headerOnly;
        for (const auto& [section, header] : headers) {
            // A section is header-only when no visible row belongs to it and its header view is
            // visible.
            bool hasVisibleRow = false;
            for (const auto& path : table->indexPathsForVisibleRows()) {
                hasVisibleRow = hasVisibleRow || path.section == section;
            }
            if (!hasVisibleRow && ViewFinder::isVisible(*header)) {
                headerOnly.push_back(section);
            }
        }
        std::size_t nextHeaderOnly = 0;
        auto openHeaderOnlySectionsBefore = [&](int section) {
            // With header-only sections 0 and 3 and a first row in section 2, section 0 is written
            // before that row, and section 3 waits for a later section's row or the final flush.
            while (nextHeaderOnly < headerOnly.size() && headerOnly[nextHeaderOnly] < section) {
                openSection(headerOnly[nextHeaderOnly++]);
            }
        };
        for (const auto& cell : cells) {
            // Invisible cells and cells the table cannot place are skipped without opening a
            // section.
            if (!ViewFinder::isVisible(*cell)) {
                continue;
            }
            auto indexPath = table->indexPathForCell(*cell);
            if (!indexPath) {
                continue;
            }
            openHeaderOnlySectionsBefore(indexPath->section);
            openSection(indexPath->section);
            line(depth + 2, row(*cell));
        }
        // The largest int flushes every header-only section still pending after the last row.
        openHeaderOnlySectionsBefore(std::numeric_limits<int>::max());
        if (auto footer = table->tableFooterView()) {
            view(footer, depth + 1);
        }
        // Views the screen put on the table itself (a pull-to-refresh header, a loading box).
        for (const auto& subview : table->subviews()) {
            // Cells, the table's header, footer and background views, and the section header views
            // are already covered, so only other views added to the table are written here.
            if (std::dynamic_pointer_cast<TableViewCell>(subview) || subview == table->tableHeaderView() ||
                subview == table->tableFooterView() || subview == table->backgroundView()) {
                continue;
            }
            bool isHeader = false;
            for (const auto& [section, header] : headers) {
                isHeader = isHeader || header == subview;
            }
            if (!isHeader) {
                view(subview, depth + 1);
            }
        }
    }

    // Builds e.g. row "Wi-Fi" switch:on >: quoted visible texts, form content, spinners and
    // switches in the content view, the accessory mark, and [selected].
    std::string row(TableViewCell& cell) {
        std::string text = "row";
        for (const auto& shown : cell.visibleTexts()) {
            text += " " + inQuotes(shown);
        }
        text += formContent(cell);
        for (const auto& shown : ViewFinder::visibleViews(cell.contentView())) {
            // Each spinner or switch among ViewFinder::visibleViews of the content view adds its
            // own note.
            if (auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(shown)) {
                text += " (spinner)";
            }
            if (auto toggle = std::dynamic_pointer_cast<Switch>(shown)) {
                text += std::string(" switch:") + (toggle->isOn() ? "on" : "off") +
                        (toggle->isEnabled() ? "" : " (disabled)");
            }
        }
        switch (cell.accessoryType()) {
            case TableViewCell::AccessoryType::DisclosureIndicator:
                text += " >";
                break;
            case TableViewCell::AccessoryType::DetailDisclosureButton:
                text += " (>)";
                break;
            case TableViewCell::AccessoryType::Checkmark:
                // The checkmark is U+2713.
                text += " \u2713";
                break;
            case TableViewCell::AccessoryType::None:
                break;
        }
        if (cell.isSelected()) {
            text += " [selected]";
        }
        return text;
    }

    static bool takesTypedText(const View& view) {
        return dynamic_cast<const TextField*>(&view) || dynamic_cast<const TextView*>(&view);
    }

    // A row that takes typed text is a row of a form: what the reader typed
    // (or the field's placeholder) and the pictures beside it, such as a
    // preview of what was picked, are what the row shows. Other rows keep to
    // their texts; their pictures are thumbnails and decoration.
    static std::string formContent(TableViewCell& cell) {
        auto shown = ViewFinder::visibleViews(cell.contentView());
        // Rows without a text field or text view add nothing here.
        if (std::none_of(shown.begin(), shown.end(), [](const auto& view) { return takesTypedText(*view); })) {
            return "";
        }
        std::string text;
        for (const auto& view : shown) {
            // In a form row both typed-text views and image views are described, each after a
            // space.
            if (takesTypedText(*view) || dynamic_cast<ImageView*>(view.get())) {
                std::string described = describeLeaf(*view);
                text += described.empty() ? "" : " " + described;
            }
        }
        return text;
    }

    static bool descendsInto(const View& view) {
        // Buttons, segmented controls, switches, text fields, text views and pickers are written
        // as one line; their subviews are never visited.
        return !dynamic_cast<const Button*>(&view) && !dynamic_cast<const SegmentedControl*>(&view) &&
               !dynamic_cast<const Switch*>(&view) && !dynamic_cast<const TextField*>(&view) &&
               !dynamic_cast<const TextView*>(&view) && !dynamic_cast<const PickerView*>(&view);
    }

    static std::string describeLeaf(View& view) {
        if (auto label = dynamic_cast<Label*>(&view)) {
            // An empty label gives no line.
            return label->text().empty() ? "" : "label " + inQuotes(label->text());
        }
        if (auto button = dynamic_cast<Button*>(&view)) {
            std::string text = "button";
            if (!button->currentTitle().empty()) {
                text += " " + inQuotes(button->currentTitle());
            } else if (button->currentImage()) {
                text += " image:" + button->currentImage()->name();
            } else if (button->currentBackgroundImage()) {
                text += " image:" + button->currentBackgroundImage()->name();
            }
            return button->isEnabled() ? text : text + " (disabled)";
        }
        if (auto spinner = dynamic_cast<ActivityIndicatorView*>(&view)) {
            return spinner->isAnimating() ? "spinner" : "spinner (stopped)";
        }
        if (auto image = dynamic_cast<ImageView*>(&view)) {
            auto shown = image->displayedImage();
            // Only a displayed picture with a name gives a line.
            return shown && !shown->name().empty() ? "image " + shown->name() : "";
        }
        if (auto field = dynamic_cast<TextField*>(&view)) {
            if (field->text().empty()) {
                // An empty field shows its placeholder when it has one; a secure field's text is
                // masked one asterisk per byte.
                return "text field" +
                       (field->placeholder().empty() ? "" : " placeholder " + inQuotes(field->placeholder()));
            }
            return "text field " +
                   inQuotes(field->isSecureTextEntry() ? std::string(field->text().size(), '*') : field->text());
        }
        if (auto textView = dynamic_cast<TextView*>(&view)) {
            return "text view " + inQuotes(textView->text());
        }
        if (auto toggle = dynamic_cast<Switch*>(&view)) {
            return std::string("switch ") + (toggle->isOn() ? "on" : "off");
        }
        if (auto segments = dynamic_cast<SegmentedControl*>(&view)) {
            std::string text = "segmented:";
            for (int index = 0; index < segments->numberOfSegments(); ++index) {
                std::string title = segments->titleForSegmentAtIndex(index);
                if (title.empty() && segments->imageForSegmentAtIndex(index)) {
                    title = "image:" + segments->imageForSegmentAtIndex(index)->name();
                }
                // The selected segment is bracketed, e.g. segmented: [Day] | Week.
                if (index == segments->selectedSegmentIndex()) {
                    title = "[" + title + "]";
                }
                text += (index == 0 ? " " : " | ") + title;
            }
            return text;
        }
        if (auto picker = dynamic_cast<PickerView*>(&view)) {
            std::string text = "picker:";
            for (int component = 0; component < picker->numberOfComponents(); ++component) {
                // Each wheel shows the title of its selected row, row 0 when none was picked; with
                // no delegate the titles are empty quotes.
                text += " " + inQuotes(picker->titleForRow(picker->selectedRowInComponent(component), component));
            }
            return text;
        }
        // Any other view falls back to its own text-tree line.
        return view.textTreeLine();
    }

    void alerts() {
        // Alerts and sheets come last at depth 0, oldest first; button titles are bracketed and
        // not quoted, e.g. alert "Delete?": "It is gone." [Cancel] [Delete].
        for (const auto& shown : PresentedAlerts::all()) {
            if (auto alert = std::dynamic_pointer_cast<AlertView>(shown)) {
                std::string text = "alert " + inQuotes(alert->title());
                if (!alert->message().empty()) {
                    text += ": " + inQuotes(alert->message());
                }
                for (const auto& button : alert->buttonTitles()) {
                    text += " [" + button + "]";
                }
                line(0, text);
            } else if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(shown)) {
                // A sheet without a title writes just action sheet before its buttons.
                std::string text = "action sheet" + (sheet->title().empty() ? "" : " " + inQuotes(sheet->title()));
                for (const auto& button : sheet->buttonTitles()) {
                    text += " [" + button + "]";
                }
                line(0, text);
            }
        }
    }

private:
    std::ostringstream _out;
};

}  // namespace

std::string ScreenText::describe() { return describe(Application::sharedApplication()->keyWindow()); }

std::string ScreenText::describe(const std::shared_ptr<Window>& window) {
    // Layout runs first so visibility, frames and texts are current; the top level gets the same
    // covering filter and reading order as any container.
    View::layoutAndDisplayAllWindows();
    Writer writer;
    // Without a window only the alerts are written.
    if (window) {
        for (const auto& subview : Writer::inReadingOrder(Writer::uncovered(window->subviews()))) {
            writer.view(subview, 0);
        }
    }
    writer.alerts();
    return writer.text();
}

}  // namespace platform
