/*
 * Keeps push products, their subscriptions, and each device's product subscriptions and
 * switched-on notifications in an SQLite database. The constructor opens the file, creates the
 * four tables and seeds products only when the product table is empty. If opening fails, _database
 * stays null and the public calls return an empty result or Failed. Public methods take _mutex,
 * while addProductLocked, productBelongsTo and subscriptionExists expect the caller to hold it or
 * to be the constructor. Statement wraps one prepared query so that each query is finalised when
 * it leaves scope.
 */
#include "newsroom/src/PushSubscriptionStore.h"

#include <sqlite3.h>

#include <map>

#include "platform/foundation/Log.h"

namespace newsroom {

namespace {

// What a new service offers the Vela application.
std::vector<PushSubscriptionStore::Product> velaProducts() {
    return {
        {1, "Nyheter", "", {{101, "Siste nytt"}, {102, "Store hendelser"}}},
        {2, "Sport", "", {{201, "Fotball"}, {202, "Vintersport"}, {203, "Sluttresultater"}}},
        {3, "Vær", "2031-03-31T23:59:59.000+0200", {{301, "Farevarsel"}}},
        {4, "Valg 2029", "2029-09-10T23:59:59.000+0200", {{401, "Valgresultater"}, {402, "Valgvake"}}},
        {5, "Sommer-OL 2024", "2024-08-11T23:59:59.000+0200", {{501, "Norske medaljer"}}},
    };
}

// A NULL column gives an empty string instead of a null pointer handed to std::string.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// One prepared statement, finalised when it goes.
struct PushSubscriptionStore::Statement {
    Statement(sqlite3* database, const char* sql) {
        // A statement that fails to prepare is logged and left null; step and run then report
        // false, and finalising a null statement does nothing.
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
            platform::Log::line(std::string("Push store: cannot prepare: ") + sqlite3_errmsg(database));
            statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before the
        // statement runs.
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t number) {
        sqlite3_bind_int64(statement, index, number);
        return *this;
    }
    // step is true only while a row is produced, which suits reading loops; run counts both a
    // finished statement and a returned row as success, which suits writes.
    bool step() { return statement && sqlite3_step(statement) == SQLITE_ROW; }
    bool run() {
        int result = statement ? sqlite3_step(statement) : SQLITE_ERROR;
        return result == SQLITE_DONE || result == SQLITE_ROW;
    }

