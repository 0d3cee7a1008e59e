#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "shareModule/ShareButtonParent.h"

namespace platform {
class Label;
}

// A share button of the clip details: a background picture and a caption
// (bold 12-point black, at (30, 0), 120 × 30) on a clear button. A tap calls
// the parent's shareOnFacebook, shareOnTwitter or shareOnMail for the
// selector names "ShareOnFacebook", "ShareOnTwitter" and "ShareOnMail"; any
// other name does nothing. The parent is not owned.
class ShareButton : public platform::Button {
public:
    ShareButton(const platform::Rect& frame, const std::string& text, const std::string& imageName,
                std::string selector, std::weak_ptr<ShareButtonParent> parent);

    const std::string& selector() const { return _selector; }
    const std::shared_ptr<platform::Label>& caption() const { return _caption; }

    void tapped() override;

private:
    std::string _selector;
    std::weak_ptr<ShareButtonParent> _parent;
    std::shared_ptr<platform::Label> _caption;
};
