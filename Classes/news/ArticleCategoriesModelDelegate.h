#pragma once

// Hears that the category list has been read again.
class ArticleCategoriesModelDelegate {
public:
    virtual ~ArticleCategoriesModelDelegate() = default;
    virtual void articleCategoriesDataReady() = 0;
};
