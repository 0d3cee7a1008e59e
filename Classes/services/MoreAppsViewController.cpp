/*
 * Runs the More Apps table. On load it queues the feed fetch; when the model comes back, the rows
 * are copied from it and the table is reloaded. Each cell shows a title, a description and an
 * icon. The icon is looked up in a cache by address, which queues a fetch the first time an
 * address is asked for and patches the visible rows when the picture arrives. Queue results reach
 * the screen only through weak bindings, so work that finishes after the screen is gone is
 * dropped. Choosing a row records a pageview and opens the application by its scheme or, failing
 * that, by its store link.
 */
#include "Classes/services/MoreAppsViewController.h"

#include "Classes/services/MoreAppsModel.h"
#include "Classes/shared/DefinesColor.h"
#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tracker/GANTracker.h"

using namespace platform;

MoreAppsViewController::MoreAppsViewController(const Value& moduleDefines, TableView::Style style)
    : VelaBaseTableViewController(style), _moduleDefines(moduleDefines) {
    // This title from the tab dictionary is replaced again by the fixed localized title set in
    // viewDidLoad.
    setTitle(localizedString(moduleDefines["moduleTitle"].string()));
}

MoreAppsViewController::~MoreAppsViewController() = default;

namespace {

// The icon at `address`; none when it cannot be fetched or is no picture.
std::shared_ptr<Image> fetchIcon(const std::string& address) {
    URLConnection::Result result = URLConnection::sendSynchronousRequest(URLRequest(address, FetchLimits::waitSeconds));
    if (!result.succeeded()) {
        Log::line("App icon not fetched: " + address);
        return nullptr;
    }
    return Image::imageWithData(result.data);
}

}  // namespace

void MoreAppsViewController::viewDidLoad() {
    VelaBaseTableViewController::viewDidLoad();
    setTitle(localizedString("More Apps From Vela"));
    // The queue has to exist before iconAt runs, which happens only once the table asks for cells.
    _queue = std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop);
    // The work captures the address by value and does not touch the screen. Its model reaches
    // modelDidLoad only while the screen still exists.
    _queue->addOperation([url = _moduleDefines["rootXMLURL"].string()] { return std::make_shared<MoreAppsModel>(url); },
                         bindWeak(sharedAs<MoreAppsViewController>(), &MoreAppsViewController::modelDidLoad));
    auto table = tableView();
    table->setFrame(Rect(0, 0, 320, 460));
    table->setBackgroundColor(Color::clearColor());
    auto background = std::make_shared<View>(table->bounds());
    background->setBackgroundColor(Color::colorWithPatternImage(Image::named("groupedTableViewBackground.png")));
    table->setBackgroundView(background);
    trackPageview("/splash/flereApps/oversikt");
}

void MoreAppsViewController::modelDidLoad(std::shared_ptr<MoreAppsModel> model) {
    _mam = std::move(model);
    // The table counts its rows from this copy, so it must be set before reloadData.
    _apps = _mam->apps();
    tableView()->reloadData();
}

std::shared_ptr<Image> MoreAppsViewController::iconAt(const std::string& address) {
    if (address.empty()) {
        return nullptr;
    }
    // try_emplace stores a null picture only on the first ask. The first call for "a.png" queues
    // one fetch and answers null. Later calls answer whatever is stored, null until the icon
    // arrives, and never queue again, even after a failed fetch.
    auto [known, asked] = _icons.try_emplace(address);
    if (asked) {
        _queue->addOperation(
            [address] { return fetchIcon(address); },
            bindWeak(sharedAs<MoreAppsViewController>(), &MoreAppsViewController::iconDidLoad, address));
    }
    return known->second;
}

void MoreAppsViewController::iconDidLoad(const std::string& address, std::shared_ptr<Image> icon) {
    // Stored even when null, so a failed address stays marked as asked and is not fetched again.
    _icons[address] = icon;
    auto table = tableView();
    // Only visible rows are patched; rows scrolled in later read the icon from the cache in
    // cellForRowAtIndexPath. Every visible row with the same address is updated.
    for (const IndexPath& indexPath : table->indexPathsForVisibleRows()) {
        if (_apps[static_cast<std::size_t>(indexPath.row)]["enclosure"].string() != address) {
            continue;
        }
        auto cell = table->cellForRowAtIndexPath(indexPath);
        if (auto view = std::dynamic_pointer_cast<ImageView>(cell ? cell->viewWithTag(iconViewTag) : nullptr)) {
            view->setImage(icon);
        }
    }
}

