#include "RecordedArticlePage.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

RecordedArticlePage::RecordedArticlePage(ArticlePageArguments arguments) : _arguments(std::move(arguments)) {
    setTitle(_arguments.subject);
    setHidesBottomBarWhenPushed(true);
}

void RecordedArticlePage::viewDidLoad() {
    auto label = std::make_shared<platform::Label>(platform::Rect(10, 10, 300, 40));
    label->setText(_arguments.url);
    view()->addSubview(label);
}
