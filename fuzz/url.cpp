// Percent-escaping and GXURLBuilder: addresses taken apart and put together.
#include "FuzzInput.h"
#include "helpers/GXPercentEscapes.h"
#include "helpers/GXURLBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf(data, size);

    // Unescaping the escaped text as well as the raw input drives the two routines through a round
    // trip.
    std::string escaped = GXPercentEscapes::stringByAddingPercentEscapes(text);
    GXPercentEscapes::stringByReplacingPercentEscapes(text);
    GXPercentEscapes::stringByReplacingPercentEscapes(escaped);

    auto parts = fuzz::pieces(text, 3);
    GXURLBuilder builder(parts[0]);
    if (parts.size() > 1) {
        builder.updateQueryFromString(parts[1]);
    }
    if (parts.size() > 2) {
        // The second piece serves as the query string above and as a key here; the third serves as
        // a value and, with a default value, as a key.
        builder.setValue(platform::Value(parts[2]), parts[1]);
        builder.setValue(platform::Value(), parts[2]);
    }
    std::string assembled = builder.string();
    builder.description();
    // The assembled address is fed back into a new builder, so the builder reads its own output.
    GXURLBuilder again(assembled);
    again.string();
    return 0;
}
