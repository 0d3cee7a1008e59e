/*
 * Turns the mobile site's XML index into the News tab's category list, with the front page first.
 * The model base class fetches the document; dataReady reads it and tells the delegate, which is
 * held weakly.
 */
#include "Classes/news/ArticleCategoriesModel.h"

#include <string_view>

#include "Classes/shared/VelaDeploymentHosts.h"
#include "format/XMLDocument.h"
#include "platform/foundation/Localization.h"

namespace {

constexpr std::string_view imagesParameter = "?images=e";

std::string withoutImagesParameter(std::string address) {
    for (std::size_t at = address.find(imagesParameter); at != std::string::npos;
         at = address.find(imagesParameter, at)) {
        address.erase(at, imagesParameter.size());
    }
    return address;
}

// Returns the text of the first direct child with that name, or an empty string when there is
// none.
std::string childText(const format::XMLNode& node, std::string_view name) {
    for (const auto& child : node.childElements()) {
        if (child.name() == name) {
            return child.stringValue();
        }
    }
    return {};
}

}  // namespace

// Turns off the base model's cache, so each load goes to the network.
ArticleCategoriesModel::ArticleCategoriesModel() { _useCache = false; }

std::string ArticleCategoriesModel::rootAddress() {
    return "http://" + VelaDeploymentHosts::hostForRole(VelaDeploymentHosts::mobileWeb) + "/";
}

std::vector<ArticleCategory> ArticleCategoriesModel::categoriesOfDocument(const platform::Data& document) {
    std::vector<ArticleCategory> categories;
    auto parsed = format::XMLDocument::parse(
        std::string_view(reinterpret_cast<const char*>(document.data()), document.size()));
    if (!parsed) {
        // A document that does not parse gives no categories.
        return categories;
    }
    for (const auto& node : parsed->nodes("/document_root/categories/category")) {
        // A category missing its "url" or "name" child is still added, with that field empty.
        categories.push_back({withoutImagesParameter(childText(node, "url")), childText(node, "name")});
    }
    return categories;
}

void ArticleCategoriesModel::dataReady() {
    std::vector<ArticleCategory> categories{{rootAddress(), platform::localizedString("HeadLines")}};
    // With no data, the list holds the front page alone.
    if (data()) {
        auto read = categoriesOfDocument(*data());
        categories.insert(categories.end(), read.begin(), read.end());
    }
    _articleCategories = std::move(categories);
    // If the delegate has gone, the list is still replaced but nobody is told.
    if (auto delegate = _delegate.lock()) {
        delegate->articleCategoriesDataReady();
    }
}
