#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Classes/push/VelaPushPendingChoices.h"
#include "Classes/push/VelaPushProduct.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/VelaBaseViewController.h"

namespace platform {
class ActivityIndicatorView;
class AlertView;
class OperationQueue;
class Switch;
class TableView;
}  // namespace platform
class VelaPushClient;
class VelaPushRegistration;
class VelaPushTableHeader;

// The Push-notifications tab's root: every push product the application
// offers as a section, one row per notification with a switch showing
// whether this device receives it.
//
// It loads when its view loads: the products still running (the screen's
// spinner turns), then this device's choices (each row's spinner turns), then
// the switches show. A switch the reader turns is sent to the service on the
// screen's own queue while the row's spinner turns. Changes go out one at a
// time, in the order the reader made them.
//
// The switches only ever show what the service holds. A change whose answer
// went wrong may still have been made, so the screen asks the service for
// this device's choices again and shows them, telling the reader when the
// choice is not among them; when that answer does not come either, the row
// shows no switch (its state is unknown), the reader is told so, and the
// screen asks again when it next appears. When the device id changes (the
// token arrived) or a registration has run, the choices are asked for again.
//
// Whatever the screen could not load (the products, this device's choices)
// is said under the introduction and asked for again each time the screen
// appears, until it has arrived.
//
// Before the device token has arrived the device has no id of its own at the
// service: the switches show the reader's choices kept on the phone (on,
// as the first registration will make them, until the reader turns one), the
// screen says they will be saved once notifications are allowed, and they
// are sent under the token's id when it arrives. Nothing is ever asked of or
// sent to the service under the placeholder id every device shares.
//
// Main thread only; lives in a shared_ptr.
class VelaPushProductListViewController : public VelaBaseViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
public:
    // The default client.
    VelaPushProductListViewController();
    VelaPushProductListViewController(std::shared_ptr<VelaPushClient> client,
                                      std::shared_ptr<VelaPushRegistration> registration);
    ~VelaPushProductListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    // The client's answers.
    void didReceiveProductList(const VelaPushProductList& products);
    void didReceiveUserProductList(const VelaPushProductList& userProducts);

    // A row's switch was turned.
    void subscriptionToggleClicked(const std::shared_ptr<platform::Switch>& toggle);

    // TableViewDataSource
    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    // TableViewDelegate
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
    double heightForHeaderInSection(platform::TableView& tableView, int section) override;

    const std::shared_ptr<platform::TableView>& theTableView() const { return _theTableView; }
    // What the screen cannot tell yet, as it says it under the introduction;
    // empty when everything is known.
    std::string statusText() const;
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicatorView() const {
        return _activityIndicatorView;
    }
    const std::vector<VelaPushProduct>& productList() const { return _productList; }
    bool hasReceivedUserProductList() const { return _hasReceivedUserProductList; }
    // Whether a change of that notification is still on its way to the service.
    bool isSending(const VelaPushSubscription& subscription) const;
    // Whether the service has yet to say whether that notification is on
    // after a change that went wrong.
    bool isUnconfirmed(const VelaPushSubscription& subscription) const;

    static constexpr double headerHeight = 25;
    // The alert shown when the service did not take a change.
    static constexpr const char* changeFailedTitle = "Push-notifications";
    static constexpr const char* changeFailedMessage = "Your choice could not be saved. Please try again later.";
    // The alert shown when, after a change went wrong, the service could not
    // say what it holds either.
    static constexpr const char* stateUnknownMessage =
        "Your choice may not have been saved, and your notifications could not be checked. "
        "Please try again later.";
    // The alerts and the texts under the introduction when something could
    // not be loaded.
    static constexpr const char* productsFailedMessage =
        "The notifications could not be loaded. Please try again later.";
    static constexpr const char* choicesFailedMessage =
        "Your notifications could not be checked. Please try again later.";
    static constexpr const char* productsUnknownStatus =
        "The notifications could not be loaded. They are loaded again when you come back to this tab.";
    static constexpr const char* choicesUnknownStatus =
        "Your choices could not be checked. They are checked again when you come back to this tab.";
    // Before the device token has arrived.
    static constexpr const char* awaitingTokenStatus =
        "Notifications are not allowed on this phone yet. Your choices are kept and saved when they are.";
    static constexpr const char* awaitingTokenRegisteredStatus =
        "Your choices are shown when notifications are allowed on this phone.";

private:
    struct Change {
        VelaPushProduct product;  // as it was when the reader turned the switch
        VelaPushSubscription subscription;
        bool switchOn = false;
        bool subscribeFirst = false;    // the product's first notification switched on
        bool unsubscribeAfter = false;  // its last one switched off
        bool carriedOver = false;       // made before the device token arrived
    };
    using NotificationKey = std::pair<std::uint32_t, std::uint32_t>;

    void askForProducts();
    void productsUnanswered();
    bool hasDeviceToken() const;
    // Before the token: the reader's choices kept on the phone.
    void showChoicesAwaitingToken();
    // After it: sends the choices kept on the phone; answers whether any went.
    bool carryOverPendingChoices();
    void keepChoiceUntilToken(VelaPushProduct& product, VelaPushSubscription& subscription, bool on);
    void updateStatus();
    void reloadTable();
    std::optional<platform::IndexPath> indexPathOfSwitch(const platform::Switch& toggle) const;
    void send(const Change& change);
    static bool perform(VelaPushClient& client, const Change& change);
    void didSend(const Change& change, bool taken);
    // Asks the service for this device's choices; while changes are on their
    // way, once they are done.
    void askForDeviceChoices();
    void didReceiveDeviceChoices(unsigned request, const VelaPushProductList& userProducts);
    void deviceChoicesUnanswered(unsigned request);
    void deviceChoicesMayHaveChanged();
    // One alert at a time; none while the screen is not shown. Answers
    // whether the reader is told (by it, or by the alert already up).
    bool showAlert(const char* message);
    VelaPushSubscription* findSubscription(const VelaPushSubscription& wanted);
    static NotificationKey keyOf(const VelaPushSubscription& subscription);

    std::shared_ptr<VelaPushClient> _client;
    std::shared_ptr<VelaPushRegistration> _registration;
    std::shared_ptr<platform::TableView> _theTableView;
    std::shared_ptr<VelaPushTableHeader> _tableHeader;
    std::weak_ptr<platform::AlertView> _alert;
    VelaPushPendingChoices _pendingChoices;
    std::shared_ptr<platform::ActivityIndicatorView> _activityIndicatorView;
    std::vector<VelaPushProduct> _productList;
    bool _hasReceivedUserProductList = false;
    std::set<NotificationKey> _sending;
    // Changes that went wrong, with the state the reader wanted, until the
    // service has told what it holds.
    std::map<NotificationKey, bool> _unconfirmed;
    bool _productsReceived = false;
    bool _productsRequestPending = false;
    bool _productsFailed = false;
    bool _choicesFailed = false;  // the latest request for the choices went unanswered
    // The reader has been alerted to the failure; it is not repeated until
    // the answer has come once.
    bool _productsFailureTold = false;
    bool _choicesFailureTold = false;
    bool _awaitingToken = false;   // the switches show the choices kept on the phone
    unsigned _choicesRequest = 0;  // the latest request; earlier answers are dropped
    bool _choicesRequestPending = false;
    bool _askWhenChangesAreDone = false;
    std::unique_ptr<platform::OperationQueue> _changes;
};
