#!/usr/bin/python3
"""Writes the Blog module's content of the newsroom from the blog's category
feeds (made by make-feeds.py):

    blogg.vela.test/morvik/forside.xml              the Blog front page: a header,
                                                    three headlines, four categories
    m.vela.test/blogg/morvik/<slug>-<guid>.html     every post's page on the mobile
                                                    site, where the application's
                                                    rewritten links lead
    m.vela.test/blogg/morvik/kategori.html          the mobile site's list of the categories'
                                                    posts, linked from every post's page
                                                    with a query ("?navn=<feed>")
    static.vela.test/blogg/morvik/ikoner/<name>.png the categories' icons (25 x 25)

The front page has the habits the application must cope with: a headline
whose template is written over several lines, one with an empty template, one
without a picture layout ("blog-list"), and a category without an icon.

Standard library only; every run writes the same bytes. Run it from anywhere
after make-feeds.py: `scripts/make-blog-content.py`.
"""

import html
import re
import struct
import zlib
from pathlib import Path
from xml.etree import ElementTree

CONTENT = Path(__file__).resolve().parent.parent / "newsroom" / "content"
BLOG = "http://blogg.vela.test/"
MOBILE = "http://m.vela.test/blogg/"
ICONS = "http://static.vela.test/blogg/morvik/ikoner/"
CATEGORY_PAGE = MOBILE + "morvik/kategori.html"

# Feed name, category name, icon colour (none: the category has no icon), cell template of its list.
CATEGORIES = [
    ("politikk", "Politikk", (0, 102, 204), "blogg-list"),
    ("kultur", "Kultur", (204, 51, 102), "blogg"),
    ("sport", "Sport", (0, 153, 51), ""),
    ("naeringsliv", "Næringsliv", None, "blogg-list"),
]

# The headlines: a post of a feed (by its place in the feed) and the headline's template as written.
HEADLINES = [
    ("politikk", 0, "\n        blogg\n      "),
    ("kultur", 1, ""),
    ("sport", 0, "blog-list"),
]

BODY = [
    "Saken har engasjert mange i Morvik de siste ukene, og flere har tatt kontakt med redaksjonen.",
    "Vela Morvik følger saken videre og kommer tilbake med mer.",
]


class Post:
    def __init__(self, feed, category, item):
        self.feed = feed
        self.category = category
        self.title = " ".join((item.findtext("title") or "").split())
        self.link = (item.findtext("link") or "").strip()
        self.lead = " ".join(re.sub(r"<[^>]+>", " ", item.findtext("description") or "").split())
        self.date = (item.findtext("pubDate") or "").strip()
        self.guid = (item.findtext("guid") or "").strip()
        self.pictures = [enclosure.get("url") for enclosure in item.findall("enclosure") if enclosure.get("url")]


def read_posts():
    posts = {}
    for feed, category, _, _ in CATEGORIES:
        path = CONTENT / "blogg.vela.test" / "morvik" / "kategori" / (feed + ".rss")
        channel = ElementTree.parse(path).getroot().find("channel")
        posts[feed] = [Post(feed, category, item) for item in channel.findall("item")]
    return posts


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    path.write_bytes(data)


def page(post):
    picture = '<img src="{}" alt="">\n'.format(html.escape(post.pictures[0])) if post.pictures else ""
    return (
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=320\">\n"
        "<title>{title}</title>\n"
        "<link rel=\"stylesheet\" href=\"http://static.vela.test/css/site.css\">\n"
        "</head>\n<body class=\"blogg\">\n"
        "<h1>{title}</h1>\n"
        "<p class=\"byline\">Vela Morvik blogg, {category}</p>\n"
        "<p class=\"lead\">{lead}</p>\n"
        "{picture}"
        "<p>{body}</p>\n"
        "<p class=\"mer\"><a href=\"{more}\">Flere saker om {category}</a></p>\n"
        "</body>\n</html>\n"
    ).format(title=html.escape(post.title), category=html.escape(post.category), lead=html.escape(post.lead),
             picture=picture, body=html.escape(" ".join(BODY)),
             more=html.escape(CATEGORY_PAGE + "?navn=" + post.feed))


