#pragma once

#include <string>

#include "Classes/article/ArticlePageOpening.h"
#include "platform/ui/ViewController.h"

// Stands in for the article page: a screen titled with the story's title
// that shows the address the page would open.
class ArticlePagePlaceholder : public platform::ViewController {
public:
    explicit ArticlePagePlaceholder(ArticlePageArguments arguments);

    const std::string& url() const { return _arguments.url; }
    const ArticlePageArguments& arguments() const { return _arguments; }
    void viewDidLoad() override;

private:
    ArticlePageArguments _arguments;
};
