#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// Takes an address apart into scheme, host, port, path and query parameters
// and puts it together again. Parameters are kept and written exactly as
// given: nothing is percent-escaped or unescaped.
class GXURLBuilder {
public:
    GXURLBuilder() = default;
    // Copies scheme, host, port and path of `address` and reads its query;
    // user, password and fragment are not copied.
    explicit GXURLBuilder(std::string_view address);
    static GXURLBuilder URLBuilderWithString(std::string_view address) { return GXURLBuilder(address); }

    // Sets the query parameter `forKey`; none (or the null marker) removes it.
    void setValue(const platform::Value& value, const std::string& forKey);
    // Reads "key=value" pairs separated by "&" (the query without "?"). The
    // value is everything after the first "="; a later key replaces an earlier
    // one; a piece without "=" is a key with an empty value.
    void updateQueryFromString(std::string_view query);

    // The assembled address.
    std::string string() const;
    // "<GXURLBuilder: 'address'>"
    std::string description() const;

    const std::string& scheme() const { return _scheme; }
    const std::string& host() const { return _host; }
    std::optional<int> port() const { return _port; }
    const std::string& path() const { return _path; }
    const std::string& mark() const { return _mark; }
    const std::string& username() const { return _username; }
    const std::string& password() const { return _password; }
    // Query key to value, both strings.
    const platform::Value& params() const { return _params; }
    platform::Value& params() { return _params; }

    void setScheme(std::string scheme) { _scheme = std::move(scheme); }
    void setHost(std::string host) { _host = std::move(host); }
    void setPort(std::optional<int> port) { _port = port; }
    void setPath(std::string path) { _path = std::move(path); }
    void setMark(std::string mark) { _mark = std::move(mark); }
    void setUsername(std::string username) { _username = std::move(username); }
    void setPassword(std::string password) { _password = std::move(password); }

private:
    void readAuthority(std::string_view authority);

    std::string _scheme;
    std::string _host;
    std::optional<int> _port;
    std::string _path;
    std::string _mark;  // the fragment; empty for none
    std::string _username;
    std::string _password;
    platform::Value _params = platform::Value::dictionary();
};
