#pragma once

#include <string>

// Hears a tap on the weather reading of the navigation bar's header.
class HeaderViewDelegate {
public:
    virtual ~HeaderViewDelegate() = default;
    virtual void weatherClickedFromHeaderViewWithURLString(const std::string& urlString) = 0;
};
