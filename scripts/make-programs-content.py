#!/usr/bin/env python3
"""Writes what the Programs tab reads:

    api.vela.test/ondemand/morvik/root.xml          the tab's root document: the items
                                                    header, the latest broadcasts and the
                                                    programme categories with their icons
    api.vela.test/ondemand/morvik/<programme>.rss   one feed a programme category: its
                                                    broadcasts, newest first
    static.vela.test/ondemand/morvik/ikoner/*.png   the categories' wide icons (48 by 27)
    static.vela.test/ondemand/morvik/<id>_122x90.jpg, <id>_246x138.jpg, <id>_568x320.jpg
                                                    (the documents name <id>.jpg: the
                                                    application puts in the size)
                                                    each broadcast's picture in the list's,
                                                    the flicker's and the full-screen size

Seven categories of five broadcasts each (programme ids 200001-200035); the
latest broadcasts are the newest of them, eight in all. "Debatt" has an icon
address that answers 404, "Nattsending" none at all. A broadcast's pictures
are those of a news clip (100001-100096), byte for byte. The streams of the
programmes come from make-streams.py (keep its PROGRAMMES in step).

Every run writes the same bytes. Run it from anywhere: `scripts/make-programs-content.py`.
"""

from datetime import datetime, timedelta
from pathlib import Path
from xml.sax.saxutils import escape, quoteattr

from content_files import png, write

CONTENT = Path(__file__).resolve().parent.parent / "newsroom" / "content"
FEEDS = CONTENT / "api.vela.test" / "ondemand" / "morvik"
PICTURES = CONTENT / "static.vela.test" / "ondemand" / "morvik"
CLIP_PICTURES = CONTENT / "static.vela.test" / "video" / "morvik"
FEED_URL = "http://api.vela.test/ondemand/morvik/{}.rss"
PICTURE_URL = "http://static.vela.test/ondemand/morvik/{}.jpg"  # the application adds the size
ICON_URL = "http://static.vela.test/ondemand/morvik/ikoner/{}.png"
SIZES = ["_122x90", "_246x138", "_568x320"]

FIRST_PROGRAMME = 200001
EPISODES = 5
LATEST = 8
WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
MONTH_NAMES = ["januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober",
               "november", "desember"]
NEWEST = datetime(2012, 9, 4, 12, 0)  # the newsroom's day

# name, feed, icon (None: no icon address; "missing": an address that answers 404),
# colour, what an episode is about
CATEGORIES = [
    ("Morvik i dag", "morvik-i-dag", "morvik-i-dag", (200, 30, 40), "Dagens nyheter fra Morvik og omegn"),
    ("Distriktsnytt", "distriktsnytt", "distriktsnytt", (20, 100, 180), "Nytt fra hele distriktet"),
    ("Sportsrevyen", "sportsrevyen", "sportsrevyen", (30, 140, 60), "Helgens kamper og resultater"),
    ("Kulturkveld", "kulturkveld", "kulturkveld", (120, 60, 170), "Konserter, teater og utstillinger"),
    ("Fjord og fjell", "fjord-og-fjell", "fjord-og-fjell", (90, 130, 140), "Dokumentar om livet langs kysten"),
    ("Debatt", "debatt", "missing", (0, 0, 0), "Ukens debatt i studio"),
    ("Nattsending", "nattsending", None, (0, 0, 0), "Reprise av kveldens sendinger"),
]
PLACES = ["Morvik", "Strandvik", "Øyfjord", "Ålstad", "Bærheim", "Kvalsund"]


