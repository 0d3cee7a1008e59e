#pragma once

// A sharing screen that tweets through the platform's own tweet composer
// (systems from 5.0 on): the sharer leaves the Twitter share to it.
class TwitterIOS5Delegate {
public:
    virtual ~TwitterIOS5Delegate() = default;

    virtual void twitterIOS5() = 0;
};
