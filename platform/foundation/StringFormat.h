#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// printf-style formatting over Values, as the application's format strings
// are written: %@ (any value as text), %d %i %ld %lld %u %x %X %o (integers),
// %f %e %g (reals), %c, %s, %% and positional forms such as %1$@ and %2$d,
// with the usual flags, width and precision.
//
// %@ writes strings as they are, numbers in decimal, dates as
// "2012-05-01 10:00:00 +0000", and other values in their description.
// A missing argument reads "(null)" for %@ and 0 for numbers; an unknown
// conversion is copied as it stands.
class StringFormat {
public:
    static std::string format(std::string_view pattern, const Array& arguments);

    // The text %@ gives for a value.
    static std::string objectText(const Value& value);
    // A date in the platform's default text form, "2012-05-01 10:00:00 +0000".
    static std::string dateText(Date date);
};

inline std::string stringWithFormat(std::string_view pattern, const Array& arguments) {
    return StringFormat::format(pattern, arguments);
}

}  // namespace platform
