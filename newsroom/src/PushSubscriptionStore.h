#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace newsroom {

// The push subscription service's records in one SQLite file: each
// application's products and the notifications they offer, which products
// each device has subscribed to and which notifications it has switched on.
// A new file is seeded with the Vela application's products. Thread-safe.
class PushSubscriptionStore {
public:
    struct Subscription {
        std::uint32_t subscriptionId = 0;
        std::string name;
    };
    struct Product {
        std::uint32_t productId = 0;
        std::string name;
        std::string expires;  // as the service writes it; empty for never
        std::vector<Subscription> subscriptions;
    };
    enum class Outcome { Done, UnknownProduct, UnknownSubscription, Failed };

    static constexpr const char* velaApplicationId = "test.vela.morvik";

    explicit PushSubscriptionStore(std::string databasePath);
    ~PushSubscriptionStore();
    PushSubscriptionStore(const PushSubscriptionStore&) = delete;
    PushSubscriptionStore& operator=(const PushSubscriptionStore&) = delete;

    bool isOpen() const { return _database != nullptr; }
    const std::string& path() const { return _path; }

    // Every product of the application, with every notification it offers.
    std::vector<Product> products(const std::string& appId);
    // The products the device has subscribed to or switched a notification
    // of on, each with only the notifications switched on.
    std::vector<Product> deviceProducts(const std::string& appId, const std::string& deviceId);

    // Products are known by their id alone across applications.
    Outcome subscribe(const std::string& deviceId, std::uint32_t productId);
    Outcome addNotification(const std::string& appId, const std::string& deviceId, std::uint32_t productId,
                            std::uint32_t subscriptionId);
    Outcome removeNotification(const std::string& appId, const std::string& deviceId, std::uint32_t productId,
                               std::uint32_t subscriptionId);

    std::set<std::uint32_t> subscribedProducts(const std::string& deviceId);
    std::set<std::pair<std::uint32_t, std::uint32_t>> switchedOnNotifications(const std::string& deviceId);

    void addProduct(const std::string& appId, const Product& product);

private:
    struct Statement;

    bool execute(const char* sql);
    void createTables();
    void seedWhenEmpty();
    bool productBelongsTo(const std::string& appId, std::uint32_t productId);
    bool subscriptionExists(std::uint32_t productId, std::uint32_t subscriptionId);
    Outcome changeNotification(const char* sql, const std::string& appId, const std::string& deviceId,
                               std::uint32_t productId, std::uint32_t subscriptionId);
    void addProductLocked(const std::string& appId, const Product& product, int position);

    std::string _path;
    std::mutex _mutex;
    sqlite3* _database = nullptr;
};

}  // namespace newsroom
