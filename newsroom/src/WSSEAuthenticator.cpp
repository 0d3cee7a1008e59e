/*
 * Checks X-WSSE UsernameToken headers against a fixed map of passwords. parseHeader splits the
 * header into its four fields, digest recomputes the expected password digest, createdDate turns
 * Created into a time, and check runs these in order before rejecting replays. Nonces are
 * remembered per user in _seenNonces until their created time plus window has passed, and only
 * that map is guarded by _mutex.
 */
#include "newsroom/src/WSSEAuthenticator.h"

#include <openssl/evp.h>

#include <cmath>
#include <ctime>

namespace newsroom {

namespace {

constexpr std::string_view scheme = "UsernameToken";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Caller must keep start+count within text; createdDate checks the length first.
bool readDigits(std::string_view text, std::size_t start, std::size_t count, int& number) {
    number = 0;
    for (std::size_t index = start; index < start + count; ++index) {
        if (text[index] < '0' || text[index] > '9') {
            return false;
        }
        number = number * 10 + (text[index] - '0');
    }
    return true;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long daysFromCivil(long year, unsigned month, unsigned day) {
    // Years are counted from March so the leap day falls at their end; for year 1970, month 1, day
    // 1 the year becomes 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and
    // 4*146097+135080-719468 gives 0.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

WSSEAuthenticator::WSSEAuthenticator(std::map<std::string, std::string> passwords) : _passwords(std::move(passwords)) {}

std::optional<WSSEAuthenticator::Token> WSSEAuthenticator::parseHeader(std::string_view header) {
    header = trimmed(header);
    // The scheme must be followed by a space: "UsernameToken" alone or "UsernameTokenX" is
    // refused.
    if (header.substr(0, scheme.size()) != scheme || header.size() == scheme.size() || header[scheme.size()] != ' ') {
        return std::nullopt;
    }
    std::string_view rest = header.substr(scheme.size());
    std::map<std::string, std::string> fields;
    // Each field is name="value", separated by commas; a value runs to the next quote, so it
    // cannot contain one.
    while (!(rest = trimmed(rest)).empty()) {
        std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos || equals + 1 >= rest.size() || rest[equals + 1] != '"') {
            return std::nullopt;
        }
        std::string name(trimmed(rest.substr(0, equals)));
        std::size_t closing = rest.find('"', equals + 2);
        if (closing == std::string_view::npos) {
            return std::nullopt;
        }
        std::string value(rest.substr(equals + 2, closing - equals - 2));
        // A repeated field name makes the whole header unreadable.
        if (!fields.emplace(name, value).second) {
            return std::nullopt;
        }
        rest = trimmed(rest.substr(closing + 1));
        if (!rest.empty()) {
            if (rest.front() != ',') {
                return std::nullopt;
            }
            rest.remove_prefix(1);
        }
    }
    Token token;
    for (auto [name, target] :
         {std::pair{"Username", &token.username}, std::pair{"PasswordDigest", &token.passwordDigest},
          std::pair{"Nonce", &token.nonce}, std::pair{"Created", &token.created}}) {
        auto found = fields.find(name);
        if (found == fields.end()) {
            return std::nullopt;
        }
        *target = found->second;
    }
    // All four names were found, so any other count means extra fields, which are refused.
    if (fields.size() != 4) {
        return std::nullopt;
    }
    return token;
}

std::optional<platform::Date> WSSEAuthenticator::createdDate(std::string_view created) {
    // 2013-05-01T14:00:00Z
    if (created.size() != 20 || created[4] != '-' || created[7] != '-' || created[10] != 'T' || created[13] != ':' ||
        created[16] != ':' || created[19] != 'Z') {
        return std::nullopt;
    }
    int year, month, day, hour, minute, second;
    if (!readDigits(created, 0, 4, year) || !readDigits(created, 5, 2, month) || !readDigits(created, 8, 2, day) ||
        !readDigits(created, 11, 2, hour) || !readDigits(created, 14, 2, minute) ||
        !readDigits(created, 17, 2, second)) {
        return std::nullopt;
    }
    // The day is checked against the month's real length, so February 29 passes only in leap
    // years; a second of 60 is refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    // Seconds since 1970 in UTC, as the trailing Z requires.
    double seconds = static_cast<double>(daysFromCivil(year, month, day)) * 86400 + hour * 3600 + minute * 60 + second;
    return platform::Date(seconds);
}

std::string WSSEAuthenticator::digest(const std::string& password, const std::string& created,
                                      const std::string& nonce) {
    // The nonce is used exactly as written in the header, not decoded; the SHA-1 result is
    // Base64-encoded by EVP_EncodeBlock, which adds no newlines.
    std::string input = nonce + created + password;
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int hashLength = 0;
    EVP_Digest(input.data(), input.size(), hash, &hashLength, EVP_sha1(), nullptr);
    // Four output bytes for every three input bytes, rounded up, plus the terminating NUL that
    // EVP_EncodeBlock writes.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    int encodedLength = EVP_EncodeBlock(encoded, hash, static_cast<int>(hashLength));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(encodedLength));
}

WSSEAuthenticator::Verdict WSSEAuthenticator::check(const std::string& header, platform::Date now) {
    if (header.empty()) {
        return Verdict::Missing;
    }
    std::optional<Token> token = parseHeader(header);
    if (!token || token->nonce.empty()) {
        return Verdict::Malformed;
    }
    auto password = _passwords.find(token->username);
    if (password == _passwords.end()) {
        return Verdict::UnknownUser;
    }
    // The digest is checked before the time, and both before the nonce is stored, so a refused
    // header never uses up a nonce.
    if (digest(password->second, token->created, token->nonce) != token->passwordDigest) {
        return Verdict::WrongDigest;
    }
    std::optional<platform::Date> created = createdDate(token->created);
    // The absolute difference refuses a Created too far in the future as well as too far in the
    // past; an unreadable Created is refused the same way.
    if (!created || std::fabs(created->timeIntervalSinceDate(now)) > window) {
        return Verdict::OutOfWindow;
    }
    std::lock_guard lock(_mutex);
    // Expired entries go first; a header with such a nonce would already fail the window check
    // above.
    forgetNoncesBefore(now);
    // The same header would be accepted until its created time leaves the
    // window, so its nonce is remembered until then.
    auto& seen = _seenNonces[token->username];
    if (!seen.emplace(token->nonce, created->addingTimeInterval(window)).second) {
        return Verdict::ReusedNonce;
    }
    return Verdict::Accepted;
}

void WSSEAuthenticator::forgetNoncesBefore(platform::Date moment) {
    for (auto& [user, nonces] : _seenNonces) {
        // Empty per-user sets stay in the map once their nonces are erased.
        std::erase_if(nonces, [moment](const auto& entry) { return entry.second < moment; });
    }
}

const char* WSSEAuthenticator::describe(Verdict verdict) {
    switch (verdict) {
        case Verdict::Accepted:
            return "accepted";
        case Verdict::Missing:
            return "no X-WSSE header";
        case Verdict::Malformed:
            return "the X-WSSE header cannot be read";
        case Verdict::UnknownUser:
        case Verdict::WrongDigest:
            // One text for both: a client learns nothing about which user names exist.
            return "unknown user or wrong password";
        case Verdict::OutOfWindow:
            return "created time outside the accepted window";
        case Verdict::ReusedNonce:
            return "nonce already used";
    }
    // Reached only for a value outside the listed verdicts.
    return "refused";
}

}  // namespace newsroom
