/*
 * Keeps the page count non-negative and the current page inside it; a tap advances or a chosen dot
 * sets the page, and either one sends value-changed.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace platform {

void PageControl::setNumberOfPages(int pages) {
    // Shrinking re-clamps the page: five pages on page 4, set to 3, leaves page 2.
    _numberOfPages = std::max(0, pages);
    setCurrentPage(_currentPage);
}

void PageControl::setCurrentPage(int page) {
    _currentPage = _numberOfPages == 0 ? 0 : std::clamp(page, 0, _numberOfPages - 1);
}

void PageControl::tapped() {
    if (_numberOfPages == 0) {
        return;
    }
    // Wraps round: on page 2 of 3, a tap goes to page 0.
    tapDot((_currentPage + 1) % _numberOfPages);
}

bool PageControl::tapDot(int page) {
    if (page < 0 || page >= _numberOfPages) {
        return false;
    }
    auto keep = sharedAs<PageControl>();
    _currentPage = page;
    Control::tapped();
    sendActionsForControlEvents(ControlEvents::ValueChanged);
    return true;
}

std::string PageControl::textTreeLine() const {
    if (_numberOfPages == 0 || (_hidesForSinglePage && _numberOfPages == 1)) {
        return "";
    }
    return "page dots " + std::to_string(_currentPage + 1) + "/" + std::to_string(_numberOfPages);
}

}  // namespace platform