def category_page(posts):
    sections = []
    for feed, category, _, _ in CATEGORIES:
        links = "".join('<li><a href="{}">{}</a></li>\n'.format(html.escape(MOBILE + post.link[len(BLOG):]),
                                                                 html.escape(post.title))
                        for post in posts[feed])
        sections.append('<h2 id="{}">{}</h2>\n<ul>\n{}</ul>\n'.format(feed, html.escape(category), links))
    return (
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=320\">\n"
        "<title>Kategorier i Vela Morvik blogg</title>\n"
        "<link rel=\"stylesheet\" href=\"http://static.vela.test/css/site.css\">\n"
        "</head>\n<body class=\"blogg\">\n"
        "<h1>Kategorier i Vela Morvik blogg</h1>\n"
        + "".join(sections)
        + "</body>\n</html>\n"
    )


def mobile_pages(posts):
    count = 0
    for feed_posts in posts.values():
        for post in feed_posts:
            assert post.link.startswith(BLOG), post.link
            write(CONTENT / "m.vela.test" / "blogg" / post.link[len(BLOG):], page(post))
            count += 1
    write(CONTENT / "m.vela.test" / "blogg" / "morvik" / "kategori.html", category_page(posts))
    print("wrote {} pages and the category page below newsroom/content/m.vela.test/blogg/".format(count))


def text_element(name, text, indent="    "):
    return "{}<{}>{}</{}>".format(indent, name, html.escape(text, quote=False), name)


def front_page(posts):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<forside>", "  <items_header>Siste fra bloggen</items_header>"]
    for feed, index, template in HEADLINES:
        post = posts[feed][index]
        lines.append("  <item>")
        lines.append(text_element("item_title", post.title))
        lines.append(text_element("item_link", post.link))
        lines.append(text_element("item_description", post.lead))
        lines.append(text_element("pubDate", post.date))
        lines.append(text_element("guid", post.guid))
        lines.append(text_element("item_category", post.category))
        lines.append(text_element("item_template", template))
        for picture in post.pictures[:1]:
            lines.append('    <enclosure url="{}" type="image/jpeg"/>'.format(html.escape(picture)))
        lines.append("  </item>")
    for feed, name, colour, template in CATEGORIES:
        lines.append("  <category>")
        lines.append(text_element("name", name))
        lines.append(text_element("url", "{}morvik/kategori/{}.rss".format(BLOG, feed)))
        lines.append(text_element("icon_url", "{}{}.png".format(ICONS, feed) if colour else ""))
        lines.append(text_element("template", template))
        lines.append("  </category>")
    lines += ["</forside>", ""]
    write(CONTENT / "blogg.vela.test" / "morvik" / "forside.xml", "\n".join(lines))
    print("wrote newsroom/content/blogg.vela.test/morvik/forside.xml")


def png(width, height, pixel):
    """An RGBA picture as PNG bytes; `pixel(x, y)` gives each pixel."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def icon(colour):
    """A disc in the category's colour with a white ring."""
    size = 25
    centre = (size - 1) / 2

    def pixel(x, y):
        distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
        if distance > 12:
            return (0, 0, 0, 0)
        if 7 <= distance <= 8.5:
            return (255, 255, 255, 255)
        return colour + (255,)

    return png(size, size, pixel)


def icons():
    for feed, _, colour, _ in CATEGORIES:
        if colour:
            write(CONTENT / "static.vela.test" / "blogg" / "morvik" / "ikoner" / (feed + ".png"), icon(colour))
    print("wrote the category icons below newsroom/content/static.vela.test/blogg/morvik/ikoner/")


def main():
    posts = read_posts()
    mobile_pages(posts)
    front_page(posts)
    icons()


if __name__ == "__main__":
    main()
