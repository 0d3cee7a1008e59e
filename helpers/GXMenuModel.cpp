/*
 * Keeps menu entries as an array of dictionaries and searches them one by one, by title or by
 * task; changes are made through mutableArray.
 */
#include "helpers/GXMenuModel.h"

using platform::Value;

GXMenuModel::GXMenuModel() : _menuItems(Value::array()) {}

void GXMenuModel::addMenuItemWithTitle(const std::string& title, const std::string& task) {
    // With a duplicate title the new task is dropped as well, even when it differs.
    if (hasMenuItemWithTitle(title)) {
        return;
    }
    Value item{{"title", title}, {"task", task}, {"parameters", Value::dictionary()}};
    _menuItems.append(std::move(item));
}

void GXMenuModel::replaceTitleForTask(const std::string& task, const std::string& newTitle) {
    for (std::size_t index = 0; index < _menuItems.count(); ++index) {
        if (_menuItems[index]["task"].string() == task) {
            _menuItems.mutableArray()[index].set("title", newTitle);
            return;
        }
    }
}

void GXMenuModel::addParameterToAllItemsWithKey(const std::string& key, const Value& value) {
    for (std::size_t index = 0; index < _menuItems.count(); ++index) {
        Value& item = _menuItems.mutableArray()[index];
        // Copied out, changed and stored back; a key already present is overwritten in each entry.
        // Entries added later do not get the parameter.
        Value parameters = item["parameters"];
        parameters.set(key, value);
        item.set("parameters", std::move(parameters));
    }
}

bool GXMenuModel::hasMenuItemWithTitle(const std::string& title) const {
    for (std::size_t index = 0; index < _menuItems.count(); ++index) {
        // Exact, case-sensitive match on the stored title.
        if (_menuItems[index]["title"].string() == title) {
            return true;
        }
    }
    return false;
}
