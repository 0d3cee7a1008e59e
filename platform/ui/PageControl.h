#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace platform {

// A row of dots, one per page, the current one lit. A tap moves the current
// page one on (back to the first after the last) and sends value-changed;
// tapDot chooses a page, as a finger on a dot would.
class PageControl : public Control {
public:
    PageControl() = default;
    explicit PageControl(const Rect& frame) : Control(frame) {}

    int numberOfPages() const { return _numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return _currentPage; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return _hidesForSinglePage; }
    void setHidesForSinglePage(bool hides) { _hidesForSinglePage = hides; }

    void tapped() override;
    // Answers whether the page exists.
    bool tapDot(int page);

    std::string kindName() const override { return "page control"; }
    std::string textTreeLine() const override;

private:
    int _numberOfPages = 0;
    int _currentPage = 0;
    bool _hidesForSinglePage = false;
};

}  // namespace platform
