#include "Classes/services/TipUsViewController.h"

#include "platform/foundation/Localization.h"

TipUsViewController::TipUsViewController(const platform::Value& defines) : _defines(defines) {
    setTitle(platform::localizedString("Tip us"));
}
