#!/usr/bin/env python3
"""Writes the News tab's content of the newsroom from the news site's category
feeds (made by make-feeds.py), and the weather pages and symbols:

    m.vela.test/nyheter/index.html                  the mobile site's news front page
                                                    ("/nyheter?wf=iphoneApp"): twelve
                                                    articles and the page-script bridge
    m.vela.test/nyheter/<slug>-<guid>.html          every news article's page (title,
                                                    picture, lead in p.lead, body)
    static.vela.test/js/artikler.js                 the bridge's functions (ES5)
    m.vela.test/nyheter/arkiv.html                  a plain page of the site
    m.vela.test/sport/index.html                    the sport section's page
    publish.vela.test/dyn-Vela/do/iphone.xml        the category document (served at
                                                    "/dyn-Vela/do/iphone?item=n&type=a")
    weather.vela.test/mobil/...                     the mobile weather pages
    wap.vela.test/vaer/index.html                   the weather page the header opens
    resources/weather<symbol>.png                   the weather symbols of the header

The front page's script is ES5 (the application runs it in Duktape). Its
article links open through the script (a navigation the page starts itself),
as the site's own pages do; the archive link is a plain link.

Standard library only; every run writes the same bytes. Run it after
make-feeds.py: `scripts/make-news-content.py`.
"""

import html
import json
import re
import struct
import zlib
from pathlib import Path
from xml.etree import ElementTree

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "newsroom" / "content"
RESOURCES = ROOT / "resources"
MAIN = "http://www.vela.test/nyheter/"
MOBILE = "http://m.vela.test/nyheter/"

FEEDS = [("innenriks", "Innenriks"), ("utenriks", "Utenriks"), ("sport", "Sport"), ("kultur", "Kultur"),
         ("okonomi", "Økonomi")]
FRONT_PAGE_FEEDS = ["innenriks", "utenriks", "sport", "kultur"]
FRONT_PAGE_PER_FEED = 3

# The category document: name and address as the publishing system writes them.
CATEGORIES = [
    ("Innenriks", "http://www.vela.test/rss/innenriks.rss?images=e"),
    ("Utenriks", "http://www.vela.test/rss/utenriks.rss?images=e"),
    ("Sport", "http://m.vela.test/sport?wf=iphoneApp"),
    ("Kultur", "http://www.vela.test/rss/kultur.rss?images=e"),
    ("Økonomi", "http://www.vela.test/rss/okonomi.rss?images=e"),
]

BODY = [
    "Vela Nyheter følger saken og oppdaterer denne artikkelen når det kommer mer.",
    "Har du tips eller bilder fra stedet, send dem gjerne til redaksjonen.",
]

# Weather places: file name, name, what the page says.
PLACES = [("oslo", "Oslo", "Sol og 11 grader"), ("bergen", "Bergen", "Regn og 10 grader"),
          ("tromso", "Tromsø", "Skyet og 7 grader")]
# Weather symbols: number and colour (sun, sun and cloud, cloud, rain, snow, storm).
SYMBOLS = [(1, (255, 204, 0)), (2, (255, 230, 120)), (3, (170, 170, 170)), (4, (60, 110, 200)),
           (5, (235, 240, 255)), (6, (90, 70, 110))]


class Article:
    def __init__(self, feed, category, item):
        self.feed = feed
        self.category = category
        self.title = " ".join((item.findtext("title") or "").split())
        self.link = (item.findtext("link") or "").strip()
        self.lead = " ".join(html.unescape(re.sub(r"<[^>]+>", " ", item.findtext("description") or "")).split())
        self.guid = (item.findtext("guid") or "").strip()
        self.pictures = [enclosure.get("url") for enclosure in item.findall("enclosure") if enclosure.get("url")]
        assert self.link.startswith(MAIN), self.link
        self.file = self.link[len(MAIN):].split("/")[-1]
        self.mobile = MOBILE + self.file


