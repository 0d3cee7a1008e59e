#pragma once

// Whoever can bring the reader back to the News start page, freshly loaded:
// the application delegate. The home button in the navigation bars finds it
// through the application's delegate.
class VelaHomePageDelegate {
public:
    virtual ~VelaHomePageDelegate() = default;

    virtual void showAndRefreshHomePage() = 0;
};
