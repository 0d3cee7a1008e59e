/*
 * A placeholder article screen: titled with the subject, it hides the bottom bar when pushed and
 * shows its address in one label once loaded.
 */
#include "Classes/article/ArticlePagePlaceholder.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

ArticlePagePlaceholder::ArticlePagePlaceholder(std::string url, const std::string& subject) : _url(std::move(url)) {
    setTitle(subject);
    setHidesBottomBarWhenPushed(true);
}

void ArticlePagePlaceholder::viewDidLoad() {
    auto label = std::make_shared<platform::Label>(platform::Rect(10, 10, 300, 40));
    label->setText(_url);
    view()->addSubview(label);
}
