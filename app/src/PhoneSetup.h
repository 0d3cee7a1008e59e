#pragma once

#include <optional>
#include <string>

struct ProgramSettings;

// The phone the program runs the application on, as its command line sets
// it: the model, the position or its denial, the tabs for the football
// statistics, and the pictures and movies in the phone's library. Everything
// it changes goes back as it was when it is destroyed.
class PhoneSetup {
public:
    PhoneSetup() = default;
    ~PhoneSetup();
    PhoneSetup(const PhoneSetup&) = delete;
    PhoneSetup& operator=(const PhoneSetup&) = delete;

    // Applies the settings (after the home is set); a reason when one cannot be read.
    std::optional<std::string> apply(const ProgramSettings& settings);

    // "69.65,18.96" → the position; none for anything else.
    static std::optional<std::pair<double, double>> parsePosition(const std::string& text);

private:
    bool _applied = false;
    std::string _previousModel;
};
