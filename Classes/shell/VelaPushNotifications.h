#pragma once

#include <memory>

#include "Classes/push/VelaPushProduct.h"
#include "Classes/push/VelaPushProductListAction.h"
#include "platform/foundation/Value.h"

namespace platform {
class Application;
class TabBarController;
}  // namespace platform
class RemoteNotification;
class VelaPlaybackController;
class VelaPushRegistration;
class VelaTabs;

// The shell's part in push notifications: it asks the phone for them at
// launch, hands the device token and the reader's products to the push
// registration (made on first use), and turns a notification opened while
// the application was away into navigation: the tab its destination names,
// then the article, the programme or the address it carries. Main thread only.
class VelaPushNotifications {
public:
    static void registerForRemoteNotifications(platform::Application& application);

    // Where a notification may lead.
    struct Destinations {
        platform::TabBarController& tabBar;
        const VelaTabs& tabs;
        // Told which screen expects the programme's stream.
        VelaPlaybackController& playback;
    };
    static void open(const RemoteNotification& notification, const Destinations& destinations);

    // `productsAction` hears the products the registration reads for the token.
    void didRegisterWithDeviceToken(const platform::Data& token, const VelaPushProductListAction& productsAction);
    void registerForPushProducts(const VelaPushProductList& products);

private:
    VelaPushRegistration& registration();

    std::shared_ptr<VelaPushRegistration> _registration;
};
