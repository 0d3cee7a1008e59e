/*
 * Builds the simulator's JSON picture of a window: screen size, device and interface orientation,
 * status bar, every visible view tree and the alerts on top. describe lays out all windows first;
 * describeView then walks visible subviews recursively, writing the keys every view shares and
 * letting describeKind add those of the first view type it matches. Picture fields go through
 * describeImage, which also writes an address once setPictureAddress has installed a function, a
 * setting kept for every later call. The result is dumped as one compact string.
 */
#include "platform/ui/ScreenJSON.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

using nlohmann::json;

// Rects become [x, y, width, height]; a 44-point bar under the status bar gives [0, 20, 320, 44].
json frameOf(const Rect& rect) { return json::array({rect.x(), rect.y(), rect.width(), rect.height()}); }

// A missing picture reads as an empty name.
std::string imageName(const std::shared_ptr<Image>& image) { return image ? image->name() : ""; }

// Empty until setPictureAddress installs a function; from then on it applies to every description.
ScreenJSON::PictureAddress& pictureAddress() {
    static ScreenJSON::PictureAddress address;
    return address;
}

// The picture's name, and its address for a viewer when one is installed.
void describeImage(json& out, const char* key, const std::shared_ptr<Image>& image) {
    // The address key is the name key plus URL, so image gives imageURL and backgroundImage gives
    // backgroundImageURL; without a picture or an installed function only the name is written.
    out[key] = imageName(image);
    if (image && pictureAddress()) {
        out[std::string(key) + "URL"] = pictureAddress()(image);
    }
}

const char* alignmentName(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return "left";
        case TextAlignment::Center:
            return "center";
        case TextAlignment::Right:
            return "right";
    }
    // Reached only for a value outside the named cases, which then reads as left.
    return "left";
}

const char* barStyleName(BarStyle style) {
    switch (style) {
        case BarStyle::Default:
            return "default";
        case BarStyle::Black:
            return "black";
        case BarStyle::BlackTranslucent:
            return "black translucent";
    }
    return "default";
}

json itemOf(const BarButtonItem& item) {
    // title and enabled are always present; systemItem, image and tintColor are added only when
    // the item has them.
    json described = {{"title", item.displayTitle()}, {"enabled", item.isEnabled()}};
    // A system item is drawn as the system draws it (a glyph for most); its
    // title stays the name a reader and the journeys know it by.
    if (auto system = item.systemItem()) {
        described["systemItem"] = BarButtonItem::nameOfSystemItem(*system);
    }
    if (item.image()) {
        describeImage(described, "image", item.image());
    }
    if (item.tintColor()) {
        described["tintColor"] = item.tintColor()->description();
    }
    return described;
}

