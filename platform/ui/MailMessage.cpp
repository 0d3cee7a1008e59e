/*
 * Writes a MailMessage out as Internet message text and reads one back from a "mailto:" address.
 * emlText builds the header fields, then either a single UTF-8 body part or a multipart/mixed body
 * whose attachments are Base64 lines between boundary markers. fromMailtoURL splits the address
 * into its recipient part and its "&"-separated query fields, and sends each through the same
 * percent-decoding and address-splitting helpers. The helpers in the unnamed namespace hold no
 * state, so they may be called in any order.
 */
#include "platform/ui/MailMessage.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/foundation/Crypto.h"

namespace platform {

namespace {

// EVP_EncodeBlock writes 4 characters for every started group of 3 bytes, so 5 bytes need 4 * ((5
// + 2) / 3) = 8 characters; the buffer is then cut to the length it reports, and a negative length
// gives an empty result.
std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(std::max(length, 0)));
    return out;
}

// Base64 in lines of 76 characters, as mail wants it.
std::string base64Lines(const Data& bytes) {
    std::string encoded = base64(std::string(bytes.begin(), bytes.end()));
    std::string out;
    for (std::size_t at = 0; at < encoded.size(); at += 76) {
        out += encoded.substr(at, 76) + "\r\n";
    }
    return out;
}

// Only printable ASCII counts as plain, so a tab, a line break or any byte of a multi-byte UTF-8
// character forces an encoded word.
bool isPlainASCII(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 32 && c < 127; });
}

// A header field's text: as it is when plain, else an RFC 2047 encoded word.
std::string headerText(const std::string& text) {
    return isPlainASCII(text) ? text : "=?UTF-8?B?" + base64(text) + "?=";
}

// A CR or LF left in a header value would start a new header line, so each one becomes a space.
std::string withoutLineBreaks(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

// Empty entries are skipped without leaving a separator, so {"a@x", "", "b@y"} gives "a@x, b@y";
// an all-empty list gives "", which emlText takes to mean the field is left out.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!item.empty()) {
            out += (out.empty() ? "" : ", ") + withoutLineBreaks(item);
        }
    }
    return out;
}

// The time is always written in UTC with the "+0000" zone, and tm_wday and tm_mon index the name
// tables directly.
std::string rfc822Date(Date date) {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[parts.tm_wday], parts.tm_mday,
                  months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// Mail bodies end their lines with CR LF.
std::string withMailLineEnds(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A LF that already follows a CR is left alone, so "a\r\nb\nc" becomes "a\r\nb\r\nc"
        // without doubling the CR.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Two hex digits after '%' become one byte, so "Hi%20there" gives "Hi there"; a '%'
            // without two hex digits after it is copied as it is.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> addressList(const std::string& text) {
    std::vector<std::string> addresses;
    std::string current;
    // The appended comma flushes the last address with the same code as the others.
    for (char c : text + ",") {
        if (c == ',') {
            std::string address = percentDecoded(current);
            // Each piece is decoded first and trimmed of spaces and tabs after, so "%20a@x" loses
            // its decoded space; pieces that end up empty are dropped, so "a@x,,b@y" gives two
            // addresses.
            address.erase(0, address.find_first_not_of(" \t"));
            address.erase(address.find_last_not_of(" \t") + 1);
            if (!address.empty()) {
                addresses.push_back(address);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return addresses;
}

}  // namespace

bool MailMessage::isEmpty() const {
    return toRecipients.empty() && ccRecipients.empty() && bccRecipients.empty() && subject.empty() && body.empty() &&
           attachments.empty();
}

std::string MailMessage::emlText(Date date) const {
    std::string out;
    out += "Date: " + rfc822Date(date) + "\r\n";
    // Each recipient field is written only when at least one non-empty address remains after
    // joining.
    if (!joined(toRecipients).empty()) {
        out += "To: " + joined(toRecipients) + "\r\n";
    }
    if (!joined(ccRecipients).empty()) {
        out += "Cc: " + joined(ccRecipients) + "\r\n";
    }
    if (!joined(bccRecipients).empty()) {
        out += "Bcc: " + joined(bccRecipients) + "\r\n";
    }
    // The subject line is always written, even when empty.
    out += "Subject: " + headerText(withoutLineBreaks(subject)) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // The body is sent as 8bit UTF-8, with its line ends made CR LF.
    std::string bodyType = std::string(isHTML ? "text/html" : "text/plain") + "; charset=UTF-8";
    std::string bodyPart = "Content-Type: " + bodyType + "\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                           withMailLineEnds(body) + "\r\n";
    if (attachments.empty()) {
        return out + bodyPart;
    }
    // The boundary is derived from the body, subject and To list, so the same message always gets
    // the same boundary.
    std::string boundary = "vela-" + Crypto::sha1Hex(body + subject + joined(toRecipients)).substr(0, 24);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + bodyPart;
    for (const auto& attachment : attachments) {
        std::string name = headerText(withoutLineBreaks(attachment.fileName));
        out += "--" + boundary + "\r\n";
        // An attachment with no MIME type is sent as application/octet-stream, and its name goes
        // into both the type's "name" and the disposition's "filename", encoded like a header.
        out += "Content-Type: " + (attachment.mimeType.empty() ? "application/octet-stream" : attachment.mimeType) +
               "; name=\"" + name + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(attachment.data);
    }
    // The closing boundary ends in "--", which marks the last part.
    return out + "--" + boundary + "--\r\n";
}

std::optional<MailMessage> MailMessage::fromMailtoURL(const std::string& URL) {
    // The scheme is compared without regard to case, so "MAILTO:" is accepted; an address shorter
    // than seven characters simply fails the comparison.
    std::string scheme = URL.substr(0, 7);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "mailto:") {
        return std::nullopt;
    }
    MailMessage message;
    std::string rest = URL.substr(7);
    std::size_t question = rest.find('?');
    // With no '?', substr(0, npos) takes all the rest as recipients.
    message.toRecipients = addressList(rest.substr(0, question));
    if (question == std::string::npos) {
        return message;
    }
    std::string query = rest.substr(question + 1);
    std::size_t start = 0;
    // Each pass reads one field up to the next '&'; a trailing '&' leaves an empty field that
    // matches no name and does nothing.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        std::string field = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t equals = field.find('=');
        std::string name = percentDecoded(field.substr(0, equals));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A field with no '=' has an empty value.
        std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
        if (name == "subject") {
            message.subject = percentDecoded(value);
        } else if (name == "body") {
            message.body = percentDecoded(value);
        } else if (name == "to") {
            for (const auto& address : addressList(value)) {
                message.toRecipients.push_back(address);
            }
        } else if (name == "cc") {
            message.ccRecipients = addressList(value);
        } else if (name == "bcc") {
            message.bccRecipients = addressList(value);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return message;
}

}  // namespace platform
