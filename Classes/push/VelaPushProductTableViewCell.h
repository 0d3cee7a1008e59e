#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TargetAction.h"

namespace platform {
class ActivityIndicatorView;
class Label;
class Switch;
}  // namespace platform

// A row of the push product list: the notification's name, its on/off switch
// and a spinner that turns while the row waits (for this device's choices, or
// for the service to take a change). The switch's value-changed action is
// given by the screen that loads the cell.
class VelaPushProductTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* cellIdentifier = "VelaPushProductTableViewCell";

    // A fresh cell, without selection highlight, whose switch calls `toggled`.
    static std::shared_ptr<VelaPushProductTableViewCell> loadWithSwitchAction(platform::TargetAction toggled);

    VelaPushProductTableViewCell();

    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<platform::Switch>& subscriptionSwitch() const { return _subscriptionSwitch; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicatorView() const {
        return _activityIndicatorView;
    }

    // The spinner turns and the switch is hidden.
    void showWaiting();
    // Neither spinner nor switch: the row's state is not known, and nobody
    // is being asked.
    void showUnknown();
    // The switch shows `on`; while `sending`, it cannot be touched and the
    // spinner turns beside it.
    void showSwitch(bool on, bool sending);

private:
    std::shared_ptr<platform::Label> _titleLabel;
    std::shared_ptr<platform::Switch> _subscriptionSwitch;
    std::shared_ptr<platform::ActivityIndicatorView> _activityIndicatorView;
};
