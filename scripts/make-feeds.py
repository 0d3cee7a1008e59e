#!/usr/bin/env python3
"""Writes the newsroom's RSS feeds: the blog's category feeds, the news site's
category feeds and the video categories, into newsroom/content/.

The feeds read like the broadcaster's own: Norwegian text, character and
numeric references, CDATA descriptions, escaped markup, titles broken over two
lines, items with no picture, a media:title beside the title. Every run makes
the same bytes (the texts come from a seeded generator), so the output is kept
in the repository and the build does not need Python.

    blogg.vela.test/morvik/kategori/<category>.rss      the blog's categories
    www.vela.test/rss/<category>.rss                    the news site's categories
    api.vela.test/video/morvik/<category>.rss           video categories; clip ids 100001-100099

Pictures are on static.vela.test. Articles point at <name>_122x90.jpg; clips at
video/morvik/<id>.jpg, which the video screens turn into <id>_246x138.jpg, with
<id>_122x90.jpg as media:thumbnail.

Run it from anywhere: `scripts/make-feeds.py`.
"""

import datetime
import random
import re
from pathlib import Path
from xml.sax.saxutils import escape

CONTENT = Path(__file__).resolve().parent.parent / "newsroom" / "content"

PLACES = ["Morvik", "Strandvik", "Øyfjord", "Ålstad", "Bærheim", "Kvalsund", "Grønnes",
          "Fjærvoll", "Sørbø", "Vågøy", "Åsen", "Mølnes"]
PEOPLE = ["Kari Nordvik", "Ole Bærheim", "Åse Lømo", "Jørgen Fjeld", "Sølvi Åkre",
          "Pål Øverli", "Marit Sæther", "Håkon Strøm", "Tove Kråkenes", "Bjørn Ødegård"]
CLUBS = ["Morvik IL", "Strandvik BK", "Øyfjord FK", "Ålstad Turn", "Kvalsund SK", "Grønnes IF"]

