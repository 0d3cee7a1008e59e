#pragma once

#include <string>

#include "platform/ui/ViewController.h"

// Stands in for the article page: a screen titled with the story's title
// that shows the address the page would open.
class ArticlePagePlaceholder : public platform::ViewController {
public:
    ArticlePagePlaceholder(std::string url, const std::string& subject);

    const std::string& url() const { return _url; }
    void viewDidLoad() override;

private:
    std::string _url;
};
