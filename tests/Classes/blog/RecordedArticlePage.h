#pragma once

#include <string>

#include "Classes/blog/ArticlePageOpening.h"
#include "platform/ui/ViewController.h"

// Stands in for the article page in the list and front-page tests: a screen
// titled with the story's title that keeps what it was opened with.
class RecordedArticlePage : public platform::ViewController {
public:
    explicit RecordedArticlePage(ArticlePageArguments arguments);

    const std::string& url() const { return _arguments.url; }
    const ArticlePageArguments& arguments() const { return _arguments; }
    void viewDidLoad() override;

private:
    ArticlePageArguments _arguments;
};
