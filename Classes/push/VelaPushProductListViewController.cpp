/*
 * Runs the push settings screen: a table with one section per running product and one switch row
 * per notification. It first asks the client for the product list, then for what this device has
 * chosen, and sets the switches from that answer. Before the device token exists, choices are kept
 * in _pendingChoices and carried over once the token arrives. Each turn of a switch becomes a
 * Change, queued on _changes and run by perform. _sending marks notifications on their way,
 * _unconfirmed those whose result went wrong, and _choicesRequest numbers the choice requests so
 * that stale answers are dropped.
 */
#include "Classes/push/VelaPushProductListViewController.h"

#include <algorithm>

#include "Classes/push/VelaPushClient.h"
#include "Classes/push/VelaPushProductTableViewCell.h"
#include "Classes/push/VelaPushRegistration.h"
#include "Classes/push/VelaPushTableHeader.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

using namespace platform;

VelaPushProductListViewController::VelaPushProductListViewController()
    : VelaPushProductListViewController(nullptr, nullptr) {}

VelaPushProductListViewController::VelaPushProductListViewController(std::shared_ptr<VelaPushClient> client,
                                                                     std::shared_ptr<VelaPushRegistration> registration)
    : _client(client ? std::move(client) : VelaPushClient::defaultClient()),
      _registration(registration ? std::move(registration) : std::make_shared<VelaPushRegistration>(_client)),
      _changes(std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop)) {
    setTitle(localizedString("Push-notifications"));
}

VelaPushProductListViewController::~VelaPushProductListViewController() = default;

namespace {

// The screen's view: its table fills it, however the navigation stack sizes it.
class TableFillingView : public View {
public:
    explicit TableFillingView(const Rect& frame) : View(frame) {}
    void layoutSubviews() override {
        for (const auto& subview : subviews()) {
            if (auto table = std::dynamic_pointer_cast<TableView>(subview)) {
                table->setFrame(bounds());
            }
        }
    }
};

}  // namespace

void VelaPushProductListViewController::loadView() {
    setView(std::make_shared<TableFillingView>(Screen::mainScreen()->applicationFrame()));
}

void VelaPushProductListViewController::viewDidLoad() {
    VelaBaseViewController::viewDidLoad();
    setTitle(localizedString("Push-notifications"));
    _theTableView = std::make_shared<TableView>(view()->bounds(), TableView::Style::Plain);
    _theTableView->setBackgroundColor(Color::blackColor());
    _tableHeader = std::make_shared<VelaPushTableHeader>();
    _theTableView->setTableHeaderView(_tableHeader);
    // The screen is both the data source and the delegate of its own table.
    _theTableView->setDataSource(sharedAs<VelaPushProductListViewController>());
    _theTableView->setDelegate(sharedAs<VelaPushProductListViewController>());
    view()->addSubview(_theTableView);

    _activityIndicatorView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
    Rect bounds = view()->bounds();
    Rect spinner = _activityIndicatorView->frame();
    // Centers the spinner. Example: bounds of 320 by 460 and a 37-point spinner give an origin of
    // 141.5, 211.5.
    _activityIndicatorView->setFrame(Rect((bounds.width() - spinner.width()) / 2,
                                          (bounds.height() - spinner.height()) / 2, spinner.width(), spinner.height()));
    _activityIndicatorView->setHidesWhenStopped(true);
    _activityIndicatorView->startAnimating();
    view()->addSubview(_activityIndicatorView);

    auto self = sharedAs<VelaPushProductListViewController>();
    // The observer is removed first because viewDidLoad runs again after the view was unloaded.
    // Without this, the screen would be told twice.
    NotificationCenter::defaultCenter().removeObserver(self.get(),
                                                       VelaPushRegistration::deviceChoicesChangedNotification);
    NotificationCenter::defaultCenter().addObserver(
        self, VelaPushRegistration::deviceChoicesChangedNotification,
        bindWeak(self, &VelaPushProductListViewController::deviceChoicesMayHaveChanged));
    // The device's choices are asked for only after the products answer arrives.
    askForProducts();
}