def read_articles():
    articles = {}
    for feed, category in FEEDS:
        channel = ElementTree.parse(CONTENT / "www.vela.test" / "rss" / (feed + ".rss")).getroot().find("channel")
        articles[feed] = [Article(feed, category, item) for item in channel.findall("item")]
    return articles


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    path.write_bytes(data)


def head(title, extra=""):
    return ("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=320\">\n<title>{}</title>\n"
            "<link rel=\"stylesheet\" href=\"http://static.vela.test/css/site.css\">\n{}</head>\n").format(title, extra)


def article_page(article):
    picture = '<img src="{}" alt="">\n'.format(html.escape(article.pictures[0])) if article.pictures else \
        '<img src="http://static.vela.test/images/logo.png" alt="">\n'
    return (head(html.escape(article.title) + "&nbsp;| Vela Nyheter") +
            "<body class=\"artikkel\">\n<p class=\"seksjon\">{category}</p>\n<h1>{title}</h1>\n{picture}"
            "<p class=\"lead\">{lead}</p>\n<p>{body}</p>\n"
            "<p><a href=\"/nyheter?wf=iphoneApp\">Til forsiden</a></p>\n</body>\n</html>\n").format(
        category=html.escape(article.category), title=html.escape(article.title), picture=picture,
        lead=html.escape(article.lead), body=html.escape(" ".join(BODY)))


# The front page's script: the list of its articles and the bridge the
# application calls to step through them, and the article links opened
# through the script.
BRIDGE = """// The bridge of the news site's article lists, written in ES5 (the
// application runs it in Duktape): a page defines `articles` (id, url, title,
// image of each article it lists, in order) and loads this script; the
// application asks it which article comes before or after another. Links of
// class "apne" open through the script, as a navigation the page starts.
function indexOfArticle(id) {
    for (var i = 0; i < articles.length; i++) {
        if (articles[i].id === String(id)) { return i; }
    }
    return -1;
}
function field(id, name) { var i = indexOfArticle(id); return i >= 0 ? articles[i][name] : ''; }
function getCount() { return articles.length; }
function getPosition(id) { var i = indexOfArticle(id); return i >= 0 ? i + 1 : ''; }
function getPrev(id) { var i = indexOfArticle(id); return i > 0 ? articles[i - 1].id : ''; }
function getNext(id) {
    var i = indexOfArticle(id);
    return i >= 0 && i + 1 < articles.length ? articles[i + 1].id : '';
}
function getURL(id) { return field(id, 'url'); }
function getTitle(id) { return field(id, 'title'); }
function getImage(id) { return field(id, 'image'); }
function openInApplication(event) {
    event.preventDefault();
    window.location.href = this.href;
}
document.addEventListener('DOMContentLoaded', function () {
    var links = document.getElementsByClassName('apne');
    for (var i = 0; i < links.length; i++) { links[i].addEventListener('click', openInApplication); }
});
"""


BRIDGE_SCRIPT = '<script src="http://static.vela.test/js/artikler.js"></script>\n'


def front_page(articles):
    chosen = [article for feed in FRONT_PAGE_FEEDS for article in articles[feed][:FRONT_PAGE_PER_FEED]]
    listed = [{"id": a.guid, "url": a.mobile, "title": a.title,
               "image": a.pictures[0] if a.pictures else ""} for a in chosen]
    script = "var articles = {};\n".format(json.dumps(listed, ensure_ascii=False, indent=4))
    lines = [head("Vela Nyheter", "<script>\n" + script + "</script>\n" + BRIDGE_SCRIPT), "<body class=\"forside\">",
             "<h1>Siste nytt</h1>", "<ul class=\"saker\">"]
    for article in chosen:
        lines.append('<li><a class="apne" href="/nyheter/{}">{}</a></li>'.format(
            html.escape(article.file), html.escape(article.title)))
    lines += ["</ul>", "<ul class=\"mer\">",
              '<li><a href="/nyheter/arkiv.html">Arkiv</a></li>',
              '<li><a href="/sport">Sport</a></li>',
              '<li><a class="apne" href="http://blogg.vela.test/morvik/">Bloggen</a></li>',
              '<li><a class="apne" href="http://politikk.vela.test/valg/">Valg</a></li>',
              '<li><a href="http://www.fotball.stats.test/">Fotballstatistikk</a></li>',
              "</ul>", "</body>", "</html>", ""]
    write(CONTENT / "m.vela.test" / "nyheter" / "index.html", "\n".join(lines))