void describeKind(View& view, json& out) {
    // The chain stops at the first type that matches, so each view gets one kind's keys;
    // ScrollView is tried last and takes only scroll views that no earlier branch took.
    if (auto label = dynamic_cast<Label*>(&view)) {
        out["text"] = label->text();
        out["lines"] = label->textLayout().lines;
        // The highlighted colour is reported only while the label is highlighted and has one;
        // otherwise the ordinary text colour is.
        out["textColor"] = (label->isHighlighted() && label->highlightedTextColor() ? *label->highlightedTextColor()
                                                                                    : label->textColor())
                               .description();
        out["font"] = label->font().description();
        out["alignment"] = alignmentName(label->textAlignment());
        // Shadow colour and offset are written together, and only when a shadow colour is set.
        if (label->shadowColor()) {
            out["shadowColor"] = label->shadowColor()->description();
            out["shadowOffset"] = json::array({label->shadowOffset().width, label->shadowOffset().height});
        }
    } else if (auto button = dynamic_cast<Button*>(&view)) {
        out["text"] = button->currentTitle();
        out["enabled"] = button->isEnabled();
        if (auto image = button->currentImage()) {
            describeImage(out, "image", image);
            // imageFrame is the button's image rect converted to window coordinates, like every
            // frame written here.
            out["imageFrame"] = frameOf(button->convertRectToWindow(button->imageRect()));
        }
        if (auto background = button->currentBackgroundImage()) {
            describeImage(out, "backgroundImage", background);
        }
        // textColor is left out when the button has no title colour for its current state.
        if (auto color = button->titleColorForState(button->state())) {
            out["textColor"] = color->description();
        }
    } else if (auto image = dynamic_cast<ImageView*>(&view)) {
        if (auto shown = image->displayedImage()) {
            describeImage(out, "image", shown);
            // imageSize is the displayed picture's own width and height, not the view's frame.
            out["imageSize"] = json::array({shown->width(), shown->height()});
        }
    } else if (auto field = dynamic_cast<TextField*>(&view)) {
        // A secure field's text becomes one asterisk per byte, so five ASCII characters read as
        // *****.
        out["text"] = field->isSecureTextEntry() ? std::string(field->text().size(), '*') : field->text();
        out["placeholder"] = field->placeholder();
        out["editing"] = field->isEditing();
        out["font"] = field->font().description();
    } else if (auto textView = dynamic_cast<TextView*>(&view)) {
        out["text"] = textView->text();
        out["font"] = textView->font().description();
        out["editable"] = textView->isEditable();
        out["editing"] = textView->isFirstResponder();
    } else if (auto spinner = dynamic_cast<ActivityIndicatorView*>(&view)) {
        out["animating"] = spinner->isAnimating();
    } else if (auto toggle = dynamic_cast<Switch*>(&view)) {
        out["on"] = toggle->isOn();
    } else if (auto segments = dynamic_cast<SegmentedControl*>(&view)) {
        json titles = json::array();
        for (int index = 0; index < segments->numberOfSegments(); ++index) {
            // An untitled segment reads as image: plus its picture's name, or a bare image: when
            // it has no picture.
            titles.push_back(segments->titleForSegmentAtIndex(index).empty()
                                 ? "image:" + imageName(segments->imageForSegmentAtIndex(index))
                                 : segments->titleForSegmentAtIndex(index));
        }
        out["segments"] = titles;
        out["selected"] = segments->selectedSegmentIndex();
    } else if (auto bar = dynamic_cast<NavigationBar*>(&view)) {
        out["barStyle"] = barStyleName(bar->barStyle());
        if (bar->tintColor()) {
            out["tintColor"] = bar->tintColor()->description();
        }
        if (auto background = bar->backgroundImageForBarMetrics(BarMetrics::Default)) {
            describeImage(out, "backgroundImage", background);
        }
        // title, back, left and right exist only when the bar has a top item; back also needs the
        // bar to show its back button.
        if (auto top = bar->topItem()) {
            out["title"] = top->title();
            if (bar->showsBackButton()) {
                out["back"] = bar->backButtonTitle();
            }
            if (top->leftBarButtonItem()) {
                out["left"] = itemOf(*top->leftBarButtonItem());
            }
            if (top->rightBarButtonItem()) {
                out["right"] = itemOf(*top->rightBarButtonItem());
            }
        }
    } else if (auto tabs = dynamic_cast<TabBar*>(&view)) {
        json items = json::array();
        for (const auto& item : tabs->items()) {
            json described = {
                {"title", item->title()}, {"badge", item->badgeValue()}, {"selected", item == tabs->selectedItem()}};
            describeImage(described, "image", item->image());
            if (auto system = item->systemItem()) {
                described["systemItem"] = TabBarItem::nameOfSystemItem(*system);
            }
            items.push_back(described);
        }
        out["items"] = items;
    } else if (auto toolbar = dynamic_cast<Toolbar*>(&view)) {
        json items = json::array();
        for (std::size_t index = 0; index < toolbar->items().size(); ++index) {
            json item = itemOf(*toolbar->items()[index]);
            // Each item's frame comes from frameOfItem by its index, converted from the toolbar's
            // coordinates to the window's.
            item["frame"] = frameOf(toolbar->convertRectToWindow(toolbar->frameOfItem(index)));
            items.push_back(item);
        }
        out["items"] = items;
        out["barStyle"] = barStyleName(toolbar->barStyle());
    } else if (auto table = dynamic_cast<TableView*>(&view)) {
        out["style"] = table->style() == TableView::Style::Plain ? "plain" : "grouped";
        out["editing"] = table->isEditing();
        out["contentOffset"] = json::array({table->contentOffset().x, table->contentOffset().y});
        if (table->separatorColor()) {
            out["separatorColor"] = table->separatorColor()->description();
        }
    } else if (auto cell = dynamic_cast<TableViewCell*>(&view)) {
        static const char* accessories[] = {"none", "disclosure indicator", "detail disclosure button", "checkmark"};
        // Indexed by the accessory type's integer value, so the names follow the enum's order.
        out["accessory"] = accessories[static_cast<int>(cell->accessoryType())];
        out["selected"] = cell->isSelected();
        out["editing"] = cell->isEditing();
        // indexPath is written only when the cell's superview is a TableView that can place the
        // cell.
        if (auto table = std::dynamic_pointer_cast<TableView>(cell->superview())) {
            if (auto indexPath = table->indexPathForCell(*cell)) {
                out["indexPath"] = json::array({indexPath->section, indexPath->row});
            }
        }
    } else if (auto movie = dynamic_cast<MovieView*>(&view)) {
        out["contentURL"] = movie->contentURL();
        out["state"] = movie->stateName();
        out["duration"] = movie->duration();
    } else if (auto web = dynamic_cast<WebView*>(&view)) {
        out["URL"] = web->URL();
        out["title"] = web->title();
        out["loading"] = web->isLoading();
        out["html"] = web->currentHTML();
    } else if (auto scroll = dynamic_cast<ScrollView*>(&view)) {
        out["contentOffset"] = json::array({scroll->contentOffset().x, scroll->contentOffset().y});
        out["contentSize"] = json::array({scroll->contentSize().width, scroll->contentSize().height});
    }
    // Every kind, matched or not, also gets its text-tree line when that line is non-empty.
    std::string line = view.textTreeLine();
    if (!line.empty()) {
        out["description"] = line;
    }
}

