// Property lists, XML and binary, read into Values; what was read is written
// back in both forms, and the binary form must read again.
#include "FuzzInput.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    platform::PropertyListReading read = platform::PropertyList::read(fuzz::textOf(data, size));
    if (!read) {
        return 0;
    }
    read.value.description();
    platform::PropertyList::write(read.value, platform::PropertyList::Format::XML);
    platform::PropertyListWriting binary = platform::PropertyList::write(read.value,
                                                                         platform::PropertyList::Format::Binary);
    if (binary && !platform::PropertyList::read(binary.bytes)) {
        __builtin_trap();  // what was written cannot be read back
    }
    return 0;
}