def article_list_page(title, articles):
    lines = [head(html.escape(title)), "<body>", "<h1>{}</h1>".format(html.escape(title)), "<ul>"]
    for article in articles:
        lines.append('<li><a class="apne" href="{}">{}</a></li>'.format(html.escape(article.mobile),
                                                                        html.escape(article.title)))
    lines += ["</ul>", "<p><a href=\"/nyheter?wf=iphoneApp\">Til forsiden</a></p>", "</body>", "</html>", ""]
    return "\n".join(lines)


def mobile_pages(articles):
    count = 0
    for feed_articles in articles.values():
        for article in feed_articles:
            write(CONTENT / "m.vela.test" / "nyheter" / article.file, article_page(article))
            count += 1
    write(CONTENT / "m.vela.test" / "nyheter" / "arkiv.html",
          article_list_page("Arkiv", [a for feed in articles.values() for a in feed[3:6]]))
    write(CONTENT / "m.vela.test" / "sport" / "index.html", article_list_page("Sport", articles["sport"][:10]))
    print("wrote {} article pages below newsroom/content/m.vela.test/nyheter/".format(count))


def category_document():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<document_root>", "  <categories>"]
    for name, url in CATEGORIES:
        lines += ["    <category>", "      <name>{}</name>".format(html.escape(name, quote=False)),
                  "      <url>{}</url>".format(html.escape(url, quote=False)), "    </category>"]
    lines += ["  </categories>", "</document_root>", ""]
    write(CONTENT / "publish.vela.test" / "dyn-Vela" / "do" / "iphone.xml", "\n".join(lines))


def weather_page(title, text, links):
    lines = [head(html.escape(title)), "<body class=\"vaer\">", "<h1>{}</h1>".format(html.escape(title)),
             "<p class=\"varsel\">{}</p>".format(html.escape(text)), "<ul>"]
    for address, name in links:
        lines.append('<li><a href="{}">{}</a></li>'.format(html.escape(address), html.escape(name)))
    lines += ["</ul>", "</body>", "</html>", ""]
    return "\n".join(lines)


def weather_pages():
    places = [("/mobil/{}.html".format(file), name) for file, name, _ in PLACES]
    write(CONTENT / "weather.vela.test" / "mobil" / "index.html",
          weather_page("Været", "Varsel for hele landet", places))
    for file, name, text in PLACES:
        others = [link for link in places if link[1] != name] + [("/mobil/?wf=iphoneApp", "Hele landet")]
        write(CONTENT / "weather.vela.test" / "mobil" / (file + ".html"), weather_page(name, text, others))
    write(CONTENT / "wap.vela.test" / "vaer" / "index.html",
          weather_page("Været der du er", "Varselet for din posisjon",
                       [("http://weather.vela.test" + address, name) for address, name in places]))


def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def symbol(colour):
    size = 25
    centre = (size - 1) / 2

    def pixel(x, y):
        distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
        return colour + (255,) if distance <= 10 else (0, 0, 0, 0)

    return png(size, size, pixel)


def weather_symbols():
    for number, colour in SYMBOLS:
        write(RESOURCES / "weather{}.png".format(number), symbol(colour))


def main():
    articles = read_articles()
    mobile_pages(articles)
    front_page(articles)
    category_document()
    weather_pages()
    weather_symbols()
    write(CONTENT / "static.vela.test" / "js" / "artikler.js", BRIDGE)
    print("wrote the front page, the category document, the weather pages and symbols")


if __name__ == "__main__":
    main()
