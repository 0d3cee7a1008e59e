#pragma once

#include <string>

#include "helpers/GXModel.h"
#include "platform/foundation/Value.h"

// A list of menu entries that a screen fills by hand. Each entry is a
// dictionary of "title", "task" (the entry's action name) and "parameters"
// (a dictionary, empty at first). Titles are unique: adding an entry with a
// title already listed changes nothing.
class GXMenuModel : public GXModel {
public:
    GXMenuModel();

    void addMenuItemWithTitle(const std::string& title, const std::string& task);
    // The first entry with that task gets the new title; nothing without one.
    void replaceTitleForTask(const std::string& task, const std::string& newTitle);
    void addParameterToAllItemsWithKey(const std::string& key, const platform::Value& value);
    bool hasMenuItemWithTitle(const std::string& title) const;
    const platform::Value& getMenuItems() const { return _menuItems; }

private:
    platform::Value _menuItems;
};