json describeView(const std::shared_ptr<View>& view) {
    // frame is the part ViewFinder::visibleRect reports; fullFrame is the whole frame in window
    // coordinates.
    json out = {{"kind", view->kindName()}, {"frame", frameOf(ViewFinder::visibleRect(*view))}};
    out["fullFrame"] = frameOf(view->frameInWindow());
    // Tag, alpha, background colour and corner radius are left out at their defaults (0, 1, clear
    // or none, 0), which keeps ordinary views short.
    if (view->tag() != 0) {
        out["tag"] = view->tag();
    }
    if (view->alpha() < 1) {
        out["alpha"] = view->alpha();
    }
    if (view->backgroundColor() && !view->backgroundColor()->isClear()) {
        out["backgroundColor"] = view->backgroundColor()->description();
    }
    if (view->cornerRadius() > 0) {
        out["cornerRadius"] = view->cornerRadius();
    }
    if (!view->drawnImages().empty()) {
        json drawn = json::array();
        for (const auto& image : view->drawnImages()) {
            drawn.push_back({{"image", image.name}, {"frame", frameOf(view->convertRectToWindow(image.rect))}});
        }
        out["drawnImages"] = drawn;
    }
    describeKind(*view, out);
    json children = json::array();
    for (const auto& subview : view->subviews()) {
        // An invisible subview is dropped with its whole subtree, and children is left out when
        // none remain.
        if (ViewFinder::isVisible(*subview)) {
            children.push_back(describeView(subview));
        }
    }
    if (!children.empty()) {
        out["children"] = children;
    }
    return out;
}

