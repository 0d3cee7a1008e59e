#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {
class Image;
}

class CFView;

// Hosts a cover flow of pictures fetched from their addresses, starting on
// the first cover. The fetches block: it is meant for a handful of covers.
class CovertFlowViewController : public platform::ViewController {
public:
    static constexpr double fetchTimeout = 15;

    // Answers whether a picture came (an address that answers no picture adds nothing).
    bool addCover(const std::string& address);
    void addCovers(const std::vector<std::string>& addresses);

    const std::vector<std::shared_ptr<platform::Image>>& covers() const { return _covers; }
    const std::shared_ptr<CFView>& coverFlow() const { return _coverFlow; }

    void loadView() override;

private:
    std::vector<std::shared_ptr<platform::Image>> _covers;
    std::shared_ptr<CFView> _coverFlow;
};
