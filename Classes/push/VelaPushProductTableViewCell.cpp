/*
 * Builds a push-list row's title label, switch and spinner in fixed frames and moves the row
 * between three looks: waiting (spinner, no switch), unknown (neither shown) and a switch that is
 * locked while a change is sent. The spinner hides itself whenever it stops, so each look only
 * starts or stops it and hides or shows the switch.
 */
#include "Classes/push/VelaPushProductTableViewCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

using namespace platform;

std::shared_ptr<VelaPushProductTableViewCell> VelaPushProductTableViewCell::loadWithSwitchAction(TargetAction toggled) {
    auto cell = std::make_shared<VelaPushProductTableViewCell>();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->_subscriptionSwitch->addTarget(std::move(toggled), ControlEvents::ValueChanged);
    return cell;
}

VelaPushProductTableViewCell::VelaPushProductTableViewCell() : TableViewCell(Style::Default, cellIdentifier) {
    _titleLabel = std::make_shared<Label>(Rect(10, 0, 200, 44));
    _titleLabel->setFont(Font::boldSystemFontOfSize(17));
    _titleLabel->setBackgroundColor(Color::clearColor());
    _subscriptionSwitch = std::make_shared<Switch>(Rect(221, 8, 79, 27));
    _activityIndicatorView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    _activityIndicatorView->setFrame(Rect(190, 12, 20, 20));
    _activityIndicatorView->setHidesWhenStopped(true);
    contentView()->addSubview(_titleLabel);
    contentView()->addSubview(_subscriptionSwitch);
    contentView()->addSubview(_activityIndicatorView);
}

void VelaPushProductTableViewCell::showWaiting() {
    _activityIndicatorView->startAnimating();
    _subscriptionSwitch->setHidden(true);
}

void VelaPushProductTableViewCell::showUnknown() {
    _activityIndicatorView->stopAnimating();
    _subscriptionSwitch->setHidden(true);
}

void VelaPushProductTableViewCell::showSwitch(bool on, bool sending) {
    _subscriptionSwitch->setHidden(false);
    // Set without animation, so a reused row does not visibly slide from the value it showed for
    // another notification.
    _subscriptionSwitch->setOn(on, false);
    // Locked while sending, so the reader cannot turn the same notification again before its
    // change has been answered.
    _subscriptionSwitch->setEnabled(!sending);
    if (sending) {
        _activityIndicatorView->startAnimating();
    } else {
        _activityIndicatorView->stopAnimating();
    }
}
