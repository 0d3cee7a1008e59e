#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Label;
}

// The head of the push product list: the introduction, and below it what the
// screen cannot tell yet (the notifications could not be loaded, the choices
// wait for notifications to be allowed …). It grows to hold the second text
// and shrinks when there is none.
class VelaPushTableHeader : public platform::View {
public:
    static constexpr double width = 320;
    static constexpr double introductionHeight = 75;
    static constexpr double statusHeight = 60;

    VelaPushTableHeader();

    // Empty for none.
    void setStatus(const std::string& status);
    std::string status() const;
    const std::shared_ptr<platform::Label>& statusLabel() const { return _statusLabel; }

private:
    std::shared_ptr<platform::Label> _introductionLabel;
    std::shared_ptr<platform::Label> _statusLabel;
};
