/*
 * Fetches cover pictures from their addresses and rebuilds the cover flow each time one arrives.
 * addCover hands each fetch to an operation queue together with a completion bound weakly to the
 * controller. coverDidArrive appends each picture that arrives to _covers. showCovers then
 * replaces the view with a new CFView over all covers so far, keeping the selected cover.
 */
#include "Classes/video/CovertFlowViewController.h"

#include "Classes/video/CFView.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/WeakBind.h"

using namespace platform;

CovertFlowViewController::CovertFlowViewController() = default;
CovertFlowViewController::~CovertFlowViewController() = default;

void CovertFlowViewController::addCover(const std::string& address) {
    if (!_queue) {
        // The queue is made on first use, so a controller that never adds a cover holds none.
        _queue = std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop);
    }
    _queue->addOperation(
        [address] {
            // Runs on the queue and waits up to fetchTimeout (15) for the reply; a failed request
            // yields null.
            auto result = URLConnection::sendSynchronousRequest(URLRequest(address, fetchTimeout));
            return result.succeeded() ? Image::imageWithData(result.data) : nullptr;
        },
        bindWeak(sharedAs<CovertFlowViewController>(), &CovertFlowViewController::coverDidArrive));
}

void CovertFlowViewController::addCovers(const std::vector<std::string>& addresses) {
    for (const auto& address : addresses) {
        addCover(address);
    }
}

void CovertFlowViewController::coverDidArrive(std::shared_ptr<Image> picture) {
    if (!picture) {
        return;
    }
    _covers.push_back(picture);
    // Before the view loads, pictures only collect; loadView shows them all at once.
    if (isViewLoaded()) {
        showCovers();
    }
}

void CovertFlowViewController::loadView() { showCovers(); }

void CovertFlowViewController::showCovers() {
    // The selection is read from the old flow before it is replaced, and is 0 on the first build.
    int selected = _coverFlow ? _coverFlow->getSelectedCover() : 0;
    // Example: 3 covers give 160 × 3 + 460 = 940 points.
    double width = CFView::coverWidth * static_cast<double>(_covers.size()) + 460;
    _coverFlow = CFView::withFrame(Rect(0, 0, width, 320), _covers);
    _coverFlow->setSelectedCover(selected);
    setView(_coverFlow);
}
