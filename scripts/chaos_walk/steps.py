"""The steps of a walk, drawn from a seeded random number generator and what
is on screen: the reader's journey commands (the program's own command
table), and changes of the world, written with a leading "!":

    !fault ROUTE=FAULT     the newsroom misbehaves on ROUTE (FAULT "none": no longer)
    !network off|on        every host stops answering, or answers again (the faults set stay)
    !kill                  SIGKILL, then a launch on the same home
"""

TABS = ["News", "Video", "Programs", "Live", "Blog", "Weather", "Tip us", "Push-notifications",
        "More Apps", "About", "Feedback", "More"]

ROUTES = [
    "*", "api.vela.test/*", "api.vela.test/video/morvik/root.xml", "api.vela.test/video/morvik/arkiv.rss",
    "api.vela.test/ondemand/morvik/root.xml", "api.vela.test/articles/*", "blogg.vela.test/*",
    "blogg.vela.test/morvik/forside.xml", "blogg.vela.test/morvik/kategori/*", "m.vela.test/*",
    "m.vela.test/nyheter*", "m.vela.test/sport*", "m.vela.test/om-appen*", "push.vela.test/*",
    "static.vela.test/*", "static.vela.test/video/*", "static.vela.test/blogg/*", "static.vela.test/nyheter/*",
    "tips.vela.test/tips/upload", "weather.vela.test/*", "www.vela.test/apps/*", "resolver.vela.test/*",
    "publish.vela.test/*", "live.vela.test/*", "api.twitter.test/*", "stream.vela.test/*",
]

FAULTS = ["down", "500", "slow:1500", "cut-off", "truncated", "garbage", "no-last-modified", "held",
          "redirect-loop", "endless", "wrong-kind"]

PUSHES = ['{"d": "v"}', '{"d": "s", "progid": 200011}', '{"progid": 200012}', '{"d": "v", "artikkelid": 12345}',
          '{"d": "b"}', '{"d": "n"}', '{"aps": {"alert": "Nyhet"}}', '{"d": 5, "progid": "x"}']

TOKENS = ["<a1b2c3d4 e5f60718>", "<0011223344556677>", "<deadbeef>"]

WORDS = ["smør", "Morvik", "fotball", "kultur", "xyzzy"]


class StepChooser:
    def __init__(self, rng):
        self._rng = rng

    def _pick(self, choices):
        return self._rng.choice(choices)

    def world_step(self, network_on, faulty_routes):
        """`faulty_routes`: the routes with a fault now, in the order they got it."""
        rng = self._rng
        roll = rng.random()
        if roll < 0.12:
            return "!kill"
        if roll < 0.22 or (not network_on and roll < 0.4):
            return "!network " + ("off" if network_on else "on")
        if roll < 0.5 and faulty_routes:
            return "!fault " + self._pick(faulty_routes) + "=none"
        route = self._pick(ROUTES)
        fault = self._pick(FAULTS)
        if rng.random() < 0.35:
            fault += ":after:" + str(rng.randint(1, 4))
        return "!fault " + route + "=" + fault

    def reader_step(self, screen):
        """One journey command, drawn among those the screen offers."""
        rng = self._rng
        offers = []  # (weight, command)
        if screen.alerts:
            offers.append((12, "alert " + self._pick(screen.alerts[-1].get("buttons") or ["OK"])))
        if screen.sheets:
            offers.append((12, "sheet " + self._pick(screen.sheets[-1].get("buttons") or ["Cancel"])))
        offers.append((6, "tab " + self._pick(TABS)))
        if screen.rows:
            row = self._pick(screen.rows)
            offers.append((10, "row %d %d" % (row.section, row.row)))
            accessories = [r for r in screen.rows if r.accessory == "detail disclosure button"]
            if accessories:
                row = self._pick(accessories)
                offers.append((3, "accessory %d %d" % (row.section, row.row)))
            switches = [r for r in screen.rows if r.has_switch]
            if switches:
                row = self._pick(switches)
                offers.append((6, "switch %d %d" % (row.section, row.row)))
            offers.append((2, "pull 80"))
        if screen.has_back():
            offers.append((6, "back"))
        links = screen.links()
        if links:
            offers.append((6, "link " + self._pick(links)))
        if screen.bar_titles:
            offers.append((3, "tap " + self._pick(screen.bar_titles)))
        if screen.buttons:
            offers.append((2, "tap " + self._pick(screen.buttons)))
        if screen.players:
            offers.append((4, self._pick(["play-end", "cancel-video"])))
        if screen.segmented:
            offers.append((2, "segment " + str(rng.randint(0, 1))))
        if screen.text_fields:
            offers.append((2, "type " + self._pick(WORDS)))
            offers.append((2, "search " + self._pick(WORDS)))
        if screen.selected_tab() == "Tip us" or screen.tab_bar is None:
            offers.append((3, "tip " + self._pick(["message Ferja har gått på grunn", "name Kari", "phone 99887766"])))
            offers.append((3, "tap Send tip"))
        if screen.scroll_views:
            offers.append((2, "swipe " + self._pick(["left", "right"])))
            offers.append((2, "flicker " + self._pick(["play", "close", "toggle"])))
        offers.append((2, "rotate " + self._pick(["landscape", "portrait"])))
        offers.append((3, "wait " + str(self._pick([1, 5, 30, 61, 600, 3600]))))
        offers.append((2, "background " + str(self._pick([1, 60, 1801, 7200, 14 * 24 * 3600]))))
        offers.append((1, "push " + self._pick(PUSHES)))
        offers.append((1, "token " + self._pick(TOKENS)))
        offers.append((1, self._pick(["compose Hei", "send", "cancel"])))
        offers.append((1, self._pick(["customize", "move-tab %s %d" % (self._pick(TABS[:-1]), rng.randint(0, 10)),
                                      "done"])))
        total = sum(weight for weight, _ in offers)
        roll = rng.uniform(0, total)
        for weight, command in offers:
            roll -= weight
            if roll <= 0:
                return command
        return offers[-1][1]
