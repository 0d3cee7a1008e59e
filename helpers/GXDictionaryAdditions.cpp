/*
 * Stores a value in a property-list dictionary only when the value is present, and answers whether
 * it stored it.
 */
#include "helpers/GXDictionaryAdditions.h"

bool GXDictionaryAdditions::setObjectOrNull(platform::Value& dictionary, const platform::Value& object,
                                            const std::string& forKey) {
    if (object.isNone()) {
        return false;
    }
    dictionary.set(forKey, object);
    return true;
}
