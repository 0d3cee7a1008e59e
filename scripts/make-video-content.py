#!/usr/bin/env python3
"""Writes what the Video tab reads besides the category feeds of make-feeds.py:

    api.vela.test/video/morvik/root.xml        the tab's root document: the items
                                               header, the headline clips and the
                                               categories with their icons
    api.vela.test/video/morvik/arkiv.rss       240 clips (100101-100340)
    api.vela.test/video/morvik/distrikt.rss    12 clips (100341-100352) dated with
                                               "Sept" and numeric zones
    api.vela.test/video/morvik/sommer.rss      a feed without clips
    static.vela.test/video/morvik/ikoner/*.png the category icons
    static.vela.test/video/morvik/<id>.jpg and <id>_246x138.jpg for the new clips

The root document's categories: five with icons, "Vær" without one, and
"Siste" whose icon address answers 404. The headlines are the first ten clips
of siste.rss. The new clips are re-published archive clips: their pictures
are those of the clip they repeat (100001-100096), byte for byte. Two
archive clips have no thumbnail (404), and one has a thumbnail that is an
HTML page. Streams for the new ids come from make-streams.py.

Every run writes the same bytes. Run it from anywhere: `scripts/make-video-content.py`.
"""

import re
from pathlib import Path
from xml.etree import ElementTree
from xml.sax.saxutils import escape, quoteattr

from content_files import png, write

CONTENT = Path(__file__).resolve().parent.parent / "newsroom" / "content"
FEEDS = CONTENT / "api.vela.test" / "video" / "morvik"
PICTURES = CONTENT / "static.vela.test" / "video" / "morvik"
FEED_URL = "http://api.vela.test/video/morvik/{}.rss"
PICTURE_URL = "http://static.vela.test/video/morvik/{}.jpg"
ICON_URL = "http://static.vela.test/video/morvik/ikoner/{}.png"

ARCHIVE = range(100101, 100341)
DISTRICT = range(100341, 100353)
MISSING_THUMBNAILS = {100110, 100120}
NOT_A_PICTURE = 100105

# name, feed, icon (None: no icon address; "missing": an address that answers 404)
CATEGORIES = [
    ("Nyheter", "nyheter", "nyheter"),
    ("Sport", "sport", "sport"),
    ("Kultur", "kultur", "kultur"),
    ("Vær", "vaer", None),
    ("Siste", "siste", "missing"),
    ("Arkiv", "arkiv", "arkiv"),
    ("Distrikt", "distrikt", "distrikt"),
    ("Sommer", "sommer", "sommer"),
]
ICON_COLOURS = {"nyheter": (200, 30, 40), "sport": (30, 140, 60), "kultur": (120, 60, 170),
                "arkiv": (90, 90, 90), "distrikt": (20, 100, 180), "sommer": (240, 180, 20)}

PLACES = ["Morvik", "Strandvik", "Øyfjord", "Ålstad", "Bærheim", "Kvalsund"]
SUBJECTS = ["Arkiv: Ferja som ble borte", "Arkiv: Stormen i {place}", "Arkiv: Da brua i {place} åpnet",
            "Arkiv: Skolestart i {place}", "Arkiv: Cupfinalen", "Arkiv: Nyttårsaften på torget"]
WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]


def headlines():
    tree = ElementTree.parse(FEEDS / "siste.rss")
    return tree.getroot().find("channel").findall("item")[:10]


def root_document():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<video>", "  <items_header>Siste klipp</items_header>"]
    for item in headlines():
        guid = item.findtext("guid").strip()
        lines += ["  <item>",
                  "    <item_title>{}</item_title>".format(escape(item.findtext("title").strip())),
                  "    <item_link>{}</item_link>".format(escape(item.findtext("link").strip())),
                  "    <pubDate>{}</pubDate>".format(item.findtext("pubDate").strip()),
                  "    <item_description>{}</item_description>".format(escape(re.sub("<[^>]+>", "", item.findtext("description")).strip())),
                  "    <guid>{}</guid>".format(guid),
                  "    <item_category>Siste</item_category>",
                  "    <enclosure url={} type=\"image/jpeg\"/>".format(quoteattr(PICTURE_URL.format(guid))),
                  "  </item>"]
    for name, feed, icon in CATEGORIES:
        address = "" if icon is None else ICON_URL.format(icon)
        lines += ["  <category>",
                  "    <name>{}</name>".format(escape(name)),
                  "    <url>{}</url>".format(FEED_URL.format(feed)),
                  "    <icon_url>{}</icon_url>".format(address),
                  "  </category>"]
    return "\n".join(lines + ["</video>"]) + "\n"


