#include "Classes/video/VideoRootViewController.h"

#include "platform/foundation/Localization.h"

VideoRootViewController::VideoRootViewController(const platform::Value& moduleDefines)
    : _moduleDefines(moduleDefines) {
    setTitle(platform::localizedString(moduleDefines["moduleTitle"].string()));
}
