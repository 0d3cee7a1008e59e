#pragma once

// The screen that owns a sharing toolbar with previous and next: the toolbar's
// buttons page through what it shows (web history, articles).
class ShareToolbarDelegate {
public:
    virtual ~ShareToolbarDelegate() = default;

    virtual void goBack() = 0;
    virtual void goForward() = 0;
};
