#pragma once

#include <string>

#include "platform/foundation/Value.h"

// Guarded insertion into property-list dictionaries.
class GXDictionaryAdditions {
public:
    // Stores `object` under `key` and answers true; with no object (none)
    // leaves the dictionary as it is and answers false. The null marker is an
    // object and is stored.
    static bool setObjectOrNull(platform::Value& dictionary, const platform::Value& object, const std::string& forKey);
};
