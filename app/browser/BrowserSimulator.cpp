#include "app/browser/BrowserSimulator.h"

#include <nlohmann/json.hpp>
#include <random>

#include "app/browser/Interruption.h"
#include "app/browser/MainThreadHandOver.h"
#include "app/browser/PictureShelf.h"
#include "app/browser/SimulatorActions.h"
#include "app/browser/SimulatorServer.h"
#include "app/browser/WebPageReferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScreenJSON.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"

namespace {

// How long the main loop waits for something to do before it looks for
// handed work and an interruption again.
constexpr double turnSeconds = 0.05;

bool isLoopbackAddress(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost";
}

// The secret a browser beyond this machine must name to use the phone.
std::string newToken() {
    std::random_device source;
    std::string token;
    static const char* digits = "0123456789abcdef";
    for (int index = 0; index < 32; ++index) {
        token += digits[source() % 16];
    }
    return token;
}

std::vector<std::string> webResourcesOnScreen() {
    std::vector<std::string> addresses;
    for (const auto& web : platform::ViewFinder::viewsOfClass<platform::WebView>()) {
        auto referred = WebPageReferences::of(web->currentHTML(), web->URL());
        addresses.insert(addresses.end(), referred.begin(), referred.end());
    }
    return addresses;
}

SimulatorServer::Reply screenReply(const SimulatorActions& actions, PictureShelf& pictures) {
    std::string body = "{\"network\": " + std::string(actions.isNetworkOn() ? "true" : "false") +
                       ", \"busy\": " + (platform::RunLoop::main().outstandingActivities() > 0 ? "true" : "false") +
                       ", \"screen\": " + platform::ScreenJSON::describe() + "}";
    pictures.snapshotWritten();
    return {200, std::move(body), webResourcesOnScreen()};
}

SimulatorServer::Reply actionReply(SimulatorActions& actions, const std::string& request) {
    SimulatorActions::Outcome outcome = actions.perform(request);
    using Status = SimulatorActions::Outcome::Status;
    nlohmann::json reply = {{"done", outcome.status == Status::Done}, {"message", outcome.message}};
    if (outcome.status == Status::BadRequest) {
        reply["error"] = outcome.message;
    }
    return {outcome.status == Status::BadRequest ? 400 : 200,
            reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            {}};
}

}  // namespace

int BrowserSimulator::run(MorvikProgram::FrontEndContext& context) {
    MainThreadHandOver handOver;
    PictureShelf pictures;
    platform::ScreenJSON::setPictureAddress([&](const auto& image) { return pictures.addressOf(image); });
    SimulatorActions actions(context.interpreter, context.setNetworkReachable);
    SimulatorServer server(handOver, pictures,
                           {[&] { return screenReply(actions, pictures); },
                            [&](const std::string& request) { return actionReply(actions, request); }});
    const std::string& address = context.settings.listenAddress;
    bool widened = !isLoopbackAddress(address);
    if (!server.start(address, context.settings.port, widened ? newToken() : "")) {
        context.errors << "vela-morvik: the simulator cannot listen on " << address << " port " << context.settings.port
                       << "\n";
        platform::ScreenJSON::setPictureAddress({});
        return 1;
    }
    if (widened) {
        context.errors << "vela-morvik: the simulator listens on " << address
                       << ": only a browser given its address with the token can use the phone\n";
    }
    context.output << "The phone is at " << server.address() << " (open it in a browser; Ctrl-C leaves)" << std::endl;

    auto& loop = platform::RunLoop::main();
    {
        Interruption interruption;
        while (!interruption.isRequested()) {
            handOver.runHandedWork();
            context.clock.catchUp();
            loop.runOnce(turnSeconds);
        }
    }
    server.stop();
    platform::ScreenJSON::setPictureAddress({});
    return 0;
}
