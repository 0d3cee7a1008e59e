/*
 * Declares a fixed-height picker whose row counts come from a data source and whose titles and
 * pick notices go to a delegate, neither of them owned by the picker. Program calls go through
 * selectRow, the reader's picks through pickRow.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class PickerViewDataSource;
class PickerViewDelegate;

// Spinning wheels of rows, one selected per wheel (component).
class PickerView : public View {
public:
    PickerView() : View(Rect(0, 0, 320, 216)) {}
    // Keeps the given frame's origin and width but always sets the height to 216.
    explicit PickerView(const Rect& frame) : View(Rect(frame.x(), frame.y(), frame.width(), 216)) {}

    // lock gives null once the data source is destroyed, and the picker then reports no components
    // and no rows.
    std::shared_ptr<PickerViewDataSource> dataSource() const { return _dataSource.lock(); }
    void setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource) { _dataSource = dataSource; }
    // With no live delegate every title reads as empty and picks notify no one.
    std::shared_ptr<PickerViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate) { _delegate = delegate; }
    bool showsSelectionIndicator() const { return _showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows) { _showsSelectionIndicator = shows; }

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    std::string titleForRow(int row, int component);
    int selectedRowInComponent(int component) const;
    // From the program: no delegate call.
    void selectRow(int row, int component, bool animated = false);
    void reloadAllComponents();
    void reloadComponent(int component);

    // The reader spins wheel `component` to `row`: selected, and the delegate hears it.
    bool pickRow(int row, int component);

    std::string kindName() const override { return "picker"; }

private:
    std::weak_ptr<PickerViewDataSource> _dataSource;
    std::weak_ptr<PickerViewDelegate> _delegate;
    bool _showsSelectionIndicator = false;
    // Component to selected row; a component with no entry reads as row 0.
    std::map<int, int> _selected;
};

}  // namespace platform
