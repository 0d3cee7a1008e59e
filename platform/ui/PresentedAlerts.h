#pragma once

#include <memory>
#include <vector>

namespace platform {

class View;

// The alerts and action sheets on screen, oldest first. Showing one puts it
// here (and keeps it alive) until it is dismissed.
class PresentedAlerts {
public:
    static std::vector<std::shared_ptr<View>> all();
    static void add(const std::shared_ptr<View>& alertOrSheet);
    static void remove(const View* alertOrSheet);
    static bool contains(const View* alertOrSheet);
    static void clear();  // tests
};

}  // namespace platform
