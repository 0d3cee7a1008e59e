#include "Classes/video/CovertFlowViewController.h"

#include "Classes/video/CFView.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/URLConnection.h"

using namespace platform;

bool CovertFlowViewController::addCover(const std::string& address) {
    auto result = URLConnection::sendSynchronousRequest(URLRequest(address, fetchTimeout));
    auto picture = result.succeeded() ? Image::imageWithData(result.data) : nullptr;
    if (!picture) {
        return false;
    }
    _covers.push_back(picture);
    return true;
}

void CovertFlowViewController::addCovers(const std::vector<std::string>& addresses) {
    for (const auto& address : addresses) {
        addCover(address);
    }
}

void CovertFlowViewController::loadView() {
    double width = CFView::coverWidth * static_cast<double>(_covers.size()) + 460;
    _coverFlow = CFView::withFrame(Rect(0, 0, width, 320), _covers);
    _coverFlow->setSelectedCover(0);
    setView(_coverFlow);
}
