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
    static void remove(const View* alertOrSheet);  // from the screen or from the waiting ones
    static bool contains(const View* alertOrSheet);

    // Alerts asked for while another is on screen, in the order asked; not
    // on screen until they are taken and shown.
    static void addWaiting(const std::shared_ptr<View>& alert);
    static const std::vector<std::shared_ptr<View>>& waiting();
    static std::shared_ptr<View> takeFirstWaiting();

    static void clear();  // tests, and an application that ends
};

}  // namespace platform
