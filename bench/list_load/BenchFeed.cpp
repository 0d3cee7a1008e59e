/*
 * Builds the bench's feed text and the names under which it is served and stored. benchFeedPath
 * and benchListTitle are both keyed by the item count, so each size has its own document and its
 * own stored list. For example, 2000 gives "/rss/bench-2000.xml" and "Bench 2000".
 */
#include "BenchFeed.h"

std::string benchFeed(int items) {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rss version=\"2.0\" xmlns:media=\"http://search.yahoo.com/mrss/\">\n<channel>\n"
        "<title>Vela Nyheter \xe2\x80\x93 Innenriks</title>\n<link>http://www.vela.test/</link>\n"
        "<description>Siste nytt fra Vela</description>\n";
    for (int i = 0; i < items; ++i) {
        // Numbers start at 124100, so item 0 is 124100, and each item's title, link, guid and
        // enclosure differ.
        std::string n = std::to_string(124100 + i);
        feed += "  <item>\n    <title>Sak " + n +
                ": Fisk &amp; fangst p\xc3\xa5 Fj\xc3\xa6rvoll &#229;ret rundt</title>\n";
        feed += "    <link>http://www.vela.test/nyheter/innenriks/fisk-og-fangst-" + n + ".html</link>\n";
        // Items 0, 6, 12 and so on get a CDATA description and the rest get escaped markup; 1,000
        // items give 167 CDATA descriptions.
        if (i % 6 == 0) {
            feed += "    <description><![CDATA[<p>Ingress for sak " + n +
                    " med <b>markering</b>.</p>]]></description>\n";
        } else {
            feed += "    <description>Ingress for sak " + n +
                    " med litt mer tekst, &lt;b&gt;markert&lt;/b&gt; og \xc3\xb8 bokstaver.</description>\n";
        }
        feed += "    <pubDate>Tue, 04 Sep 2012 10:00:00 GMT</pubDate>\n    <guid isPermaLink=\"false\">" + n +
                "</guid>\n";
        feed += "    <enclosure url=\"http://static.vela.test/nyheter/bilder/" + n +
                "_122x90.jpg\" type=\"image/jpeg\" length=\"5120\"/>\n";
        // A prefixed element in each item, which the bare SAX reader skips by its prefix.
        feed += "    <media:title>SAK " + n + "</media:title>\n  </item>\n";
    }
    feed += "</channel>\n</rss>\n";
    return feed;
}

std::string benchFeedPath(int items) { return "/rss/bench-" + std::to_string(items) + ".xml"; }

std::string benchListTitle(int items) { return "Bench " + std::to_string(items); }
