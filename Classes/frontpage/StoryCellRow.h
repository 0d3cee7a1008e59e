#pragma once

#include <string>

struct Article;
struct Video;

// What the cell of an article or a clip shows, prepared from its record: the
// title, the small grey line above it and the address of its picture.
struct StoryCellRow {
    std::string title;
    std::string subtitle;
    std::string pictureAddress;  // empty: the row has no picture to fetch

    // An article's row under `cellTemplate`: its age, after its category for
    // the blog templates (those starting with "blogg").
    static StoryCellRow forArticle(const Article& article, const std::string& cellTemplate, const std::string& age);
    // A clip's row: its age.
    static StoryCellRow forVideo(const Video& video, const std::string& age);
};
