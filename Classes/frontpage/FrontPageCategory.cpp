/*
 * Converts category dictionaries into FrontPageCategory rows, reading name, feed address and icon
 * address directly and the template only when its key is present.
 */
#include "Classes/frontpage/FrontPageCategory.h"

using platform::Value;

FrontPageCategory FrontPageCategory::fromDictionary(const Value& category) {
    FrontPageCategory row{category["cat_name"].string(), category["cat_url"].string(), category["cat_image"].string(),
                          std::nullopt};
    // has tells a missing template (none) apart from an empty one.
    if (category.has("cat_template")) {
        row.listTemplate = category["cat_template"].string();
    }
    return row;
}

std::vector<FrontPageCategory> FrontPageCategory::listOf(const Value& categories) {
    std::vector<FrontPageCategory> rows;
    // Any value that is not an array gives no rows; otherwise each element becomes one row, in
    // order.
    if (!categories.isArray()) {
        return rows;
    }
    for (const Value& category : categories.arrayRef()) {
        rows.push_back(fromDictionary(category));
    }
    return rows;
}
