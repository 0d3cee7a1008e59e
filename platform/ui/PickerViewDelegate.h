#pragma once

#include <string>

namespace platform {

class PickerView;

// What a picker's rows say and what happens when one is picked.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;

    virtual std::string titleForRow(PickerView& pickerView, int row, int component) { return ""; }
    virtual void didSelectRow(PickerView& pickerView, int row, int component) {}
    virtual double rowHeightForComponent(PickerView& pickerView, int component) { return 44; }
    virtual double widthForComponent(PickerView& pickerView, int component) { return 0; }
};

}  // namespace platform
