#include "Classes/video/OnDemandRootViewController.h"

#include "platform/foundation/Localization.h"

OnDemandRootViewController::OnDemandRootViewController(const platform::Value& moduleDefines)
    : _moduleDefines(moduleDefines) {
    setTitle(platform::localizedString(moduleDefines["moduleTitle"].string()));
}

void OnDemandRootViewController::playProgId(const std::string& progId) { _calls.record("playProgId " + progId); }

void OnDemandRootViewController::viewDidLoad() { _calls.showIn(view()); }