def broadcasts():
    """Every broadcast as (category index, programme id, title, summary, date, age in hours), newest first per category."""
    result = []
    for number, (name, _, _, _, about) in enumerate(CATEGORIES):
        for episode in range(EPISODES):
            programme = FIRST_PROGRAMME + number * EPISODES + episode
            hours = 2 + number * 3 + episode * 24  # one episode a day, the categories at different hours
            sent = NEWEST - timedelta(hours=hours, minutes=-(number * 7))
            date = "{}, {:02d} {} {} {:02d}:{:02d}:00 GMT".format(WEEKDAYS[sent.weekday()], sent.day, MONTHS[sent.month - 1],
                                                                 sent.year, sent.hour, sent.minute)
            place = PLACES[(number + episode) % len(PLACES)]
            title = "{} {}. {}".format(name, sent.day, MONTH_NAMES[sent.month - 1])
            summary = "{}. Denne gangen fra {}.".format(about, place)
            result.append((number, programme, title, summary, date, hours))
    return result


def link(programme):
    return "http://webtv.vela.test/morvik/program/{}".format(programme)


def root_document(all_broadcasts):
    latest = sorted(all_broadcasts, key=lambda b: (b[5], b[1]))[:LATEST]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<ondemand>", "  <items_header>Siste sendinger</items_header>"]
    for number, programme, title, summary, date, _ in latest:
        lines += ["  <item>",
                  "    <item_title>{}</item_title>".format(escape(title)),
                  "    <item_link>{}</item_link>".format(link(programme)),
                  "    <pubDate>{}</pubDate>".format(date),
                  "    <item_description>{}</item_description>".format(escape(summary)),
                  "    <guid>{}</guid>".format(programme),
                  "    <item_category>{}</item_category>".format(escape(CATEGORIES[number][0])),
                  "    <enclosure url={} type=\"image/jpeg\"/>".format(quoteattr(PICTURE_URL.format(programme))),
                  "  </item>"]
    for name, feed, icon, _, _ in CATEGORIES:
        address = "" if icon is None else ICON_URL.format(icon)
        lines += ["  <category>",
                  "    <name>{}</name>".format(escape(name)),
                  "    <url>{}</url>".format(FEED_URL.format(feed)),
                  "    <icon_url>{}</icon_url>".format(address),
                  "  </category>"]
    return "\n".join(lines + ["</ondemand>"]) + "\n"


def category_feed(number, all_broadcasts):
    name = CATEGORIES[number][0]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<rss version="2.0">',
             "<channel>",
             "  <title>Vela Morvik program – {}</title>".format(escape(name)),
             "  <link>http://webtv.vela.test/morvik/program/</link>",
             "  <description>{}</description>".format(escape(CATEGORIES[number][4])),
             "  <language>nb-no</language>"]
    for _, programme, title, summary, date, _ in [b for b in all_broadcasts if b[0] == number]:
        lines += ["  <item>",
                  "    <title>{}</title>".format(escape(title)),
                  "    <link>{}</link>".format(link(programme)),
                  "    <description>{}</description>".format(escape(summary)),
                  "    <pubDate>{}</pubDate>".format(date),
                  '    <guid isPermaLink="false">{}</guid>'.format(programme),
                  "    <enclosure url={} type=\"image/jpeg\"/>".format(quoteattr(PICTURE_URL.format(programme))),
                  "  </item>"]
    return "\n".join(lines + ["</channel>", "</rss>"]) + "\n"


def pictures(all_broadcasts):
    written = 0
    for _, programme, _, _, _, _ in all_broadcasts:
        clip = 100001 + (programme - FIRST_PROGRAMME) * 2 % 96
        for size in SIZES:
            original = (CLIP_PICTURES / "{}{}.jpg".format(clip, size)).read_bytes()
            written += write(PICTURES / "{}{}.jpg".format(programme, size), original)
    return written


if __name__ == "__main__":
    everything = broadcasts()
    written = write(FEEDS / "root.xml", root_document(everything))
    for number, (_, feed, icon, colour, _) in enumerate(CATEGORIES):
        written += write(FEEDS / "{}.rss".format(feed), category_feed(number, everything))
        if icon not in (None, "missing"):
            written += write(PICTURES / "ikoner" / "{}.png".format(icon), png(colour, 48, 27))
    written += pictures(everything)
    print("wrote {} files".format(written))
