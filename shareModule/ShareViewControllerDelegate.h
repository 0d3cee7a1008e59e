#pragma once

// The screen that owns a sharing toolbar with page navigation: its previous
// and next buttons move through the screen's web history.
class ShareViewControllerDelegate {
public:
    virtual ~ShareViewControllerDelegate() = default;

    virtual void goBack() = 0;
    virtual void goForward() = 0;
};