    sqlite3_stmt* statement = nullptr;
};

PushSubscriptionStore::PushSubscriptionStore(std::string databasePath) : _path(std::move(databasePath)) {
    // FULLMUTEX opens the connection in serialised mode, so SQLite also guards its own use of the
    // handle.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(_path.c_str(), &_database, flags, nullptr) != SQLITE_OK) {
        platform::Log::line("Push store: cannot open " + _path + ": " + sqlite3_errmsg(_database));
        // A failed open can still leave a handle, so it is closed before the pointer is cleared.
        sqlite3_close(_database);
        _database = nullptr;
        return;
    }
    // Waits up to two seconds for a locked database before a statement fails as busy.
    sqlite3_busy_timeout(_database, 2000);
    // The tables must exist before the seed counts products.
    createTables();
    seedWhenEmpty();
}

PushSubscriptionStore::~PushSubscriptionStore() { sqlite3_close(_database); }

bool PushSubscriptionStore::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_database, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        platform::Log::line(std::string("Push store: ") + (message ? message : "failed"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

void PushSubscriptionStore::createTables() {
    // IF NOT EXISTS keeps an existing file's records. Subscriptions are keyed by product and
    // subscription id, and device rows by device with product and, for notifications, subscription
    // id, so repeats collapse into one row.
    execute(R"(
        CREATE TABLE IF NOT EXISTS product (
            product_id INTEGER PRIMARY KEY,
            app_id TEXT NOT NULL,
            name TEXT NOT NULL,
            expires TEXT NOT NULL DEFAULT '',
            position INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS subscription (
            product_id INTEGER NOT NULL REFERENCES product(product_id),
            subscription_id INTEGER NOT NULL,
            name TEXT NOT NULL,
            position INTEGER NOT NULL,
            PRIMARY KEY (product_id, subscription_id));
        CREATE TABLE IF NOT EXISTS device_product (
            device_id TEXT NOT NULL,
            product_id INTEGER NOT NULL,
            PRIMARY KEY (device_id, product_id));
        CREATE TABLE IF NOT EXISTS device_notification (
            device_id TEXT NOT NULL,
            product_id INTEGER NOT NULL,
            subscription_id INTEGER NOT NULL,
            PRIMARY KEY (device_id, product_id, subscription_id));
    )");
}

void PushSubscriptionStore::seedWhenEmpty() {
    Statement count(_database, "SELECT COUNT(*) FROM product");
    // A failed count, as well as any existing product, skips the seed, so a reopened file is never
    // seeded again.
    if (!count.step() || sqlite3_column_int64(count.statement, 0) > 0) {
        return;
    }
    // The seed runs in one transaction, with positions 0, 1, 2 and so on following the list's
    // order.
    execute("BEGIN");
    int position = 0;
    for (const Product& product : velaProducts()) {
        addProductLocked(velaApplicationId, product, position++);
    }
    execute("COMMIT");
}

void PushSubscriptionStore::addProduct(const std::string& appId, const Product& product) {
    std::lock_guard lock(_mutex);
    if (!_database) {
        return;
    }
    // The next position is one past the highest across all applications, or 0 for an empty table:
    // with positions 0 to 4, the new product gets 5.
    Statement last(_database, "SELECT COALESCE(MAX(position) + 1, 0) FROM product");
    int position = last.step() ? sqlite3_column_int(last.statement, 0) : 0;
    execute("BEGIN");
    addProductLocked(appId, product, position);
    execute("COMMIT");
}

void PushSubscriptionStore::addProductLocked(const std::string& appId, const Product& product, int position) {
    // INSERT OR REPLACE lets an existing product id take the new name, expiry, application and
    // position.
    Statement(_database,
              "INSERT OR REPLACE INTO product (product_id, app_id, name, expires, position) "
              "VALUES (?, ?, ?, ?, ?)")
        .bind(1, std::int64_t{product.productId})
        .bind(2, appId)
        .bind(3, product.name)
        .bind(4, product.expires)
        .bind(5, std::int64_t{position})
        .run();
    // Subscription positions restart at 0 for each product and follow the given order, which
    // products() reads back.
    int subscriptionPosition = 0;
    for (const Subscription& subscription : product.subscriptions) {
        Statement(_database,
                  "INSERT OR REPLACE INTO subscription (product_id, subscription_id, name, position) "
                  "VALUES (?, ?, ?, ?)")
            .bind(1, std::int64_t{product.productId})
            .bind(2, std::int64_t{subscription.subscriptionId})
            .bind(3, subscription.name)
            .bind(4, std::int64_t{subscriptionPosition++})
            .run();
    }
}

std::vector<PushSubscriptionStore::Product> PushSubscriptionStore::products(const std::string& appId) {
    std::lock_guard lock(_mutex);
    std::vector<Product> products;
    if (!_database) {
        return products;
    }
    // The LEFT JOIN keeps a product with no subscriptions as one row whose subscription columns
    // are NULL; ordering by product position keeps each product's rows together.
    Statement rows(_database,
                   "SELECT p.product_id, p.name, p.expires, s.subscription_id, s.name FROM product p "
                   "LEFT JOIN subscription s ON s.product_id = p.product_id "
                   "WHERE p.app_id = ? ORDER BY p.position, s.position");
    rows.bind(1, appId);
    while (rows.step()) {
        auto productId = static_cast<std::uint32_t>(sqlite3_column_int64(rows.statement, 0));
        // A new product starts whenever the id changes: rows (1, 101), (1, 102), (2, NULL) give
        // product 1 with two subscriptions and product 2 with none.
        if (products.empty() || products.back().productId != productId) {
            products.push_back({productId, columnText(rows.statement, 1), columnText(rows.statement, 2), {}});
        }
        if (sqlite3_column_type(rows.statement, 3) != SQLITE_NULL) {
            products.back().subscriptions.push_back(
                {static_cast<std::uint32_t>(sqlite3_column_int64(rows.statement, 3)), columnText(rows.statement, 4)});
        }
    }
    return products;
}

std::vector<PushSubscriptionStore::Product> PushSubscriptionStore::deviceProducts(const std::string& appId,
                                                                                  const std::string& deviceId) {
    // deviceProducts takes no lock itself; each of these three reads takes _mutex in turn, and
    // std::mutex is not recursive.
    std::set<std::uint32_t> subscribed = subscribedProducts(deviceId);
    std::set<std::pair<std::uint32_t, std::uint32_t>> switchedOn = switchedOnNotifications(deviceId);
    std::vector<Product> chosen;
    for (Product& product : products(appId)) {
        // Only switched-on subscriptions stay, and a product is listed if the device subscribed to
        // it or has any of its notifications on. For example, a device subscribed to 2 with (1,
        // 101) on gets product 1 with 101 alone and product 2 with no subscriptions.
        std::erase_if(product.subscriptions, [&](const Subscription& subscription) {
            return !switchedOn.contains({product.productId, subscription.subscriptionId});
        });
        if (subscribed.contains(product.productId) || !product.subscriptions.empty()) {
            chosen.push_back(std::move(product));
        }
    }
    return chosen;
}

// Called under the lock that changeNotification holds.
bool PushSubscriptionStore::productBelongsTo(const std::string& appId, std::uint32_t productId) {
    Statement row(_database, "SELECT 1 FROM product WHERE product_id = ? AND app_id = ?");
    row.bind(1, std::int64_t{productId}).bind(2, appId);
    return row.step();
}

bool PushSubscriptionStore::subscriptionExists(std::uint32_t productId, std::uint32_t subscriptionId) {
    Statement row(_database, "SELECT 1 FROM subscription WHERE product_id = ? AND subscription_id = ?");
    row.bind(1, std::int64_t{productId}).bind(2, std::int64_t{subscriptionId});
    return row.step();
}

PushSubscriptionStore::Outcome PushSubscriptionStore::subscribe(const std::string& deviceId, std::uint32_t productId) {
    std::lock_guard lock(_mutex);
    if (!_database) {
        return Outcome::Failed;
    }
    // A product of any application may be subscribed to; no app id is checked here.
    Statement product(_database, "SELECT 1 FROM product WHERE product_id = ?");
    product.bind(1, std::int64_t{productId});
    if (!product.step()) {
        return Outcome::UnknownProduct;
    }
    // INSERT OR IGNORE makes a repeated subscription succeed as Done without adding a second row.
    bool stored = Statement(_database, "INSERT OR IGNORE INTO device_product (device_id, product_id) VALUES (?, ?)")
                      .bind(1, deviceId)
                      .bind(2, std::int64_t{productId})
                      .run();
    return stored ? Outcome::Done : Outcome::Failed;
}

PushSubscriptionStore::Outcome PushSubscriptionStore::addNotification(const std::string& appId,
                                                                      const std::string& deviceId,
                                                                      std::uint32_t productId,
                                                                      std::uint32_t subscriptionId) {
    // A notification that is already on is ignored and still reports Done.
    return changeNotification(
        "INSERT OR IGNORE INTO device_notification "
        "(device_id, product_id, subscription_id) VALUES (?, ?, ?)",
        appId, deviceId, productId, subscriptionId);
}

PushSubscriptionStore::Outcome PushSubscriptionStore::removeNotification(const std::string& appId,
                                                                         const std::string& deviceId,
                                                                         std::uint32_t productId,
                                                                         std::uint32_t subscriptionId) {
    // Removing a notification that is not on deletes nothing and still reports Done.
    return changeNotification(
        "DELETE FROM device_notification "
        "WHERE device_id = ? AND product_id = ? AND subscription_id = ?",
        appId, deviceId, productId, subscriptionId);
}

PushSubscriptionStore::Outcome PushSubscriptionStore::changeNotification(const char* sql, const std::string& appId,
                                                                         const std::string& deviceId,
                                                                         std::uint32_t productId,
                                                                         std::uint32_t subscriptionId) {
    std::lock_guard lock(_mutex);
    if (!_database) {
        return Outcome::Failed;
    }
    // The product must belong to appId and the subscription to the product, checked in that order,
    // before the change runs.
    if (!productBelongsTo(appId, productId)) {
        return Outcome::UnknownProduct;
    }
    if (!subscriptionExists(productId, subscriptionId)) {
        return Outcome::UnknownSubscription;
    }
    // Both statements take device, product and subscription in that order, matching these binds.
    bool changed = Statement(_database, sql)
                       .bind(1, deviceId)
                       .bind(2, std::int64_t{productId})
                       .bind(3, std::int64_t{subscriptionId})
                       .run();
    return changed ? Outcome::Done : Outcome::Failed;
}

std::set<std::uint32_t> PushSubscriptionStore::subscribedProducts(const std::string& deviceId) {
    std::lock_guard lock(_mutex);
    // Product ids the device subscribed to, across all applications.
    std::set<std::uint32_t> products;
    if (!_database) {
        return products;
    }
    Statement rows(_database, "SELECT product_id FROM device_product WHERE device_id = ?");
    rows.bind(1, deviceId);
    while (rows.step()) {
        products.insert(static_cast<std::uint32_t>(sqlite3_column_int64(rows.statement, 0)));
    }
    return products;
}

std::set<std::pair<std::uint32_t, std::uint32_t>> PushSubscriptionStore::switchedOnNotifications(
    const std::string& deviceId) {
    std::lock_guard lock(_mutex);
    std::set<std::pair<std::uint32_t, std::uint32_t>> notifications;
    if (!_database) {
        return notifications;
    }
    // Pairs of product and subscription id, the keys that deviceProducts tests against.
    Statement rows(_database, "SELECT product_id, subscription_id FROM device_notification WHERE device_id = ?");
    rows.bind(1, deviceId);
    while (rows.step()) {
        notifications.emplace(static_cast<std::uint32_t>(sqlite3_column_int64(rows.statement, 0)),
                              static_cast<std::uint32_t>(sqlite3_column_int64(rows.statement, 1)));
    }
    return notifications;
}

}  // namespace newsroom