void MoreAppsViewController::trackPageview(const std::string& path) {
    GANTrackerError error;
    if (!GANTracker::sharedTracker()->trackPageview(GXPercentEscapes::stringByAddingPercentEscapes(path), &error)) {
        Log::line(stringWithFormat("Feil: %@", {error.description()}));
    }
}

int MoreAppsViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(_apps.count()); }

double MoreAppsViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return rowHeight; }

// Builds the subviews once per cell; cellForRowAtIndexPath finds them again by tag, so the three
// tags must stay distinct.
std::shared_ptr<TableViewCell> MoreAppsViewController::makeCell() const {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Cell");
    // The selection background is set only when the tab dictionary defines a highlight colour.
    if (auto highlight = DefinesColor::colorFromKeysIfPresent(_moduleDefines, "highlight")) {
        auto selected = std::make_shared<View>(cell->bounds());
        selected->setBackgroundColor(*highlight);
        cell->setSelectedBackgroundView(selected);
    }
    auto title = std::make_shared<Label>(Rect(75, 0, 220, 25));
    title->setTag(titleLabelTag);
    title->setNumberOfLines(1);
    title->setFont(Font::boldSystemFontOfSize(18));
    auto description = std::make_shared<Label>(Rect(75, 30, 200, 27));
    description->setTag(descriptionLabelTag);
    description->setNumberOfLines(2);
    description->setFont(Font::systemFontOfSize(12));
    for (const auto& label : {title, description}) {
        label->setHighlightedTextColor(Color::whiteColor());
        label->setBackgroundColor(Color::clearColor());
        cell->contentView()->addSubview(label);
    }
    auto icon = std::make_shared<ImageView>(Rect(5, 5, 57, 57));
    icon->setTag(iconViewTag);
    cell->contentView()->addSubview(icon);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

std::shared_ptr<TableViewCell> MoreAppsViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) {
    // A reused cell keeps its old subviews, so every field is set again below. The icon is set to
    // null while its picture has not come, so the cell never shows the previous row's icon.
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = makeCell();
    }
    const Value& entry = _apps[static_cast<std::size_t>(indexPath.row)];
    if (auto title = std::dynamic_pointer_cast<Label>(cell->viewWithTag(titleLabelTag))) {
        title->setText(entry["title"].string());
    }
    if (auto description = std::dynamic_pointer_cast<Label>(cell->viewWithTag(descriptionLabelTag))) {
        description->setText(entry["description"].string());
    }
    if (auto icon = std::dynamic_pointer_cast<ImageView>(cell->viewWithTag(iconViewTag))) {
        icon->setImage(iconAt(entry["enclosure"].string()));
    }
    return cell;
}

void MoreAppsViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    const Value& entry = _apps[static_cast<std::size_t>(indexPath.row)];
    // The pageview is recorded before opening, because opening may hand the phone to another
    // application.
    trackPageview(stringWithFormat("/splash/flereApps/%@", {entry["title"].string()}));
    openApp(entry);
    tableView.deselectRowAtIndexPath(indexPath, true);
}

std::string MoreAppsViewController::schemeAddressOf(const Value& entry) {
    const std::string guid = entry["guid"].string();
    if (guid.empty()) {
        return "";
    }
    std::size_t dot = guid.rfind('.');
    std::string scheme = dot == std::string::npos ? guid : guid.substr(dot + 1);
    return scheme.empty() ? "" : scheme + "://";
}

std::string MoreAppsViewController::openApp(const Value& entry) {
    auto application = Application::sharedApplication();
    std::string address = schemeAddressOf(entry);
    // The scheme is tried only when the phone reports it can open it; otherwise the store link is
    // used.
    if (address.empty() || !application->canOpenURL(address)) {
        address = entry["link"].string();
    }
    // When nothing is opened, because there is no link or the open is refused, this is logged and
    // an empty string is answered.
    if (address.empty() || !application->openURL(address)) {
        Log::line("Nothing to open for the app \"" + entry["title"].string() + "\"");
        return "";
    }
    return address;
}
