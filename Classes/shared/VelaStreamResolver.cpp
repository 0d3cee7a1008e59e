/*
 * Builds the resolver request for a programme id and hands it, with the receiver named at that
 * moment, to StreamResolverRequest, which delivers the answer later.
 */
#include "Classes/shared/VelaStreamResolver.h"

#include "Classes/shared/StreamResolverRequest.h"
#include "Classes/shared/VelaDeploymentHosts.h"

std::shared_ptr<VelaStreamResolver> VelaStreamResolver::sharedResolver() {
    static std::shared_ptr<VelaStreamResolver> shared = std::make_shared<VelaStreamResolver>();
    return shared;
}

std::string VelaStreamResolver::serviceHost() { return VelaDeploymentHosts::hostForRole("streamResolver"); }

void VelaStreamResolver::resolveStreamForProgId(int progId) {
    // With no living receiver no request is made at all.
    if (_receiver.expired()) {
        return;  // nobody to tell
    }
    std::string URL = "http://" + serviceHost() + resolvePath + "?progId=" + std::to_string(progId);
    StreamResolverRequest::start(URL, progId, _receiver, timeoutInterval);
}
