#include "app/browser/BrowserSimulator.h"

#include <csignal>
#include <nlohmann/json.hpp>

#include "app/browser/MainThreadHandOver.h"
#include "app/browser/PictureShelf.h"
#include "app/browser/SimulatorActions.h"
#include "app/browser/SimulatorServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScreenJSON.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void noteInterruption(int) { interrupted = 1; }

// How long the main loop waits for something to do before it looks for
// handed work and an interruption again.
constexpr double turnSeconds = 0.05;

bool isLoopbackAddress(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost";
}

SimulatorServer::Reply screenReply(const SimulatorActions& actions, PictureShelf& pictures) {
    std::string body = "{\"network\": " + std::string(actions.isNetworkOn() ? "true" : "false") +
                       ", \"busy\": " + (platform::RunLoop::main().outstandingActivities() > 0 ? "true" : "false") +
                       ", \"screen\": " + platform::ScreenJSON::describe() + "}";
    pictures.snapshotWritten();
    return {200, std::move(body)};
}

SimulatorServer::Reply actionReply(SimulatorActions& actions, const std::string& request) {
    SimulatorActions::Outcome outcome = actions.perform(request);
    using Status = SimulatorActions::Outcome::Status;
    nlohmann::json reply = {{"done", outcome.status == Status::Done}, {"message", outcome.message}};
    if (outcome.status == Status::BadRequest) {
        reply["error"] = outcome.message;
    }
    return {outcome.status == Status::BadRequest ? 400 : 200,
            reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

}  // namespace

int BrowserSimulator::run(MorvikProgram::FrontEndContext& context) {
    MainThreadHandOver handOver;
    PictureShelf pictures;
    platform::ScreenJSON::setPictureAddress([&](const auto& image) { return pictures.addressOf(image); });
    SimulatorActions actions(context.interpreter, context.setNetworkReachable);
    SimulatorServer server(handOver, pictures, {[&] { return screenReply(actions, pictures); },
                                      [&](const std::string& request) { return actionReply(actions, request); }});
    const std::string& address = context.settings.listenAddress;
    if (!server.start(address, context.settings.port)) {
        context.errors << "vela-morvik: the simulator cannot listen on " << address << " port "
                       << context.settings.port << "\n";
        platform::ScreenJSON::setPictureAddress({});
        return 1;
    }
    if (!isLoopbackAddress(address)) {
        context.errors << "vela-morvik: warning: the simulator listens on " << address
                       << ": anyone who reaches this machine can use the phone\n";
    }
    context.output << "The phone is at " << server.address() << " (open it in a browser; Ctrl-C leaves)"
                   << std::endl;

    interrupted = 0;
    auto previousInterrupt = std::signal(SIGINT, noteInterruption);
    auto previousTerminate = std::signal(SIGTERM, noteInterruption);
    auto& loop = platform::RunLoop::main();
    while (!interrupted) {
        handOver.runHandedWork();
        context.clock.catchUp();
        loop.runOnce(turnSeconds);
    }
    std::signal(SIGINT, previousInterrupt);
    std::signal(SIGTERM, previousTerminate);
    server.stop();
    platform::ScreenJSON::setPictureAddress({});
    return 0;
}
