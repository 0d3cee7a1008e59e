/*
 * takeAny tries the tokens in the order given and takes only the first one the text starts with.
 */
#include "platform/foundation/TokenReader.h"

namespace platform {

bool TokenReader::takeAny(std::initializer_list<std::string_view> tokens) {
    for (std::string_view token : tokens) {
        if (take(token)) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