// Whatever is still unknown is asked for again: the service may be back.
void VelaPushProductListViewController::viewWillAppear(bool animated) {
    VelaBaseViewController::viewWillAppear(animated);
    // While the products are unknown nothing else is asked. A products request is repeated only
    // after one failed and while none is running.
    if (!_productsReceived) {
        if (_productsFailed && !_productsRequestPending) {
            askForProducts();
        }
        return;
    }
    bool choicesUnknown = !_hasReceivedUserProductList || !_unconfirmed.empty() || !_pendingChoices.empty();
    // Not while changes are on their way; didSend asks once the last of them has finished.
    if (choicesUnknown && !_choicesRequestPending && _sending.empty()) {
        askForDeviceChoices();
    }
}

void VelaPushProductListViewController::askForProducts() {
    _productsRequestPending = true;
    // Cleared before updateStatus, so the failure text leaves the header while the request runs.
    _productsFailed = false;
    if (_activityIndicatorView) {
        _activityIndicatorView->startAnimating();
    }
    updateStatus();
    _client->productListWithTarget(VelaPushProductListAction::withFallback(
        std::weak_ptr<VelaPushProductListViewController>(sharedAs<VelaPushProductListViewController>()),
        [](VelaPushProductListViewController& screen, const VelaPushProductList& products) {
            screen.didReceiveProductList(products);
        },
        [](VelaPushProductListViewController& screen) { screen.productsUnanswered(); }));
}

// No spinner turns for an answer that is not coming: the screen says what it
// could not load, and asks again when it next appears.
void VelaPushProductListViewController::productsUnanswered() {
    _productsRequestPending = false;
    // A failure that arrives after a list was received changes nothing.
    if (_productsReceived) {
        return;
    }
    _productsFailed = true;
    if (_activityIndicatorView) {
        _activityIndicatorView->stopAnimating();
    }
    updateStatus();
    // showAlert answers false when the screen is not showing, so a later failure can still raise
    // the alert. didReceiveProductList clears the flag.
    if (!_productsFailureTold) {
        _productsFailureTold = showAlert(productsFailedMessage);
    }
}

void VelaPushProductListViewController::viewDidUnload() {
    VelaBaseViewController::viewDidUnload();
    // Every use of the spinner first tests for it, so answers that arrive while the view is
    // unloaded still work.
    _activityIndicatorView.reset();
}

// Answers

void VelaPushProductListViewController::didReceiveProductList(const VelaPushProductList& products) {
    if (_activityIndicatorView) {
        _activityIndicatorView->stopAnimating();
    }
    // A product whose time is over is offered no more.
    _productList = products ? VelaPushProduct::runningAt(*products, Clock::now()) : std::vector<VelaPushProduct>{};
    // An answer of none leaves the table empty. Every products flag is reset, because the service
    // has answered.
    _productsReceived = true;
    _productsRequestPending = false;
    _productsFailed = false;
    _productsFailureTold = false;
    // Asking before the reload lets the rows open with spinners or with the awaiting-token state.
    askForDeviceChoices();
    reloadTable();
}

// Every switch shows what the service holds: a notification that no answered
// product holds is off, whatever it showed before.
void VelaPushProductListViewController::didReceiveUserProductList(const VelaPushProductList& userProducts) {
    _hasReceivedUserProductList = true;
    _awaitingToken = false;
    _choicesFailed = false;
    _choicesFailureTold = false;
    const std::vector<VelaPushProduct> none;
    // An answer of none is read as no product chosen, so every switch that is not being sent goes
    // off.
    const std::vector<VelaPushProduct>& chosen = userProducts ? *userProducts : none;
    for (VelaPushProduct& product : _productList) {
        // std::find compares products by productId only.
        auto userProduct = std::find(chosen.begin(), chosen.end(), product);
        product.isActive = userProduct != chosen.end();
        for (VelaPushSubscription& subscription : product.subscriptions) {
            if (isSending(subscription)) {
                continue;  // the reader's latest choice is on its way
            }
            // The product.isActive test comes first, so userProduct is dereferenced only when it
            // was found.
            subscription.isActive = product.isActive &&
                                    std::find(userProduct->subscriptions.begin(), userProduct->subscriptions.end(),
                                              subscription) != userProduct->subscriptions.end();
        }
    }
    bool choiceLost = false;
    for (const auto& [key, wantedOn] : _unconfirmed) {
        const VelaPushSubscription* subscription = findSubscription(
            VelaPushSubscription(key.first, key.second, std::string()));
        // Example: the reader switched product 2's notification 201 on, the send failed, and the
        // service now holds it off. The choice is lost and the reader is told. A notification that
        // is no longer offered counts as lost too.
        choiceLost = choiceLost || !subscription || subscription->isActive != wantedOn;
    }
    // This answer settles every unconfirmed entry, whether kept or lost.
    _unconfirmed.clear();
    if (choiceLost) {
        showAlert(changeFailedMessage);
    }
    reloadTable();
}

