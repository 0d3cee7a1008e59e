#include "Classes/services/AboutViewController.h"

#include "platform/foundation/Localization.h"

AboutViewController::AboutViewController(const platform::Value& defines) : _defines(defines) {
    setTitle(platform::localizedString("About"));
}