json describeAlerts() {
    json alerts = json::array();
    // Alerts keep PresentedAlerts' oldest-first order; a presented view that is neither an
    // AlertView nor an ActionSheet is skipped.
    for (const auto& shown : PresentedAlerts::all()) {
        if (auto alert = std::dynamic_pointer_cast<AlertView>(shown)) {
            alerts.push_back({{"kind", "alert"},
                              {"title", alert->title()},
                              {"message", alert->message()},
                              {"buttons", alert->buttonTitles()},
                              {"cancelButtonIndex", alert->cancelButtonIndex()}});
        } else if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(shown)) {
            alerts.push_back({{"kind", "action sheet"},
                              {"title", sheet->title()},
                              {"buttons", sheet->buttonTitles()},
                              {"cancelButtonIndex", sheet->cancelButtonIndex()},
                              {"destructiveButtonIndex", sheet->destructiveButtonIndex()}});
        }
    }
    return alerts;
}

const char* statusBarStyleName(StatusBarStyle style) {
    switch (style) {
        case StatusBarStyle::Default:
            return "default";
        case StatusBarStyle::BlackTranslucent:
            return "black translucent";
        case StatusBarStyle::BlackOpaque:
            return "black opaque";
    }
    return "default";
}

}  // namespace

// Replaces any earlier function; an empty one turns the addresses off again, as describeImage
// tests it before calling.
void ScreenJSON::setPictureAddress(PictureAddress address) { pictureAddress() = std::move(address); }

// With no key window this still gives screen, orientations, status bar and alerts, with an empty
// views list.
std::string ScreenJSON::describe() { return describe(Application::sharedApplication()->keyWindow()); }

std::string ScreenJSON::describe(const std::shared_ptr<Window>& window) {
    // Layout and display run first so frames, visibility and texts reflect any pending changes.
    View::layoutAndDisplayAllWindows();
    auto application = Application::sharedApplication();
    auto screen = Screen::mainScreen();
    json out;
    out["screen"] = {{"width", screen->bounds().width()}, {"height", screen->bounds().height()}};
    DeviceOrientation orientation = Device::currentDevice()->orientation();
    // Only the two landscape device orientations read as landscape; any other reads as portrait.
    out["orientation"] = orientation == DeviceOrientation::LandscapeLeft ||
                                 orientation == DeviceOrientation::LandscapeRight
                             ? "landscape"
                             : "portrait";
    // Stays portrait when there is no window or the window has no top view controller.
    bool interfaceLandscape = false;
    if (window) {
        out["windowFrame"] = frameOf(window->frame());
        if (auto top = window->topViewController()) {
            InterfaceOrientation interface = top->interfaceOrientation();
            interfaceLandscape = interface == InterfaceOrientation::LandscapeLeft ||
                                 interface == InterfaceOrientation::LandscapeRight;
        }
    }
    // The device may be turned while the screen keeps its portrait layout.
    out["interfaceOrientation"] = interfaceLandscape ? "landscape" : "portrait";
    out["statusBar"] = {{"hidden", application->isStatusBarHidden()},
                        {"style", statusBarStyleName(application->statusBarStyle())},
                        {"networkActivity", application->isNetworkActivityIndicatorVisible()}};
    json views = json::array();
    if (window) {
        if (window->backgroundColor()) {
            out["backgroundColor"] = window->backgroundColor()->description();
        }
        for (const auto& subview : window->subviews()) {
            // Only visible top-level views are described, in the window's subview order.
            if (ViewFinder::isVisible(*subview)) {
                views.push_back(describeView(subview));
            }
        }
    }
    out["views"] = views;
    out["alerts"] = describeAlerts();
    // dump(-1) gives one compact line, and replace turns invalid UTF-8 in any text into U+FFFD
    // instead of throwing.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace platform
