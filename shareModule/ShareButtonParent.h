#pragma once

// The screen that holds share buttons (the clip details): each button calls
// the operation its selector names.
class ShareButtonParent {
public:
    virtual ~ShareButtonParent() = default;

    virtual void shareOnFacebook() = 0;
    virtual void shareOnTwitter() = 0;
    virtual void shareOnMail() = 0;
};