void VelaPushProductListViewController::askForDeviceChoices() {
    if (!_productsReceived) {
        return;  // the products' answer asks for them
    }
    // Before the token, choices cannot be asked for, so the screen shows what it keeps locally.
    if (!hasDeviceToken()) {
        showChoicesAwaitingToken();
        return;
    }
    if (carryOverPendingChoices()) {
        return;  // asked for once they have gone
    }
    if (!_sending.empty()) {
        _askWhenChangesAreDone = true;
        return;
    }
    // Numbering the request lets didReceiveDeviceChoices and deviceChoicesUnanswered ignore
    // answers to earlier requests.
    unsigned request = ++_choicesRequest;
    _choicesRequestPending = true;
    _client->userProductListWithTarget(VelaPushProductListAction::withFallback(
        std::weak_ptr<VelaPushProductListViewController>(sharedAs<VelaPushProductListViewController>()),
        [request](VelaPushProductListViewController& screen, const VelaPushProductList& userProducts) {
            screen.didReceiveDeviceChoices(request, userProducts);
        },
        [request](VelaPushProductListViewController& screen) { screen.deviceChoicesUnanswered(request); }));
}

void VelaPushProductListViewController::didReceiveDeviceChoices(unsigned request,
                                                                const VelaPushProductList& userProducts) {
    if (request != _choicesRequest) {
        return;  // a later request is on its way
    }
    _choicesRequestPending = false;
    didReceiveUserProductList(userProducts);
}

// The rows whose state the service did not tell keep their spinners.
void VelaPushProductListViewController::deviceChoicesUnanswered(unsigned request) {
    if (request != _choicesRequest) {
        return;
    }
    _choicesRequestPending = false;
    _choicesFailed = true;
    // A lost change is told each time; a failure to check, once until the
    // choices are known again (the text under the introduction stays).
    if (!_unconfirmed.empty()) {
        showAlert(stateUnknownMessage);
    } else if (!_choicesFailureTold) {
        _choicesFailureTold = showAlert(choicesFailedMessage);
    }
    reloadTable();
}

bool VelaPushProductListViewController::hasDeviceToken() const {
    // Until the token arrives, the client's id is the shared placeholder.
    return _client->deviceId() != VelaPushClient::placeholderDeviceId;
}

// The first registration will switch every notification on: until the reader
// turns one, that is what the device will have. A device that registered at
// an earlier launch has choices only the service knows.
void VelaPushProductListViewController::showChoicesAwaitingToken() {
    _awaitingToken = true;
    _choicesFailed = false;
    // True only for a device that has never registered; its switches are shown from the kept
    // choices. A registered device's rows show as unknown, because cellForRowAtIndexPath sees
    // _awaitingToken.
    _hasReceivedUserProductList = !_registration->isRegisteredForPush();
    if (_hasReceivedUserProductList) {
        for (VelaPushProduct& product : _productList) {
            for (VelaPushSubscription& subscription : product.subscriptions) {
                // Example: with no kept entry a notification shows on; a kept false shows it off.
                subscription.isActive = _pendingChoices.choiceFor(subscription).value_or(true);
            }
            // The product counts as chosen when any of its notifications is on.
            product.isActive = product.hasActiveSubscriptions();
        }
    }
    reloadTable();
}

