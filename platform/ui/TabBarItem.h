/*
 * Holds a tab's title, image, tag, badge text and enabled flag as plain stored values with
 * setters. The system-item constructor takes its title from nameOfSystemItem and records the kind,
 * but leaves the image empty. The title-and-image constructor leaves systemItem empty. The badge
 * starts empty and the item starts enabled.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Object.h"

namespace platform {

class Image;

// A tab's entry in the tab bar: title, icon, tag and badge.
class TabBarItem : public Object {
public:
    enum class SystemItem {
        More,
        Favorites,
        Featured,
        TopRated,
        Recents,
        Contacts,
        History,
        Bookmarks,
        Search,
        Downloads,
        MostRecent,
        MostViewed
    };

    TabBarItem(const std::string& title, std::shared_ptr<Image> image, int tag)
        : _title(title), _image(std::move(image)), _tag(tag) {}
    // The title is the fixed English name. TabBarController passes the More item's title through
    // platformString afterwards.
    TabBarItem(SystemItem item, int tag) : _title(nameOfSystemItem(item)), _systemItem(item), _tag(tag) {}

    const std::string& title() const { return _title; }
    void setTitle(const std::string& title) { _title = title; }
    const std::shared_ptr<Image>& image() const { return _image; }
    void setImage(std::shared_ptr<Image> image) { _image = std::move(image); }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& badgeValue() const { return _badgeValue; }
    void setBadgeValue(const std::string& badge) { _badgeValue = badge; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    std::optional<SystemItem> systemItem() const { return _systemItem; }

    // Each enum value has its own case. The empty string after the switch is reached only for a
    // value outside the enum, such as one cast from an integer.
    static std::string nameOfSystemItem(SystemItem item) {
        switch (item) {
            case SystemItem::More:
                return "More";
            case SystemItem::Favorites:
                return "Favorites";
            case SystemItem::Featured:
                return "Featured";
            case SystemItem::TopRated:
                return "Top Rated";
            case SystemItem::Recents:
                return "Recents";
            case SystemItem::Contacts:
                return "Contacts";
            case SystemItem::History:
                return "History";
            case SystemItem::Bookmarks:
                return "Bookmarks";
            case SystemItem::Search:
                return "Search";
            case SystemItem::Downloads:
                return "Downloads";
            case SystemItem::MostRecent:
                return "Most Recent";
            case SystemItem::MostViewed:
                return "Most Viewed";
        }
        return "";
    }

private:
    std::string _title;
    std::shared_ptr<Image> _image;
    // Set only by the system-item constructor, which lets a caller tell the two kinds of item
    // apart.
    std::optional<SystemItem> _systemItem;
    // Both constructors set the tag, so the default of 0 only shows if one is added that does not.
    int _tag = 0;
    std::string _badgeValue;
    bool _enabled = true;
};

}  // namespace platform
