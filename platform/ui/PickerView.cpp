/*
 * Answers a picker's counts, titles and selection by asking its weakly held data source and
 * delegate, treating negative counts as 0 and any component or row out of range as empty.
 * Selections live in a component-to-row map that selectRow and pickRow write only for existing
 * rows, and that reloadAllComponents prunes.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>

#include "platform/ui/MainThread.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

namespace platform {

int PickerView::numberOfComponents() {
    auto source = dataSource();
    return source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
}

int PickerView::numberOfRowsInComponent(int component) {
    auto source = dataSource();
    // A missing data source, or component 3 of a two-wheel picker, gives 0 rows.
    if (!source || component < 0 || component >= numberOfComponents()) {
        return 0;
    }
    return std::max(0, source->numberOfRowsInComponent(*this, component));
}

std::string PickerView::titleForRow(int row, int component) {
    auto listener = delegate();
    if (!listener || row < 0 || row >= numberOfRowsInComponent(component)) {
        return "";
    }
    return listener->titleForRow(*this, row, component);
}

int PickerView::selectedRowInComponent(int component) const {
    auto found = _selected.find(component);
    return found == _selected.end() ? 0 : found->second;
}

void PickerView::selectRow(int row, int component, bool) {
    if (row >= 0 && row < numberOfRowsInComponent(component)) {
        _selected[component] = row;
    }
}

void PickerView::reloadAllComponents() {
    for (auto it = _selected.begin(); it != _selected.end();) {
        // A component that no longer exists counts 0 rows, so its selection goes too; a selected
        // row 4 after the rows drop to 3 is erased and reads as row 0 again.
        if (it->second >= numberOfRowsInComponent(it->first)) {
            it = _selected.erase(it);
        } else {
            ++it;
        }
    }
}

void PickerView::reloadComponent(int) { reloadAllComponents(); }

bool PickerView::pickRow(int row, int component) {
    MainThread::check("PickerView::pickRow");
    if (row < 0 || row >= numberOfRowsInComponent(component)) {
        return false;
    }
    // keep lasts until return so the picker outlives its delegate's callback; the row is stored
    // before the delegate hears of it, so didSelectRow already reads it through
    // selectedRowInComponent.
    auto keep = sharedAs<PickerView>();
    _selected[component] = row;
    if (auto listener = delegate()) {
        listener->didSelectRow(*this, row, component);
    }
    return true;
}

}  // namespace platform
