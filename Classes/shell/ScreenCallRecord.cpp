/*
 * Keeps every call in order and, once showIn has made the label, writes the latest call into it
 * after each record.
 */
#include "Classes/shell/ScreenCallRecord.h"

#include "platform/ui/Label.h"

ScreenCallRecord::ScreenCallRecord() = default;
ScreenCallRecord::~ScreenCallRecord() = default;

void ScreenCallRecord::record(const std::string& call) {
    _calls.push_back(call);
    update();
}

void ScreenCallRecord::showIn(const std::shared_ptr<platform::View>& view) {
    // The label is made once and reused for any later view.
    if (!_label) {
        _label = std::make_shared<platform::Label>(platform::Rect(10, 10, 300, 21));
    }
    view->addSubview(_label);
    update();
}

void ScreenCallRecord::update() {
    if (_label) {
        _label->setText(lastCall());
    }
}