def feed(name, title, items):
    head = ['<?xml version="1.0" encoding="UTF-8"?>',
            '<rss version="2.0" xmlns:media="http://search.yahoo.com/mrss/">',
            "<channel>",
            "  <title>Vela Morvik video – {}</title>".format(escape(title)),
            "  <link>http://webtv.vela.test/morvik/</link>",
            "  <description>Klipp fra Vela Morvik: {}</description>".format(escape(title.lower())),
            "  <language>nb-no</language>"]
    return "\n".join(head + items + ["</channel>", "</rss>"]) + "\n"


def clip_item(clip, title, summary, date):
    return "\n".join(["  <item>",
                      "    <title>{}</title>".format(escape(title)),
                      "    <link>http://webtv.vela.test/morvik/klipp/{}</link>".format(clip),
                      "    <description>{}</description>".format(escape(summary)),
                      "    <pubDate>{}</pubDate>".format(date),
                      '    <guid isPermaLink="false">{}</guid>'.format(clip),
                      "    <enclosure url={} type=\"image/jpeg\"/>".format(quoteattr(PICTURE_URL.format(clip))),
                      "  </item>"])


def archive_items():
    items = []
    for index, clip in enumerate(ARCHIVE):
        day = 3 - index // 60  # four days back from the newsroom's 4 September
        hour = 23 - (index % 60) // 3
        minute = (index * 7) % 60
        date = "{}, 0{} Sep 2012 {:02d}:{:02d}:00 GMT".format(WEEKDAYS[day % 7], day, hour, minute)
        place = PLACES[index % len(PLACES)]
        title = SUBJECTS[index % len(SUBJECTS)].format(place=place) + " ({})".format(index + 1)
        items.append(clip_item(clip, title, "Fra arkivet: klipp nummer {} fra {}.".format(index + 1, place), date))
    return items


def district_items():
    items = []
    zones = ["+0200", "+0100", "-0500", "+0000"]
    for index, clip in enumerate(DISTRICT):
        hour = 11 - index
        date = "Tue, 04 Sept 2012 {:02d}:{:02d}:00 {}".format(hour, (index * 5) % 60, zones[index % len(zones)])
        place = PLACES[index % len(PLACES)]
        items.append(clip_item(clip, "Distrikt: nytt fra {}".format(place),
                               "Sendt fra distriktskontoret i {}.".format(place), date))
    return items


def clip_pictures():
    written = 0
    for clip in list(ARCHIVE) + list(DISTRICT):
        original = 100001 + (clip - 100101) % 96
        written += write(PICTURES / "{}.jpg".format(clip), (PICTURES / "{}.jpg".format(original)).read_bytes())
        thumbnail = PICTURES / "{}_246x138.jpg".format(clip)
        if clip in MISSING_THUMBNAILS:
            if thumbnail.exists():
                thumbnail.unlink()
            continue
        if clip == NOT_A_PICTURE:
            written += write(thumbnail, "<html><body>Bildet er flyttet</body></html>\n")
            continue
        written += write(thumbnail, (PICTURES / "{}_246x138.jpg".format(original)).read_bytes())
    return written


if __name__ == "__main__":
    written = write(FEEDS / "root.xml", root_document())
    written += write(FEEDS / "arkiv.rss", feed("arkiv", "Arkiv", archive_items()))
    written += write(FEEDS / "distrikt.rss", feed("distrikt", "Distrikt", district_items()))
    written += write(FEEDS / "sommer.rss", feed("sommer", "Sommer", []))
    for name, colour in ICON_COLOURS.items():
        written += write(PICTURES / "ikoner" / "{}.png".format(name), png(colour, 25, 25))
    written += clip_pictures()
    print("wrote {} files".format(written))
