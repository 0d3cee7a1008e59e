#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {
class Image;
class OperationQueue;
}  // namespace platform

class CFView;

// Hosts a cover flow of pictures fetched from their addresses, starting on
// the first cover. The pictures are fetched one after another on the
// screen's queue and join the flow in the order they were added, as they
// arrive; an address that answers no picture adds nothing.
class CovertFlowViewController : public platform::ViewController {
public:
    static constexpr double fetchTimeout = 15;

    CovertFlowViewController();
    ~CovertFlowViewController() override;

    void addCover(const std::string& address);
    void addCovers(const std::vector<std::string>& addresses);

    const std::vector<std::shared_ptr<platform::Image>>& covers() const { return _covers; }
    const std::shared_ptr<CFView>& coverFlow() const { return _coverFlow; }

    void loadView() override;

private:
    void coverDidArrive(std::shared_ptr<platform::Image> picture);
    void showCovers();

    std::unique_ptr<platform::OperationQueue> _queue;
    std::vector<std::shared_ptr<platform::Image>> _covers;
    std::shared_ptr<CFView> _coverFlow;
};
