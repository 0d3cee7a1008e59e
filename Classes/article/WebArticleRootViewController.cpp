/*
 * Records each navigation request as a line in the screen's call record, and shows that record in
 * the view once the view loads.
 */
#include "Classes/article/WebArticleRootViewController.h"

#include "platform/foundation/Localization.h"

WebArticleRootViewController::WebArticleRootViewController(const platform::Value& moduleDefines)
    : _moduleDefines(moduleDefines) {
    setTitle(platform::localizedString("News"));
}

// Uses the root address as it is when called; before setRootURL it is empty.
void WebArticleRootViewController::goToStartPage() { _calls.record("goToStartPage " + _rootURL); }

void WebArticleRootViewController::goToURL(const std::string& url) { _calls.record("goToURL " + url); }

void WebArticleRootViewController::goToArticleId(const std::string& articleId) {
    _calls.record("goToArticleId " + articleId);
}

void WebArticleRootViewController::viewDidLoad() { _calls.showIn(view()); }