# Headline and lead templates per subject. {place}, {person}, {club}, {other},
# {n} and {m} are filled in; "&" is written as it reads and escaped on output.
SUBJECTS = {
    "politikk": [
        ("Bystyret i {place} sa ja til ny skole", "Vedtaket kom etter {n} timers debatt, og skolen skal stå ferdig om {m} år."),
        ("{person} vil bli ordfører i {place}", "{person} går til valg på bedre veier, flere barnehageplasser og «en kommune som lytter»."),
        ("Strid om bompenger på veien til {place}", "Fylkestinget vil ha bom ved {other}; næringslivet protesterer."),
        ("Ferjetilbudet til {place} kuttes", "Fra nyttår går ferja {n} ganger i døgnet i stedet for {m}."),
        ("Kommunesammenslåing: {place} & {other} i samtaler", "Formannskapene møttes for første gang i går."),
        ("Budsjettet for {place} er vedtatt", "Eldreomsorgen får {n} millioner kroner mer enn i fjor."),
        ("Ungdomsrådet i {place} krever nytt kulturhus", "– Vi har ingen steder å være etter klokka 21, sier leder {person}."),
        ("Fylket vil samle sykehusene", "Forslaget møter motstand i både {place} og {other}."),
        ("{person} går av som gruppeleder", "Etter {n} år i bystyret vil {person} bruke mer tid på familien."),
        ("Nytt boligfelt på {place} godkjent", "Det blir plass til {n} eneboliger og {m} leiligheter."),
    ],
    "kultur": [
        ("Festivalen i {place} slo publikumsrekord", "Over {n} 000 besøkende fant veien til festivalområdet i helga."),
        ("{person} stiller ut i {place}", "Utstillingen «Lys over fjorden» åpner på fredag."),
        ("Koret fra {place} til finalen i NM", "Sangerne har øvd {n} kvelder i uka siden påske."),
        ("Ny roman om livet på {place}", "{person} har brukt {n} år på boka, som kommer i butikkene neste uke."),
        ("Teateret i {place} setter opp «Peer Gynt»", "Forestillingen har {n} medvirkende, de fleste amatører."),
        ("Kinoen i {place} får nytt lerret", "Kommunen og sparebanken deler regningen på {n} 000 kroner."),
        ("Bygdemuseet på {place} fyller {m}0 år", "Jubileet feires med åpen dag, kaffe & vafler."),
        ("{person} får kulturprisen", "Prisen på {n} 000 kroner deles ut under julekonserten i {place}."),
        ("Rockeklubben i {place} trenger nye lokaler", "Huseieren har sagt opp leieavtalen fra årsskiftet."),
        ("Sommerkonserter på brygga i {place}", "Det blir {n} konserter hver torsdag fram til august."),
    ],
    "sport": [
        ("{club} rykket opp", "Seieren på {n}–{m} borte mot {other} sikret opprykket."),
        ("{person} vant kretsmesterskapet", "{person} var {n} sekunder foran nærmeste konkurrent."),
        ("Kunstgressbane i {place} åpnet", "Banen kostet {n} millioner, og dugnadsgjengen la ned {m}00 timer."),
        ("Ny trener i {club}", "{person} har signert for {m} sesonger."),
        ("Rekorddeltakelse i Morvik-løpet", "{n}00 løpere stilte til start i sol og medvind."),
        ("{club} tapte derbyet", "Hjemmelaget måtte se seg slått {m}–{n} foran {n} 000 tilskuere."),
        ("Skihopp: {person} til landslaget", "Den {n} år gamle hopperen fra {place} er tatt ut for første gang."),
        ("Svømmehallen i {place} stenges for oppussing", "Klubbene må trene i {other} i {n} måneder."),
        ("Håndball: {club} til semifinale", "Keeper {person} reddet {n} skudd i andre omgang."),
        ("Sykkelrittet går gjennom {place}", "Veien stenges mellom klokka {n} og {m} på lørdag."),
    ],
    "naeringsliv": [
        ("Fiskebruket i {place} ansetter {n}", "Rekordhøye priser på torsk gir optimisme langs kysten."),
        ("Ny hurtigbåt bygges på verftet i {place}", "Kontrakten er verdt {n}00 millioner kroner."),
        ("Butikken på {place} legges ned", "Etter {m}0 år er det slutt for nærbutikken; {n} ansatte mister jobben."),
        ("Laksefarm ved {place} får utvide", "Fylket gir tillatelse til {n} nye merder."),
        ("Turistsesongen i {place} den beste noensinne", "Hotellene melder om {n} prosent flere gjestedøgn."),
        ("{person} starter bryggeri i {place}", "Det første ølet skal være klart til jul."),
        ("Sparebanken i {place} med rekordresultat", "Overskuddet ble {n}{m} millioner kroner før skatt."),
        ("Ny fabrikk kan gi {n}0 jobber", "Selskapet vurderer tomter både i {place} og {other}."),
        ("Strømprisen stiger i {place}", "Kraftlaget varsler {n} prosent høyere nettleie fra januar."),
        ("Gründerpris til {person}", "Bedriften lager klær av ull fra sauer på {place}."),
    ],
    "innenriks": [
        ("Ras stengte veien til {place}", "Ingen personer ble skadd; veien åpnes tidligst i morgen."),
        ("Storbrann i {place} i natt", "{n} bolighus brant ned; alle kom seg ut i tide."),
        ("Ferja til {place} innstilt i sterk vind", "Alle avganger etter klokka {n} er innstilt."),
        ("Politiet i {place} advarer mot svindel", "Eldre har fått telefoner fra falske bankansatte."),
        ("Flere tar bussen til {place}", "Antallet reisende har økt med {n} prosent på ett år."),
        ("Strømbrudd rammet {n} 000 kunder", "Feilen oppsto i en trafostasjon ved {place}."),
        ("Ny legevakt i {place}", "Den døgnbemannede legevakten åpner {m}. oktober."),
        ("Savnet turgåer funnet i god behold", "Mannen i {m}0-årene ble funnet ved {place} etter {n} timers leting."),
        ("Skolestart med {n} nye elever i {place}", "Rektor {person} ønsker velkommen til nytt skoleår."),
        ("Veiarbeid gir kø ved {place}", "Arbeidet pågår fram til {m}. november."),
    ],
    "utenriks": [
        ("Storm over Nordsjøen stanser {n} plattformer", "Arbeiderne er evakuert; skipsfarten langs kysten ved {place} er innstilt."),
        ("Valg i Sverige: {n},{m} prosent skiller blokkene", "Målingene viser det jevneste løpet på {m}0 år."),
        ("Fiskeavtale med EU: makrellkvoten øker {n} prosent", "Fiskerne i {place} er fornøyde; avtalen gjelder i {m} år."),
        ("Vennskapsbyen til {place} rammet av flom", "Innbyggerne i {place} samler inn penger og klær."),
        ("Nordisk ministermøte om havet: {n} nye verneområder", "Miljøvernministrene møttes i Reykjavík i {m} timer."),
        ("Islandsk vulkan: flyene fra {place} går som normalt", "Flyselskapene følger utviklingen; foreløpig ingen innstillinger."),
        ("Russisk tråler slept inn til {place}", "Mannskapet på {n} er i god behold."),
        ("Forskere fra {place} måler rekordlite is i Arktis", "Havisen er den minste som er målt siden {m}0-tallet."),
        ("Færøyene & Norge enige om {n} års kvoteavtale", "Båtene fra {place} kan fiske i færøysk sone fra januar."),
        ("EU-toll kan ramme oppdrettere i {place}", "Næringen frykter tap på {n}00 millioner kroner."),
        ("{person} leder FN-team i Sudan", "Hjelpearbeideren fra {place} skal lede {n}0 medarbeidere."),
        ("Elever fra {place} på klimatoppmøte", "{n} ungdommer reiser til Doha i desember."),
    ],
    "okonomi": [
        ("Renten opp {m}0 punkter", "Boligeiere i {place} må betale rundt {n}00 kroner mer i måneden."),
        ("Lakseprisen på rekordnivå", "Eksportørene fikk {n}{m} kroner kiloen i forrige uke."),
        ("Boligprisene i {place} stiger", "En gjennomsnittlig enebolig koster nå {n},{m} millioner."),
        ("Kronekursen svekkes", "Ferie i utlandet blir dyrere; eksportbedriftene jubler."),
        ("Verftet i {place} får ny kontrakt", "Oppdraget sikrer arbeid for {n}0 ansatte i to år."),
        ("Dagligvarepriser: stor forskjell mellom {place} & {other}", "Handlekurven var {n} prosent dyrere i {other}."),
        ("Sparebanken kutter gebyrer", "Kundene sparer i snitt {n}00 kroner i året."),
        ("Arbeidsledigheten i Morvik-regionen faller", "Nå er {n},{m} prosent uten arbeid."),
        ("Skatteoppgjøret er klart", "Innbyggerne i {place} får tilbake {n} millioner kroner."),
        ("Nytt kjøpesenter i {place} utsatt", "Utbyggeren venter på bedre finansiering."),
    ],
    "vaer": [
        ("Kraftig vind ved {place} i kveld", "Meteorologene venter full storm fra klokka {n}."),
        ("Sol og {n} grader i helga", "Høytrykket blir liggende over {place} fram til mandag."),
        ("Første snøen i fjellet over {place}", "Det kom {n} centimeter i natt."),
        ("Farevarsel for styrtregn i {place}", "Det kan komme {n}{m} millimeter i løpet av ett døgn."),
        ("Tåke stengte flyplassen i {place}", "{n} fly måtte lande i {other}."),
        ("Været neste uke: skiftende på {place}", "Regn og sol om hverandre, {n} til {m}0 grader."),
        ("Springflo ved {place}", "Vannet sto {n}0 centimeter over normalen på brygga."),
        ("Nordlys over {place}", "Seerne har sendt oss bilder fra hele regionen."),
    ],
}

