#pragma once

// The screen a page flicker shows clips for: it hears the index of the page
// that is shown (so that what it plays or shows afterwards belongs to it).
class PageFlickerViewControllerDelegate {
public:
    virtual ~PageFlickerViewControllerDelegate() = default;

    virtual void pageChanged(int page) = 0;
};