bool VelaPushProductListViewController::carryOverPendingChoices() {
    bool sent = false;
    // Each kept choice is sent once under the new id. didSend removes it from the store whether or
    // not the service took it.
    for (const auto& [key, on] : _pendingChoices.all()) {
        VelaPushSubscription wanted(key.first, key.second, std::string());
        VelaPushSubscription* subscription = findSubscription(wanted);
        if (!subscription) {
            _pendingChoices.forget(wanted);  // a notification no longer offered
            continue;
        }
        // A notification already on its way keeps its stored choice for a later pass.
        if (isSending(*subscription)) {
            continue;
        }
        auto product = std::find_if(_productList.begin(), _productList.end(),
                                    [&](const VelaPushProduct& candidate) { return candidate.productId == key.first; });
        subscription->isActive = on;
        Change change;
        change.switchOn = on;
        change.subscribeFirst = on;  // the product is new to this id, or subscribing again does no harm
        change.carriedOver = true;
        change.product = *product;
        change.subscription = *subscription;
        send(change);
        sent = true;
    }
    // True tells askForDeviceChoices not to ask now.
    return sent;
}

void VelaPushProductListViewController::keepChoiceUntilToken(VelaPushProduct& product,
                                                             VelaPushSubscription& subscription, bool on) {
    subscription.isActive = on;
    product.isActive = product.hasActiveSubscriptions();
    // Stored in the user defaults, so the choice survives until carryOverPendingChoices sends it.
    _pendingChoices.remember(subscription, on);
    _registration->rememberReaderChoice(subscription);
    reloadTable();
}

std::string VelaPushProductListViewController::statusText() const {
    // Precedence: a products failure first, then nothing until products arrive, then the
    // awaiting-token texts, then a choices failure.
    if (_productsFailed) {
        return localizedString(productsUnknownStatus);
    }
    if (!_productsReceived) {
        return std::string();
    }
    if (_awaitingToken) {
        // Here _hasReceivedUserProductList stands for a device that has never registered, whose
        // kept choices are being shown.
        return localizedString(_hasReceivedUserProductList ? awaitingTokenStatus : awaitingTokenRegisteredStatus);
    }
    if (_choicesFailed) {
        return localizedString(choicesUnknownStatus);
    }
    return std::string();
}

void VelaPushProductListViewController::updateStatus() {
    if (!_tableHeader || !_theTableView) {
        return;
    }
    std::string status = statusText();
    // Compared first, so the header is handed to the table again only when its text changes.
    if (status != _tableHeader->status()) {
        _tableHeader->setStatus(status);
        _theTableView->setTableHeaderView(_tableHeader);
    }
}

void VelaPushProductListViewController::reloadTable() {
    updateStatus();
    if (_theTableView) {
        _theTableView->reloadData();
    }
}

// What the switches show may belong to another device id, or be outdated by a
// registration: nothing is shown until the service has told again.
void VelaPushProductListViewController::deviceChoicesMayHaveChanged() {
    if (!_productsReceived) {
        // Before the products arrive there is nothing to reset; their answer asks for the choices.
        return;
    }
    _hasReceivedUserProductList = false;
    _awaitingToken = false;
    reloadTable();
    askForDeviceChoices();
}

bool VelaPushProductListViewController::showAlert(const char* message) {
    if (!isShowing()) {
        return false;  // the text under the introduction says it when the reader comes
    }
    // An alert still on screen counts as telling the reader. At most one alert is shown at a time,
    // yet the caller records its message as told.
    if (auto shown = _alert.lock(); shown && shown->isVisible()) {
        return true;
    }
    auto alert = std::make_shared<AlertView>(localizedString(changeFailedTitle), localizedString(message), nullptr,
                                             localizedString("OK"));
    _alert = alert;
    alert->show();
    return true;
}

// Table

int VelaPushProductListViewController::numberOfSectionsInTableView(TableView&) {
    // One section per product; numberOfRowsInSection gives one row per notification.
    return static_cast<int>(_productList.size());
}