NEWS_CATEGORIES = [("innenriks", "Innenriks", "innenriks"), ("utenriks", "Utenriks", "utenriks"),
                   ("sport", "Sport", "sport"), ("kultur", "Kultur", "kultur"),
                   ("okonomi", "Økonomi", "okonomi")]
BLOG_CATEGORIES = [("politikk", "Politikk", "politikk"), ("kultur", "Kultur", "kultur"),
                   ("sport", "Sport", "sport"), ("naeringsliv", "Næringsliv", "naeringsliv")]
VIDEO_CATEGORIES = [("nyheter", "Nyheter", ["innenriks", "utenriks", "okonomi"]),
                    ("sport", "Sport", ["sport"]), ("kultur", "Kultur", ["kultur"]),
                    ("vaer", "Været", ["vaer"])]
CLIPS_PER_CATEGORY = 24   # four categories: ids 100001-100096
LATEST_CLIPS = 30         # the "siste" feed repeats the newest clips of every category
FIRST_CLIP_ID = 100001

MEDIA = "http://search.yahoo.com/mrss/"
ATOM = "http://www.w3.org/2005/Atom"


def slug(text):
    text = text.lower()
    for letter, plain in (("æ", "ae"), ("ø", "o"), ("å", "a"), ("é", "e")):
        text = text.replace(letter, plain)
    return re.sub(r"[^a-z0-9]+", "-", text).strip("-")


