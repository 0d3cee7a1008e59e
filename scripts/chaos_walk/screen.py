"""What is on screen, read from the program's `dump-json` (the simulator's
snapshot) and its text dump: what a reader could touch next, and what the
promises are checked against."""

import html
import json
import re


def _walk(views):
    for view in views:
        yield view
        yield from _walk(view.get("children", []))


def _texts(view):
    texts = []
    for shown in _walk([view]):
        if shown.get("kind") in ("label", "button") and shown.get("text"):
            texts.append(shown["text"])
    return texts


class Row:
    def __init__(self, cell):
        self.section, self.row = cell["indexPath"]
        self.accessory = cell.get("accessory", "none")
        self.texts = _texts(cell)
        kinds = [view.get("kind") for view in _walk([cell])]
        self.has_switch = "switch" in kinds
        self.switch_on = any(view.get("on") for view in _walk([cell]) if view.get("kind") == "switch")
        self.has_spinner = "spinner" in kinds
        self.has_field = "text field" in kinds or "text view" in kinds

    def opens_something(self):
        """A row that shows it leads somewhere (a disclosure sign)."""
        return self.accessory in ("disclosure indicator", "detail disclosure button")


class Screen:
    def __init__(self, snapshot, text):
        self.snapshot = snapshot
        self.text = text
        views = list(_walk(snapshot.get("views", [])))
        self.alerts = [a for a in snapshot.get("alerts", []) if a.get("kind") == "alert"]
        self.sheets = [a for a in snapshot.get("alerts", []) if a.get("kind") == "action sheet"]
        self.tab_bar = next((v for v in views if v.get("kind") == "tab bar"), None)
        self.navigation_bars = [v for v in views if v.get("kind") == "navigation bar"]
        tables = [v for v in views if v.get("kind") == "table"]
        self.table = tables[-1] if tables else None
        self.rows = [Row(cell) for cell in _walk([self.table]) if cell.get("kind") == "cell"
                     and "indexPath" in cell] if self.table else []
        self.web_views = [v for v in views if v.get("kind") == "web view"]
        self.players = [v for v in views if v.get("kind") == "movie player"]
        self.segmented = [v for v in views if v.get("kind") == "segmented control"]
        self.text_fields = [v for v in views if v.get("kind") in ("text field", "text view")]
        self.buttons = [v.get("text") for v in views if v.get("kind") == "button" and v.get("text")
                        and v.get("enabled", True)]
        self.scroll_views = [v for v in views if v.get("kind") == "scroll view"]
        self.bar_titles = []
        for bar in self.navigation_bars:
            for side in ("left", "right"):
                item = bar.get(side)
                if isinstance(item, dict) and item.get("title"):
                    self.bar_titles.append(item["title"])
        for toolbar in (v for v in views if v.get("kind") == "toolbar"):
            for item in toolbar.get("items", []):
                if item.get("title"):
                    self.bar_titles.append(item["title"])

    @staticmethod
    def parse(json_text, text):
        return Screen(json.loads(json_text), text)

    def has_back(self):
        return any("back" in bar for bar in self.navigation_bars)

    def tab_titles(self):
        return [item["title"] for item in self.tab_bar.get("items", [])] if self.tab_bar else []

    def selected_tab(self):
        for item in (self.tab_bar or {}).get("items", []):
            if item.get("selected"):
                return item["title"]
        return None

    def links(self, most=40):
        """The texts of the links of the web page on screen."""
        if not self.web_views:
            return []
        page = self.web_views[-1].get("html", "")
        found = []
        for inner in re.findall(r"<a\b[^>]*>(.*?)</a>", page, re.S | re.I):
            words = " ".join(html.unescape(re.sub(r"<[^>]+>", " ", inner)).split())
            if words and ";" not in words and words not in found:
                found.append(words)
            if len(found) >= most:
                break
        return found

    def comparable(self):
        """The snapshot without what changes by itself (selection, the activity indicator)."""
        def strip(value):
            if isinstance(value, dict):
                return {k: strip(v) for k, v in value.items() if k not in ("selected", "networkActivity",
                                                                           "animating")}
            if isinstance(value, list):
                return [strip(v) for v in value]
            return value
        return strip(self.snapshot)

    def summary(self):
        """A few lines a person can read: the bars, the rows, the alerts."""
        lines = []
        for bar in self.navigation_bars:
            lines.append("navigation bar %r%s" % (bar.get("title", ""), " back %r" % bar["back"] if "back" in bar
                                                    else ""))
        for row in self.rows[:8]:
            lines.append("  row %d %d %s" % (row.section, row.row, " | ".join(row.texts)))
        for player in self.players:
            lines.append("movie player %s" % player.get("contentURL", ""))
        if self.tab_bar:
            lines.append("tab bar: " + " | ".join(self.tab_titles()))
        for alert in self.alerts + self.sheets:
            lines.append("%s %r %s" % (alert.get("kind"), alert.get("title"), alert.get("buttons")))
        return "\n".join(lines)

    def text_tab_bar(self):
        """The tab bar line of the text dump, the selected tab unmarked."""
        for line in self.text.splitlines():
            if line.startswith("tab bar:"):
                return line.replace("[", "").replace("]", "")
        return None
