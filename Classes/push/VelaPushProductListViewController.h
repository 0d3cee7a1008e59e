#pragma once

#include "screens/VelaBaseViewController.h"

// The Push-notifications tab's root, where the reader switches notifications
// on and off. So far it shows its title.
class VelaPushProductListViewController : public VelaBaseViewController {
public:
    VelaPushProductListViewController();
};