def rfc822(moment, rng):
    """GMT for most items, Norwegian summer time written as +0200 for some."""
    if rng.random() < 0.3:
        local = moment + datetime.timedelta(hours=2)
        return local.strftime("%a, %d %b %Y %H:%M:%S +0200")
    return moment.strftime("%a, %d %b %Y %H:%M:%S GMT")


def with_numeric_references(text, rng):
    """Some feeds write a few Norwegian letters as character references."""
    if rng.random() < 0.25:
        return text.replace("å", "&#229;").replace("æ", "&#xe6;").replace("Ø", "&#xD8;")
    return text


class Story:
    def __init__(self, rng, subject, published, previous=None):
        choices = [pair for pair in SUBJECTS[subject] if pair[0] != previous]
        template, lead = rng.choice(choices)
        self.template = template
        place, other = rng.sample(PLACES, 2)
        values = dict(place=place, other=other, person=rng.choice(PEOPLE), club=rng.choice(CLUBS),
                      n=rng.randint(2, 9), m=rng.randint(2, 9))
        self.title = template.format(**values)
        self.lead = lead.format(**values)
        self.subject = subject
        self.published = published


def stories(rng, subjects, count, newest):
    moment = newest
    made = []
    seen = set()
    attempts = 0
    while len(made) < count:
        attempts += 1
        assert attempts < 100 * count, "too few different headlines for {}".format(subjects)
        previous = made[-1].template if made else None
        story = Story(rng, rng.choice(subjects), moment, previous)
        if story.title in seen:
            continue
        seen.add(story.title)
        made.append(story)
        moment -= datetime.timedelta(minutes=rng.randint(35, 420))
    return made


def title_element(title, index, rng):
    text = with_numeric_references(escape(title), rng)
    if index % 9 == 4 and " " in title:
        # Written over two lines, as some publishing tools do.
        words = text.split(" ")
        middle = len(words) // 2
        return "<title>\n      {} \n{}\n    </title>".format(" ".join(words[:middle]), " ".join(words[middle:]))
    return "<title>{}</title>".format(text)


def description_element(lead, index, rng):
    if index % 6 == 0:
        return "<description><![CDATA[<p>{}</p>]]></description>".format(lead)
    if index % 6 == 3:
        return "<description>&lt;p&gt;{}&lt;/p&gt;</description>".format(escape(lead))
    return "<description>{}</description>".format(with_numeric_references(escape(lead), rng))


def channel(title, link, description, feed_url, built, items):
    head = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<rss version="2.0" xmlns:media="{}" xmlns:atom="{}">'.format(MEDIA, ATOM),
        "<channel>",
        "  <title>{}</title>".format(escape(title)),
        "  <link>{}</link>".format(link),
        "  <description>{}</description>".format(escape(description)),
        "  <language>nb-no</language>",
        "  <lastBuildDate>{}</lastBuildDate>".format(built.strftime("%a, %d %b %Y %H:%M:%S GMT")),
        "  <ttl>5</ttl>",
        '  <atom:link href="{}" rel="self" type="application/rss+xml"/>'.format(feed_url),
        "  <image>",
        "    <url>http://static.vela.test/images/logo.png</url>",
        "    <title>{}</title>".format(escape(title)),
        "    <link>{}</link>".format(link),
        "  </image>",
    ]
    return "\n".join(head + items + ["</channel>", "</rss>", ""])


def article_item(story, index, rng, link, guid, picture_folder, extra_enclosure=False):
    lines = ["  <item>", "    " + title_element(story.title, index, rng),
             "    <link>{}</link>".format(link),
             "    " + description_element(story.lead, index, rng),
             "    <pubDate>{}</pubDate>".format(rfc822(story.published, rng)),
             '    <guid isPermaLink="false">{}</guid>'.format(guid),
             "    <category>{}</category>".format(escape(story.subject))]
    if index % 7 != 5:
        picture = "http://static.vela.test/{}/{}_122x90.jpg".format(picture_folder, guid)
        lines.append('    <enclosure url="{}" type="image/jpeg" length="{}"/>'.format(picture, rng.randint(3000, 9000)))
        if extra_enclosure:
            second = "http://static.vela.test/{}/{}b_122x90.jpg".format(picture_folder, guid)
            lines.append('    <enclosure url="{}" type="image/jpeg" length="{}"/>'.format(second, rng.randint(3000, 9000)))
    if index % 4 == 1:
        lines.append("    <media:title>{}</media:title>".format(escape(story.title.upper())))
    lines.append("  </item>")
    return "\n".join(lines)


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
    print("wrote", path.relative_to(CONTENT.parent.parent))


