#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {
class SegmentedControl;
class View;
}  // namespace platform

class Database;
class FavouriteTableViewController;

// The favourites tab: the reader's favourite tournaments, teams and players
// (the "favourite" table of the prepared favourites database), one kind at a
// time under a segmented control. It asks before adding a favourite the
// statistics site offers, and opens a favourite's page in the statistics tab.
// Every value from the site is bound into the SQL, never written into it.
class FavouriteViewController : public platform::ViewController, public platform::AlertViewDelegate {
public:
    explicit FavouriteViewController(const platform::Value& defines);
    ~FavouriteViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    void showFavourites(const std::string& kind);
    void changeFavourites();
    // False (and the reader told) when the favourite could not be deleted.
    bool deleteFavourite(const platform::Value& row);
    void setFavouriteCandidate(const platform::Value& candidate) { _favouriteCandidate = candidate; }
    void favouriteQuestion();
    void didDismissWithButtonIndex(platform::AlertView& alertView, int buttonIndex) override;

    const platform::Array& favourites() const { return _favourites; }
    const platform::Value& favouriteCandidate() const { return _favouriteCandidate; }
    const std::shared_ptr<platform::SegmentedControl>& segmentedControl() const { return _segmentedControl; }
    const std::shared_ptr<FavouriteTableViewController>& favouriteTableViewController() const {
        return _favouriteTableViewController;
    }
    Database* database() const { return _db.get(); }

private:
    void trackPageview(const std::string& path);
    void toggleEditing();

    platform::Value _defines;
    std::unique_ptr<Database> _db;
    platform::Array _favourites;
    platform::Value _favouriteCandidate;
    std::shared_ptr<FavouriteTableViewController> _favouriteTableViewController;
    std::shared_ptr<platform::View> _topView;
    std::shared_ptr<platform::SegmentedControl> _segmentedControl;
};
