/*
 * Makes the home button: a 44 × 44 custom button with the logo picture nudged 9 points left. A
 * touch looks up the application delegate and, when it is a VelaHomePageDelegate, asks it to show
 * and refresh the home page.
 */
#include "screens/VelaLogoHelper.h"

#include "platform/foundation/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "screens/VelaHomePageDelegate.h"

using namespace platform;

namespace {

void showHomePage() {
    auto delegate = Application::sharedApplication()->delegate();
    // A delegate of any other type leaves the touch with no effect.
    if (auto home = std::dynamic_pointer_cast<VelaHomePageDelegate>(delegate)) {
        home->showAndRefreshHomePage();
    }
}

}  // namespace

std::shared_ptr<BarButtonItem> VelaLogoHelper::createHomeButton() {
    auto button = Button::buttonWithType(Button::Type::Custom);
    button->setImage(Image::named(logoImageName), ControlState::Normal);
    // The negative left inset moves the logo 9 points toward the bar's left edge inside the
    // 44-point frame.
    button->setImageEdgeInsets(EdgeInsets{0, -9, 0, 0});
    button->setFrame(Rect(0, 0, 44, 44));
    // The delegate is looked up at the touch: the button outlives no one.
    button->addTarget(TargetAction::block([](const std::shared_ptr<Object>&) { showHomePage(); }),
                      ControlEvents::TouchUpInside);
    return std::make_shared<BarButtonItem>(button);
}