int VelaPushProductListViewController::numberOfRowsInSection(TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(_productList.size())) {
        return 0;
    }
    return static_cast<int>(_productList[section].subscriptions.size());
}

std::shared_ptr<TableViewCell> VelaPushProductListViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                        const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<VelaPushProductTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(VelaPushProductTableViewCell::cellIdentifier));
    if (!cell) {
        // A cell made here sends its switch's action to subscriptionToggleClicked.
        cell = VelaPushProductTableViewCell::loadWithSwitchAction(
            TargetAction(sharedAs<VelaPushProductListViewController>(),
                         &VelaPushProductListViewController::subscriptionToggleClicked));
    }
    // An index outside the current list gets the cell back as it is.
    if (indexPath.section >= static_cast<int>(_productList.size()) ||
        indexPath.row >= static_cast<int>(_productList[indexPath.section].subscriptions.size())) {
        return cell;
    }
    const VelaPushSubscription& subscription = _productList[indexPath.section].subscriptions[indexPath.row];
    cell->titleLabel()->setText(subscription.name);
    if (!_hasReceivedUserProductList || isUnconfirmed(subscription)) {
        // Nobody is asked while the choices wait for the token or could not be checked.
        bool asking = !_awaitingToken && !_choicesFailed;
        // A row waits with a spinner only while a choices request can still answer it; otherwise
        // it shows as unknown.
        asking ? cell->showWaiting() : cell->showUnknown();
    } else {
        cell->showSwitch(subscription.isActive, isSending(subscription));
        // The tag carries the notification's id, so a click can check that the row still holds the
        // same notification.
        cell->subscriptionSwitch()->setTag(static_cast<int>(subscription.subscriptionId));
    }
    return cell;
}

std::shared_ptr<View> VelaPushProductListViewController::viewForHeaderInSection(TableView&, int section) {
    // The header has a fixed width of 320 points, with its label inset by 9.
    auto header = std::make_shared<View>(Rect(0, 0, 320, 23));
    header->setBackgroundColor(Color::clearColor());
    auto label = std::make_shared<Label>(Rect(9, 0, 311, 23));
    label->setFont(Font::boldSystemFontOfSize(18));
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    if (section >= 0 && section < static_cast<int>(_productList.size())) {
        label->setText(_productList[section].name);
    }
    header->addSubview(label);
    return header;
}

double VelaPushProductListViewController::heightForHeaderInSection(TableView&, int) { return headerHeight; }

// Switching

std::optional<IndexPath> VelaPushProductListViewController::indexPathOfSwitch(const Switch& toggle) const {
    if (!_theTableView) {
        return std::nullopt;
    }
    // The switch sits somewhere inside its cell, so its ancestors are walked until a table cell is
    // met.
    for (auto view = toggle.superview(); view; view = view->superview()) {
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(view)) {
            return _theTableView->indexPathForCell(*cell);
        }
    }
    return std::nullopt;
}

// The row the switch sits in names the notification: two products may offer
// notifications with the same id, so the id alone could name the wrong one.
void VelaPushProductListViewController::subscriptionToggleClicked(const std::shared_ptr<Switch>& toggle) {
    if (!toggle) {
        return;
    }
    auto indexPath = indexPathOfSwitch(*toggle);
    if (!indexPath || indexPath->section >= static_cast<int>(_productList.size())) {
        return;
    }
    VelaPushProduct& product = _productList[indexPath->section];
    if (indexPath->row >= static_cast<int>(product.subscriptions.size())) {
        return;
    }
    VelaPushSubscription& subscription = product.subscriptions[indexPath->row];
    // The click is ignored when the row no longer matches the tag, when the notification is being
    // sent or is unconfirmed, or when the device's choices are unknown.
    if (static_cast<int>(subscription.subscriptionId) != toggle->tag() || isSending(subscription) ||
        isUnconfirmed(subscription) || !_hasReceivedUserProductList) {
        return;
    }
    if (_awaitingToken) {
        keepChoiceUntilToken(product, subscription, toggle->isOn());
        return;
    }
    Change change;
    change.switchOn = toggle->isOn();
    if (change.switchOn) {
        // Measured before this notification is set on. When no other notification of the product
        // is on, the product is subscribed to first.
        change.subscribeFirst = !product.hasActiveSubscriptions();
        subscription.isActive = true;
    } else {
        subscription.isActive = false;
        // Measured after it is set off. Example: a product with only 201 on has none left once 201
        // is turned off, so the product is unsubscribed after the notification is removed.
        change.unsubscribeAfter = !product.hasActiveSubscriptions();
    }
    change.product = product;
    change.subscription = subscription;
    _registration->rememberReaderChoice(subscription);
    send(change);
}

