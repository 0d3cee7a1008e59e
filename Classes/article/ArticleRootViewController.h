#pragma once

#include "platform/foundation/Value.h"
#include "Classes/shell/VelaBaseTableViewController.h"

// The Blog tab's root: the front page of headlines and categories. So far it
// keeps its tab dictionary and shows the module's title over an empty table.
class ArticleRootViewController : public VelaBaseTableViewController {
public:
    explicit ArticleRootViewController(const platform::Value& articleDefines);

    const platform::Value& articleDefines() const { return _articleDefines; }

private:
    platform::Value _articleDefines;
};
