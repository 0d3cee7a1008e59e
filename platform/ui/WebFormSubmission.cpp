/*
 * Builds the HTTP request that submitting a form sends. findForm picks the form element. pairs
 * reads the form's enabled, named controls in document order and lays caller-supplied fields over
 * them. request encodes the pairs as a POST body or a GET query. Elements are integer handles into
 * the HTMLDocument, with 0 meaning none.
 */
#include "platform/ui/WebFormSubmission.h"

#include <algorithm>

#include "platform/ui/HTMLDocument.h"
#include "platform/ui/WebText.h"

namespace platform {

int WebFormSubmission::findForm(const HTMLDocument& document, const std::string& idOrName) {
    for (int candidate : document.elementsByTagName("form")) {
        if (idOrName.empty() || document.attribute(candidate, "id") == idOrName ||
            document.attribute(candidate, "name") == idOrName) {
            return candidate;
        }
    }
    return 0;
}

std::vector<std::pair<std::string, std::string>> WebFormSubmission::pairs(const HTMLDocument& document, int form,
                                                                          const Value& fields) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int control : document.elementsByTagName("*", form)) {
        std::string tag = document.tagName(control);
        std::string name = document.attribute(control, "name").value_or("");
        // A control counts only with a non-empty name and no disabled attribute, whatever that
        // attribute's value.
        if (name.empty() || document.attribute(control, "disabled")) {
            continue;
        }
        if (tag == "input") {
            std::string type = WebText::lowered(document.attribute(control, "type").value_or("text"));
            if (type == "submit" || type == "button" || type == "image" || type == "reset" || type == "file") {
                continue;
            }
            // Unchecked boxes and radios send nothing; a checked one without a value sends "on".
            if ((type == "checkbox" || type == "radio") && !document.attribute(control, "checked")) {
                continue;
            }
            std::string fallback = type == "checkbox" || type == "radio" ? "on" : "";
            pairs.emplace_back(name, document.attribute(control, "value").value_or(fallback));
        } else if (tag == "textarea") {
            pairs.emplace_back(name, document.textContent(control));
        } else if (tag == "select") {
            auto options = document.elementsByTagName("option", control);
            // With no selected option the first is sent, and with several the loop keeps the last;
            // it sends its value, else its collapsed text.
            int chosen = options.empty() ? 0 : options.front();
            for (int option : options) {
                if (document.attribute(option, "selected")) {
                    chosen = option;
                }
            }
            if (chosen != 0) {
                pairs.emplace_back(
                    name,
                    document.attribute(chosen, "value").value_or(WebText::collapsed(document.textContent(chosen))));
            }
        }
    }
    if (!fields.isDictionary()) {
        return pairs;
    }
    for (const auto& [name, value] : fields.dictionaryRef()) {
        // A field replaces only the first pair of that name: two controls named q with fields {q:
        // x} give q=x, then the second q unchanged.
        auto existing = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == name; });
        if (existing != pairs.end()) {
            existing->second = value.string();
        } else {
            pairs.emplace_back(name, value.string());
        }
    }
    return pairs;
}

URLRequest WebFormSubmission::request(const HTMLDocument& document, int form, const Value& fields) {
    std::string encoded;
    for (const auto& [name, value] : pairs(document, form, fields)) {
        encoded += (encoded.empty() ? "" : "&") + WebText::formEncoded(name) + "=" + WebText::formEncoded(value);
    }
    std::string action = document.resolveURL(document.attribute(form, "action").value_or(""));
    // The method is compared case-insensitively; any other value, or none, submits as GET.
    if (WebText::lowered(document.attribute(form, "method").value_or("get")) == "post") {
        URLRequest request(action);
        request.setHTTPMethod("POST");
        request.setHTTPBody(Data(encoded.begin(), encoded.end()));
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
        return request;
    }
    // The action's own query and fragment are dropped: "/s?a=1#top" with pair q=b becomes
    // "/s?q=b"; with no pairs the URL still ends in "?".
    std::string base = action.substr(0, action.find_first_of("?#"));
    return URLRequest(base + "?" + encoded);
}

}  // namespace platform
