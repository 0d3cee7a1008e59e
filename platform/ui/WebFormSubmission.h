#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

namespace platform {

class HTMLDocument;

// What submitting a form of a page sends, read from the form's controls as a
// browser reads them.
class WebFormSubmission {
public:
    // The form with that "id" or "name" (the first form for an empty one); 0 when there is none.
    static int findForm(const HTMLDocument& document, const std::string& idOrName);

    // The name/value pairs the form's controls submit, in document order,
    // with `fields` (a dictionary) filled in over them or added after.
    static std::vector<std::pair<std::string, std::string>> pairs(const HTMLDocument& document, int form,
                                                                  const Value& fields);

    // The request: a POST with a form-encoded body for method "post", else a
    // GET of the action with the pairs as its query.
    static URLRequest request(const HTMLDocument& document, int form, const Value& fields);
};

}  // namespace platform
