/*
 * Implements the shared journey fixture. English is set before each test and the shared tracker is
 * stopped after it. Each run empties `output` and `errors`, then launches a fresh program on the
 * same home with the journey, the faults and any further settings.
 */
#include "ProgramJourneyTest.h"

#include "app/src/MorvikProgram.h"
#include "platform/foundation/Localization.h"
#include "tracker/GANTracker.h"

void ProgramJourneyTest::SetUp() { platform::Localization::setLanguage("en"); }

void ProgramJourneyTest::TearDown() { GANTracker::sharedTracker()->stopTracker(); }

int ProgramJourneyTest::run(const std::string& journey, std::vector<std::string> faults,
                            const std::function<void(ProgramSettings&)>& configure) {
    output.str("");
    errors.str("");
    ProgramSettings settings;
    settings.home = home.path();
    settings.expressions = {journey};
    settings.faults = std::move(faults);
    if (configure) {
        configure(settings);
    }
    return MorvikProgram(settings, input, output, errors).run();
}
