/*
 * Keeps the favourites stored in the database named by the bundle's favourites plist and shows
 * them by kind. A segmented control above the list picks tournaments, teams or players, and
 * showFavourites queries that kind and hands the rows to the table controller. The table
 * controller calls back into deleteFavourite, while favouriteQuestion offers the current candidate
 * through an alert whose answer arrives in didDismissWithButtonIndex. Each step is tracked as a
 * page view, and no query runs when the database did not open.
 */
#include "Classes/services/FavouriteViewController.h"

#include "Classes/services/FavouriteTableViewController.h"
#include "cacheModule/Database.h"
#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "screens/ChangeNotSavedAlert.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

// Gives an empty value when the bundle has no favourites plist.
Value favouritesPlist() {
    std::string path = Bundle::mainBundle()->pathForResource("favourites", "plist");
    return path.empty() ? Value() : PropertyList::readFile(path).value;
}

// The plist holds components from 0 to 255, which are scaled to 0–1 here; e.g. a navBarRed of 51
// gives 0.2.
Color navigationBarColour(const Value& stats, double alpha) {
    return Color::colorWithRed(stats["navBarRed"].real() / 255, stats["navBarGreen"].real() / 255,
                               stats["navBarBlue"].real() / 255, alpha);
}

}  // namespace

FavouriteViewController::FavouriteViewController(const Value& applicationDefines) {
    setTitle(localizedString("Favourites"));
    _defines = favouritesPlist();
    _db = std::make_unique<Database>(_defines["databaseName"].string());
    // A failed open is only logged; every later query checks isOpen first and does not run.
    if (!_db->openSettingDamageAside()) {
        Log::line("Could not open db.");
    }
    const Value& stats = applicationDefines["stats"];
    _topView = std::make_shared<View>(Rect(0, 0, 320, 44));
    _topView->setBackgroundColor(navigationBarColour(stats, 1));
    _segmentedControl = std::make_shared<SegmentedControl>(
        std::vector<std::string>{localizedString("Tournaments"), localizedString("Teams"), localizedString("Players")});
    _segmentedControl->setFrame(Rect(20, 7, 280, 30));
    _segmentedControl->setMomentary(false);
    _segmentedControl->setSegmentedControlStyle(SegmentedControl::Style::Bar);
    _segmentedControl->setSelectedSegmentIndex(0);
    // The bar behind the control is opaque, while the control's tint takes the plist's
    // navBarAlpha.
    _segmentedControl->setTintColor(navigationBarColour(stats, stats["navBarAlpha"].real()));
    _topView->addSubview(_segmentedControl);
}

FavouriteViewController::~FavouriteViewController() = default;

void FavouriteViewController::viewDidLoad() {
    auto self = sharedAs<FavouriteViewController>();
    // The table controller keeps only a weak reference to this screen, which in turn owns it.
    _favouriteTableViewController = std::make_shared<FavouriteTableViewController>(self);
    _segmentedControl->addTarget(TargetAction(self, &FavouriteViewController::changeFavourites),
                                 ControlEvents::ValueChanged);
    view()->setBackgroundColor(Color::whiteColor());
    view()->addSubview(_topView);
    auto container = std::make_shared<View>(Rect(0, 30, 320, 303));
    container->addSubview(_favouriteTableViewController->view());
    view()->addSubview(container);
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Edit, TargetAction(self, &FavouriteViewController::toggleEditing)));
    // Starts on kind "1", matching segment 0, which the constructor selected.
    showFavourites("1");
}

void FavouriteViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    trackPageview("/splash/favoritter");
}

void FavouriteViewController::toggleEditing() { setEditing(!isEditing(), true); }

void FavouriteViewController::setEditing(bool editing, bool animated) {
    ViewController::setEditing(editing, animated);
    if (_favouriteTableViewController) {
        _favouriteTableViewController->setEditing(editing, animated);
    }
    // The button is swapped for Done or Edit only when one is shown; both versions call
    // toggleEditing.
    if (auto item = navigationItem()->rightBarButtonItem()) {
        navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
            editing ? BarButtonItem::SystemItem::Done : BarButtonItem::SystemItem::Edit,
            TargetAction(sharedAs<FavouriteViewController>(), &FavouriteViewController::toggleEditing)));
    }
}

