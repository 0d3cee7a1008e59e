#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/news/ArticleCategoriesModelDelegate.h"
#include "Classes/news/ArticleCategory.h"
#include "helpers/GXModel.h"

// The News tab's category list: always fetched from the network (never from
// the cache), read from "/document_root/categories/category" elements (their
// "name" and "url"), with the front page ("HeadLines", the mobile site's root)
// always first. Each load rebuilds the list and tells the delegate; a
// document that cannot be read gives the front page alone, and a failed fetch
// keeps the list as it was and tells nobody.
class ArticleCategoriesModel : public GXModel {
public:
    ArticleCategoriesModel();

    void dataReady() override;
    const std::vector<ArticleCategory>& getCategories() const { return _articleCategories; }

    std::shared_ptr<ArticleCategoriesModelDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ArticleCategoriesModelDelegate> delegate) { _delegate = std::move(delegate); }

    // The front page's entry: the mobile web site's root address.
    static std::string rootAddress();
    // The categories of a document, after the front page's entry.
    static std::vector<ArticleCategory> categoriesOfDocument(const platform::Data& document);

private:
    std::vector<ArticleCategory> _articleCategories;
    std::weak_ptr<ArticleCategoriesModelDelegate> _delegate;
};
