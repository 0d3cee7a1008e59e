/*
 * Asks the application for badge and alert notifications, hands the device token and product list
 * to a VelaPushRegistration made on first use, and turns an opened RemoteNotification into
 * navigation. open logs each refusal the notification reports and selects the tab its destination
 * maps to. It then acts on at most one payload, in priority order: article id, then programme id,
 * then address.
 */
#include "Classes/shell/VelaPushNotifications.h"

#include "Classes/clips/VideoScreenSupport.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/programs/OnDemandRootViewController.h"
#include "Classes/push/VelaPushRegistration.h"
#include "Classes/shared/VelaPlaybackController.h"
#include "Classes/shell/PushDestination.h"
#include "Classes/shell/RemoteNotification.h"
#include "Classes/shell/VelaTabTable.h"
#include "Classes/shell/VelaTabs.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"

void VelaPushNotifications::registerForRemoteNotifications(platform::Application& application) {
    application.registerForRemoteNotificationTypes(platform::Application::RemoteNotificationTypeBadge |
                                                   platform::Application::RemoteNotificationTypeAlert);
}

void VelaPushNotifications::open(const RemoteNotification& notification, const Destinations& destinations) {
    // Refusals are only logged; they do not stop the navigation below.
    for (const std::string& refusal : notification.refusals()) {
        platform::Log::line(refusal);
    }
    int index = VelaTabs::indexOfTab(
        destinations.tabBar, PushDestination::navigationControllerTitleForDestination(notification.destination()));
    // A destination with no tab on the bar gives -1 and leaves the selection as it is, but the
    // payload is still handled.
    if (index >= 0) {
        destinations.tabBar.setSelectedIndex(index);
    }
    // Root screens are found through VelaTabs by identifier, not by position on the bar, so the
    // reader's tab order does not matter.
    auto news = destinations.tabs.rootScreen<WebArticleRootViewController>(VelaTabTable::articleTab);
    auto programmes = destinations.tabs.rootScreen<OnDemandRootViewController>(VelaTabTable::onDemandTab);
    if (auto articleId = notification.articleId()) {
        news->goToArticleId(*articleId);
    } else if (auto progId = notification.progId()) {
        // Only a programme id that progIdFromText turns into a number makes playback expect a
        // stream for the Programs screen; playProgId runs either way.
        if (auto number = VideoScreenSupport::progIdFromText(*progId)) {
            destinations.playback.expectStreamFor(*number, programmes);
        }
        programmes->playProgId(*progId);
    } else if (auto url = notification.url()) {
        news->goToURL(*url);
    }
}

void VelaPushNotifications::didRegisterWithDeviceToken(const platform::Data& token,
                                                       const VelaPushProductListAction& productsAction) {
    registration().didRegisterWithDeviceToken(token, productsAction);
}

void VelaPushNotifications::registerForPushProducts(const VelaPushProductList& products) {
    registration().registerForPushProducts(products);
}

VelaPushRegistration& VelaPushNotifications::registration() {
    // The registration is made on the first token or product call and reused after that.
    if (!_registration) {
        _registration = std::make_shared<VelaPushRegistration>();
    }
    return *_registration;
}