void FavouriteViewController::trackPageview(const std::string& path) {
    GANTrackerError error;
    // The path is percent-escaped before tracking because favourite names go into it; a failed
    // track is only logged.
    if (!GANTracker::sharedTracker()->trackPageview(GXPercentEscapes::stringByAddingPercentEscapes(path), &error)) {
        Log::line("Feil: " + error.description());
    }
}

void FavouriteViewController::changeFavourites() {
    // Segments 0, 1 and 2 ask for kinds "1", "2" and "3"; any other index asks for an empty kind.
    switch (_segmentedControl->selectedSegmentIndex()) {
        case 0:
            showFavourites("1");
            break;
        case 1:
            showFavourites("2");
            break;
        case 2:
            showFavourites("3");
            break;
        default:
            showFavourites("");
    }
}

void FavouriteViewController::showFavourites(const std::string& kind) {
    // Earlier results are dropped first, so when the database is closed the list becomes empty
    // rather than keeping the previous kind.
    _db->cleanResults();
    _favourites.clear();
    if (_db->isOpen()) {
        std::string key = _db->queryRowsWithSql("SELECT * FROM favourite WHERE favourite_type_id=? ORDER BY name ASC",
                                                {GXDatabase::textEntry(1, kind)});
        _favourites = _db->takeResult(key);
    }
    // Before viewDidLoad there is no table controller, so only _favourites is set.
    if (_favouriteTableViewController) {
        _favouriteTableViewController->setData(_favourites);
        _favouriteTableViewController->tableView()->reloadData();
    }
}

bool FavouriteViewController::deleteFavourite(const Value& row) {
    // The deletion is tracked before it is tried, whether or not it then succeeds.
    trackPageview("/splash/favoritter/delete/" + row["name"].string());
    bool deleted = _db->isOpen() && _db->queryWithSql("DELETE FROM favourite WHERE id=?",
                                                      {GXDatabase::textEntry(1, row["id"].string())});
    // On failure the alert is shown, and returning false tells the table controller to keep the
    // row.
    if (!deleted) {
        ChangeNotSavedAlert::show();
    }
    return deleted;
}

void FavouriteViewController::favouriteQuestion() {
    _db->cleanResults();
    bool known = false;
    if (_db->isOpen()) {
        std::string key = _db->queryRowsWithSql("SELECT * FROM favourite WHERE uniqueId=?",
                                                {GXDatabase::textEntry(1, _favouriteCandidate["uniqueId"].string())});
        // Any stored row with the candidate's uniqueId counts as known, and then no question is
        // asked.
        known = !_db->takeResult(key).empty();
    }
    if (!known) {
        auto alert = std::make_shared<AlertView>("",
                                                 localizedString("Do you want to add ") +
                                                     _favouriteCandidate["favText"].string() +
                                                     localizedString(" to your favourites?"),
                                                 sharedAs<FavouriteViewController>(), localizedString("Yes"),
                                                 std::vector<std::string>{localizedString("No")});
        alert->show();
    }
    // The question stands over the list of the candidate's own kind.
    int segment = _favouriteCandidate["type"].intValue() - 1;
    // The type maps to the segment one below it, e.g. type 2 selects segment 1, and
    // changeFavourites then shows kind "2".
    _segmentedControl->setSelectedSegmentIndex(segment);
    changeFavourites();
}

void FavouriteViewController::didDismissWithButtonIndex(AlertView&, int buttonIndex) {
    const std::string favText = _favouriteCandidate["favText"].string();
    // Index 0 stores the candidate with its favText as the name; any other index is tracked as
    // declined.
    if (buttonIndex == 0) {
        bool stored = _db->isOpen() &&
                      _db->queryWithSql(
                          "INSERT INTO favourite(name, favourite_type_id, url, uniqueId) VALUES(?, ?, ?, ?)",
                          {GXDatabase::textEntry(1, favText),
                           GXDatabase::textEntry(2, _favouriteCandidate["type"].string()),
                           GXDatabase::textEntry(3, _favouriteCandidate["url"].string()),
                           GXDatabase::textEntry(4, _favouriteCandidate["uniqueId"].string())});
        // A failed insert shows the same not-saved alert as a failed deletion.
        if (stored) {
            trackPageview("/splash/favoritter/add/" + favText);
        } else {
            ChangeNotSavedAlert::show();
        }
    } else {
        trackPageview("/splash/favoritter/noadd/" + favText);
    }
    // Either way, the list is reloaded for the candidate's kind and shows the candidate when it
    // was stored.
    showFavourites(_favouriteCandidate["type"].string());
}