def blog_feeds():
    newest = datetime.datetime(2012, 9, 4, 11, 30)
    next_guid = 77100
    for number, (name, title, subject) in enumerate(BLOG_CATEGORIES):
        rng = random.Random("blogg-" + name)
        feed_url = "http://blogg.vela.test/morvik/kategori/{}.rss".format(name)
        items = []
        for index, story in enumerate(stories(rng, [subject], 30, newest - datetime.timedelta(minutes=17 * number))):
            guid = next_guid
            next_guid += 1
            link = "http://blogg.vela.test/morvik/{}-{}.html".format(slug(story.title), guid)
            # One post of the politics blog carries two pictures: readers join them.
            items.append(article_item(story, index, rng, link, guid, "blogg/morvik",
                                      extra_enclosure=(name == "politikk" and index == 2)))
        write(CONTENT / "blogg.vela.test" / "morvik" / "kategori" / (name + ".rss"),
              channel("Vela Morvik blogg – " + title, "http://blogg.vela.test/morvik/",
                      "Journalistene i Vela Morvik skriver om " + title.lower(), feed_url, newest, items))


def news_feeds():
    newest = datetime.datetime(2012, 9, 4, 9, 50)
    next_guid = 124100
    for number, (name, title, subject) in enumerate(NEWS_CATEGORIES):
        rng = random.Random("nyheter-" + name)
        feed_url = "http://www.vela.test/rss/{}.rss".format(name)
        items = []
        for index, story in enumerate(stories(rng, [subject], 32, newest - datetime.timedelta(minutes=9 * number))):
            guid = next_guid
            next_guid += 1
            link = "http://www.vela.test/nyheter/{}/{}-{}.html".format(name, slug(story.title), guid)
            items.append(article_item(story, index, rng, link, guid, "nyheter/bilder"))
        write(CONTENT / "www.vela.test" / "rss" / (name + ".rss"),
              channel("Vela Nyheter – " + title, "http://www.vela.test/", "Siste nytt: " + title.lower(),
                      feed_url, newest, items))


def clip_item(story, index, rng, clip_id):
    lines = ["  <item>", "    " + title_element(story.title, index, rng),
             "    <link>http://webtv.vela.test/morvik/klipp/{}</link>".format(clip_id),
             "    " + description_element(story.lead, index, rng),
             "    <pubDate>{}</pubDate>".format(rfc822(story.published, rng)),
             '    <guid isPermaLink="false">{}</guid>'.format(clip_id),
             '    <enclosure url="http://static.vela.test/video/morvik/{}.jpg" type="image/jpeg" length="{}"/>'
             .format(clip_id, rng.randint(8000, 30000)),
             '    <media:thumbnail url="http://static.vela.test/video/morvik/{}_122x90.jpg" width="122" height="90"/>'
             .format(clip_id)]
    if index % 4 == 1:
        lines.append("    <media:title>{}</media:title>".format(escape(story.title.upper())))
    lines.append("  </item>")
    return "\n".join(lines)


def video_feeds():
    newest = datetime.datetime(2012, 9, 4, 11, 55)
    clip_id = FIRST_CLIP_ID
    every_clip = []
    for number, (name, title, subjects) in enumerate(VIDEO_CATEGORIES):
        rng = random.Random("video-" + name)
        clips = []
        for index, story in enumerate(stories(rng, subjects, CLIPS_PER_CATEGORY,
                                              newest - datetime.timedelta(minutes=23 * number))):
            clips.append((story, clip_id))
            clip_id += 1
        every_clip += clips
        items = [clip_item(story, index, rng, ident) for index, (story, ident) in enumerate(clips)]
        write_video_feed(name, title, items, newest)
    assert clip_id - 1 <= 100099, "clip ids must stay within 100001-100099"

    rng = random.Random("video-siste")
    latest = sorted(every_clip, key=lambda clip: clip[0].published, reverse=True)[:LATEST_CLIPS]
    items = [clip_item(story, index, rng, ident) for index, (story, ident) in enumerate(latest)]
    write_video_feed("siste", "Siste klipp", items, newest)


def write_video_feed(name, title, items, built):
    feed_url = "http://api.vela.test/video/morvik/{}.rss".format(name)
    write(CONTENT / "api.vela.test" / "video" / "morvik" / (name + ".rss"),
          channel("Vela Morvik video – " + title, "http://webtv.vela.test/morvik/",
                  "Klipp fra Vela Morvik: " + title.lower(), feed_url, built, items))


if __name__ == "__main__":
    blog_feeds()
    news_feeds()
    video_feeds()
