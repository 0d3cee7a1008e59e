/*
 * Builds the front-page XML document that the tests publish, and the PNG bytes served for
 * thumbnails and icons. Headlines and categories are written from the fixture's structs, with each
 * link and category feed placed under the blog host's "morvik" path.
 */
#include "ArticleRootViewControllerTest.h"

#include "platform/foundation/Image.h"

namespace article_root_test {

// Items appear in the given order. Every pubDate is twenty minutes before the test clock, which
// gives the "20 minutes ago" subtitles. Field values are pasted into the markup as they are,
// without escaping.
std::string frontPage(std::optional<std::string> header, const std::vector<Headline>& headlines,
                      const std::vector<Category>& categories) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<forside>";
    // With std::nullopt no <items_header> element is written at all, which is different from
    // writing an empty one.
    if (header) {
        document += "<items_header>" + *header + "</items_header>";
    }
    for (const Headline& headline : headlines) {
        document += "<item><item_title>" + headline.title + "</item_title><item_link>http://blogg.vela.test/morvik/" +
                    headline.guid + ".html</item_link><item_description>Om " + headline.title +
                    "</item_description><pubDate>" + publishedAgo(20 * 60) + "</pubDate><guid>" + headline.guid +
                    "</guid><item_category>" + headline.category + "</item_category><item_template>" +
                    headline.itemTemplate + "</item_template>";
        // An empty picture leaves out the enclosure, so that headline has no thumbnail address.
        if (!headline.picture.empty()) {
            document += "<enclosure url=\"" + headline.picture + "\"/>";
        }
        document += "</item>\n";
    }
    for (const Category& category : categories) {
        document += "<category><name>" + category.name + "</name><url>http://blogg.vela.test/morvik/kategori/" +
                    category.name + ".rss</url><icon_url>" + category.icon + "</icon_url><template>" +
                    category.itemTemplate + "</template></category>\n";
    }
    return document + "</forside>\n";
}

std::string pictureBytes() {
    // Only the 4 by 4 size matters to the tests, which check pixelWidth() == 4 on pictures loaded
    // from these bytes.
    Image image(4, 4, std::vector<std::uint8_t>(64, 120));
    Data bytes = image.PNGRepresentation();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace article_root_test
