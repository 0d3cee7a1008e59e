#include "Classes/push/VelaPushProductListViewController.h"

#include "platform/foundation/Localization.h"

VelaPushProductListViewController::VelaPushProductListViewController() {
    setTitle(platform::localizedString("Push-notifications"));
}
