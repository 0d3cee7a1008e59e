#pragma once

#include <memory>
#include <string>

#include "Classes/shell/ScreenCallRecord.h"
#include "platform/foundation/Value.h"
#include "screens/VelaBaseViewController.h"

namespace platform {
class Object;
}

// The News tab's root: the browser over the mobile web site. So far it keeps
// its settings and records the navigation asked of it from outside (start
// page, an article, an address), showing the latest request.
class WebArticleRootViewController : public VelaBaseViewController {
public:
    explicit WebArticleRootViewController(const platform::Value& moduleDefines);

    const platform::Value& moduleDefines() const { return _moduleDefines; }
    const std::string& rootURL() const { return _rootURL; }
    void setRootURL(const std::string& rootURL) { _rootURL = rootURL; }
    std::weak_ptr<platform::Object> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { _delegate = std::move(delegate); }

    void goToStartPage();
    void goToURL(const std::string& url);
    void goToArticleId(const std::string& articleId);

    const ScreenCallRecord& calls() const { return _calls; }

    void viewDidLoad() override;

private:
    platform::Value _moduleDefines;
    std::string _rootURL;
    std::weak_ptr<platform::Object> _delegate;
    ScreenCallRecord _calls;
};
