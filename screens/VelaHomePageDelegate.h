#pragma once

// What the home button asks of the application's delegate: to show the News
// tab's start page, refreshed.
class VelaHomePageDelegate {
public:
    virtual ~VelaHomePageDelegate() = default;

    virtual void showAndRefreshHomePage() = 0;
};
