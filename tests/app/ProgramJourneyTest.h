#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/src/ProgramSettings.h"
#include "support/TemporaryHome.h"

// A reader's journey through `vela-morvik`, run in this process against the
// program's own newsroom, in English. Every run is a fresh launch on the
// same home; `output` and `errors` hold that run's text only.
class ProgramJourneyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's exit status; `faults` as `--fault ROUTE=FAULT` gives them,
    // `configure` sets further options.
    int run(const std::string& journey, std::vector<std::string> faults = {},
            const std::function<void(ProgramSettings&)>& configure = {});
    bool shows(const std::string& text) const { return output.str().find(text) != std::string::npos; }

    TemporaryHome home;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
};
