/*
 * Keeps the reader's pending push choices as one dictionary in the user defaults, under
 * pendingChoicesKey, with each entry named "productId/subscriptionId" and holding a bool. Every
 * call reads that dictionary afresh, and a call that changes something writes the whole dictionary
 * back, so nothing is cached between calls. all() turns the names back into id pairs.
 */
#include "Classes/push/VelaPushPendingChoices.h"

#include <charconv>
#include <string>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace {

// Example: product 2 with subscription 201 gives "2/201", the same name entryKey reads back.
std::string entryName(std::uint32_t productId, std::uint32_t subscriptionId) {
    return std::to_string(productId) + "/" + std::to_string(subscriptionId);
}

// "2/201" → (2, 201); anything else is no entry.
std::optional<std::pair<std::uint32_t, std::uint32_t>> entryKey(const std::string& name) {
    std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    std::uint32_t productId = 0;
    std::uint32_t subscriptionId = 0;
    const char* begin = name.data();
    const char* end = name.data() + name.size();
    // std::from_chars accepts no sign and no leading blank, so "+2/201" and " 2/201" are no entry.
    // An empty side, trailing text or a number above 32 bits also fails the check below.
    auto product = std::from_chars(begin, begin + slash, productId);
    auto subscription = std::from_chars(begin + slash + 1, end, subscriptionId);
    if (product.ec != std::errc() || product.ptr != begin + slash || subscription.ec != std::errc() ||
        subscription.ptr != end) {
        return std::nullopt;
    }
    return std::make_pair(productId, subscriptionId);
}

}  // namespace

VelaPushPendingChoices::VelaPushPendingChoices(std::shared_ptr<platform::UserDefaults> userDefaults)
    : _userDefaults(std::move(userDefaults)) {}

std::shared_ptr<platform::UserDefaults> VelaPushPendingChoices::userDefaults() const {
    // Checked on every call, so an object made without defaults always uses whatever the standard
    // ones are at that moment.
    return _userDefaults ? _userDefaults : platform::UserDefaults::standardUserDefaults();
}

std::optional<bool> VelaPushPendingChoices::choiceFor(const VelaPushSubscription& subscription) const {
    platform::Value choices = userDefaults()->dictionaryForKey(pendingChoicesKey);
    const platform::Value& choice = choices[entryName(subscription.productId, subscription.subscriptionId)];
    // A missing entry, or one holding something other than a bool, reads as not chosen.
    if (!choice.isBool()) {
        return std::nullopt;
    }
    return choice.flag();
}

void VelaPushPendingChoices::remember(const VelaPushSubscription& subscription, bool on) {
    auto defaults = userDefaults();
    platform::Value choices = defaults->dictionaryForKey(pendingChoicesKey);
    choices.set(entryName(subscription.productId, subscription.subscriptionId), platform::Value(on));
    // The whole dictionary is written back, which replaces any earlier choice for the same
    // notification.
    defaults->setObject(choices, pendingChoicesKey);
}

void VelaPushPendingChoices::forget(const VelaPushSubscription& subscription) {
    auto defaults = userDefaults();
    platform::Value choices = defaults->dictionaryForKey(pendingChoicesKey);
    choices.remove(entryName(subscription.productId, subscription.subscriptionId));
    // When the last entry goes, the key itself is removed instead of being left as an empty
    // dictionary.
    if (choices.empty()) {
        defaults->removeObjectForKey(pendingChoicesKey);
    } else {
        defaults->setObject(choices, pendingChoicesKey);
    }
}

std::map<std::pair<std::uint32_t, std::uint32_t>, bool> VelaPushPendingChoices::all() const {
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> choices;
    platform::Value kept = userDefaults()->dictionaryForKey(pendingChoicesKey);
    for (const auto& [name, choice] : kept.dictionaryRef()) {
        auto key = entryKey(std::string(name));
        // An entry with an unreadable name or a non-bool value is skipped, so it does not spoil
        // the rest of the read. The map orders entries by product, then by subscription.
        if (key && choice.isBool()) {
            choices[*key] = choice.flag();
        }
    }
    return choices;
}
