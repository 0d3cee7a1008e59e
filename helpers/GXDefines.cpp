/*
 * Holds the main bundle's defines.plist as one shared dictionary, read once at first use.
 * getDefines hands out a copy under the mutex, and the testing reload reads the file before taking
 * the lock.
 */
#include "helpers/GXDefines.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

using platform::Value;

std::shared_ptr<GXDefines> GXDefines::sharedGXDefines() {
    static const std::shared_ptr<GXDefines> shared(new GXDefines());
    return shared;
}

GXDefines::GXDefines() : _defines(readDefines()) {}

Value GXDefines::readDefines() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("defines", "plist");
    // A missing resource gives an empty value.
    return path.empty() ? Value() : platform::PropertyList::dictionaryWithContentsOfFile(path);
}

Value GXDefines::getDefines() const {
    std::lock_guard lock(_mutex);
    return _defines;
}

void GXDefines::reloadDefinesForTesting() {
    Value defines = readDefines();
    std::lock_guard lock(_mutex);
    _defines = std::move(defines);
}
