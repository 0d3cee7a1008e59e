#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Error.h"
#include "social/FBRequestDelegate.h"

class Facebook;
class SocialHTTPLoad;

// One request to the graph service. Its answer is JSON: an object or array
// reaches the delegate as a value; {"error": {"message", "type", "code"}}, a
// server error or an answer that is not JSON as an error in
// "facebookErrDomain". An error 190 also ends the client's session.
class FBRequest : public std::enable_shared_from_this<FBRequest> {
public:
    static constexpr const char* errorDomain = "facebookErrDomain";

    FBRequest(std::string URL, std::string HTTPMethod, platform::Value parameters,
              std::weak_ptr<FBRequestDelegate> delegate, std::weak_ptr<Facebook> session);
    ~FBRequest();

    const std::string& URL() const { return _URL; }
    const std::string& HTTPMethod() const { return _method; }
    const platform::Value& parameters() const { return _parameters; }
    bool isLoading() const { return static_cast<bool>(_load); }

    void connect();
    void cancel();

    // An answer's body read as the delegate would hear it (tests).
    static std::optional<platform::Error> errorInAnswer(int status, const std::string& body,
                                                        std::optional<platform::Value>& result);

private:
    void answered(int status, const std::string& body, const std::optional<platform::Error>& error);

    std::string _URL;
    std::string _method;
    platform::Value _parameters;
    std::weak_ptr<FBRequestDelegate> _delegate;
    std::weak_ptr<Facebook> _session;
    std::shared_ptr<SocialHTTPLoad> _load;
};