void VelaPushProductListViewController::send(const Change& change) {
    if (_choicesRequestPending) {
        // Its answer may predate this change: it is asked again afterwards.
        ++_choicesRequest;
        _choicesRequestPending = false;
        _askWhenChangesAreDone = true;
    }
    // Marked as sending, so its row shows the switch as busy and further clicks on it are ignored
    // until didSend.
    _sending.insert(keyOf(change.subscription));
    std::shared_ptr<VelaPushClient> client = _client;
    // perform gets copies of the client pointer and of the change and touches nothing of the
    // screen. didSend receives the same change and perform's result.
    _changes->addOperation(
        [client, change] { return perform(*client, change); },
        bindWeak(std::weak_ptr<VelaPushProductListViewController>(sharedAs<VelaPushProductListViewController>()),
                 &VelaPushProductListViewController::didSend, change));
    reloadTable();
}

bool VelaPushProductListViewController::perform(VelaPushClient& client, const Change& change) {
    if (change.switchOn) {
        // A failed product subscription stops the change before the notification is added.
        if (change.subscribeFirst && !client.subscribeToProduct(change.product)) {
            return false;
        }
        return client.addNotification(change.subscription);
    }
    if (!client.removeNotification(change.subscription)) {
        return false;
    }
    // A failed product unsubscribe is only logged. The notification is already off, so the change
    // still counts as taken.
    if (change.unsubscribeAfter && !client.unsubscribeToProduct(change.product)) {
        Log::line("Push product " + std::to_string(change.product.productId) +
                  " still has notifications at the service");
    }
    return true;
}

// A change whose answer went wrong may have been made all the same (the
// answer got lost after the service acted): only the service can tell.
void VelaPushProductListViewController::didSend(const Change& change, bool taken) {
    _sending.erase(keyOf(change.subscription));
    if (change.carriedOver) {
        // Sent once: when the service did not take it, the reader is told.
        _pendingChoices.forget(change.subscription);
    }
    if (!taken) {
        // The wanted state is kept so that the next choices answer can tell whether the change was
        // made after all.
        _unconfirmed[keyOf(change.subscription)] = change.switchOn;
        _askWhenChangesAreDone = true;
    }
    // The choices are asked for only once the last change in flight has finished.
    if (_sending.empty() && _askWhenChangesAreDone) {
        _askWhenChangesAreDone = false;
        askForDeviceChoices();
    }
    reloadTable();
}

VelaPushSubscription* VelaPushProductListViewController::findSubscription(const VelaPushSubscription& wanted) {
    for (VelaPushProduct& product : _productList) {
        for (VelaPushSubscription& subscription : product.subscriptions) {
            // The first match in list order is returned.
            if (subscription == wanted) {
                return &subscription;
            }
        }
    }
    return nullptr;
}

bool VelaPushProductListViewController::isSending(const VelaPushSubscription& subscription) const {
    return _sending.count(keyOf(subscription)) > 0;
}

bool VelaPushProductListViewController::isUnconfirmed(const VelaPushSubscription& subscription) const {
    return _unconfirmed.count(keyOf(subscription)) > 0;
}

VelaPushProductListViewController::NotificationKey VelaPushProductListViewController::keyOf(
    const VelaPushSubscription& subscription) {
    // The same (productId, subscriptionId) pair keys the pending choices' entries, _sending and
    // _unconfirmed.
    return {subscription.productId, subscription.subscriptionId};
}
