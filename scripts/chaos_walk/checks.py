"""What a reader is promised, checked after every step of a walk. Each check
has a name; a walk stops at the first broken promise, and the shortest
journey that still fails is the one that breaks the same promise."""

import re
import time


class Broken(Exception):
    def __init__(self, promise, detail):
        super().__init__(promise + ": " + detail)
        self.promise = promise
        self.detail = detail


PROMISES = {
    "lives": "the program lives, without a sanitizer report",
    "served": "the next command is served while answers are held",
    "one-alert": "at most one alert on screen",
    "tab-bar": "the tab bar is reached within a few backs or alert buttons",
    "live-rows": "every row that shows it leads somewhere does something when tapped",
    "ages": "every age shown agrees with the program's clock",
    "tab-order": "the tab order is as last confirmed, across kills and faults",
    "push-choices": "the push choices shown are those last confirmed, across kills and faults",
    "tips": "a tip is reported sent only when the newsroom holds it, and failed only when something failed",
}

AGE = re.compile(r"^(\d+) (minute|minutes|hour|hours) ago$")
TIP_SENT = "Your message has been sent"
TIP_FAILED = "Message sending failed"


def age_range(text):
    """The seconds of age an age text stands for, [lowest, highest)."""
    found = AGE.match(text)
    if not found:
        return None
    count, unit = int(found.group(1)), found.group(2)
    if unit.startswith("minute"):
        return (0, 120) if count == 1 else (count * 60, (count + 1) * 60)
    return (3600, 7200) if count == 1 else (count * 3600, (count + 1) * 3600)


class Promises:
    """Keeps what was confirmed so far and checks each step against it."""

    def __init__(self, stall_limit, report_only=()):
        self.stall_limit = stall_limit
        self.report_only = set(report_only)
        self.reported = []          # (step number, promise, detail) of report-only promises
        self.longest_stall = (0.0, None)
        self.tab_order = None       # the titles of the tab bar as last confirmed
        self.customizing = False    # the tabs being arranged: the order is confirmed when the sheet closes
        self.publication = {}       # row key -> (earliest, latest) publication time on the program's clock
        self.push_choices = {}      # (section, title) -> on, as a settled Push screen last showed
        self.push_pending = False   # a switch or token since: what the service holds may have changed
        self.push_after_launch = False
        self.push_token = None
        self.tip_sent_at = None     # tips the newsroom held when the last tip was sent
        self.tip_could_fail = False  # a fault or the network could have failed the last tip

    def _broken(self, step_number, promise, detail):
        if promise in self.report_only:
            if not any(p == promise and d == detail for _, p, d in self.reported):
                self.reported.append((step_number, promise, detail))
            return
        raise Broken(promise, detail)

    def after_command(self, step_number, command, answer, stall_allowance):
        stall = answer.seconds - stall_allowance
        if stall > self.longest_stall[0]:
            self.longest_stall = (stall, command)
        if self.stall_limit and stall > self.stall_limit:
            self._broken(step_number, "served", "%r took %.1f s beyond waiting for the answers" % (command, stall))

    def after_launch(self, step_number, screen):
        self.customizing = False  # moves not confirmed with "done" are gone with the program
        self.tip_sent_at = None   # so is a tip being sent
        if self.push_pending:
            self.push_choices.clear()
        self.push_pending = False
        self.push_after_launch = True
        self.after_screen(step_number, "launch", screen, None)

    def after_screen(self, step_number, command, screen, clock):
        if len(screen.alerts) > 1:
            titles = ", ".join(repr(alert.get("title")) for alert in screen.alerts)
            self._broken(step_number, "one-alert", "%d alerts at once: %s" % (len(screen.alerts), titles))
        self._check_tab_order(step_number, command, screen)
        self._check_push_choices(step_number, command, screen)
        if clock is not None:
            self._check_ages(step_number, screen, clock)

    def _check_tab_order(self, step_number, command, screen):
        titles = screen.tab_titles()
        if any(bar.get("title") == "Configure" for bar in screen.navigation_bars):
            self.customizing = True  # the sheet for arranging the tabs: confirmed when it closes
            return
        if not titles:
            return
        if self.tab_order is None or self.customizing:
            self.customizing = False
            self.tab_order = titles
        elif titles != self.tab_order:
            self._broken(step_number, "tab-order", "the tab bar shows %s, last confirmed %s" % (
                " | ".join(titles), " | ".join(self.tab_order)))

    def _check_push_choices(self, step_number, command, screen):
        """What a settled Push screen shows is what the service holds; the first one after a
        launch must show what the last one before it showed."""
        if command == "switch":
            self.push_pending = True
        switches = [row for row in screen.rows if row.has_switch]
        if not switches or screen.alerts or any(row.has_spinner for row in screen.rows):
            return
        shown = {(row.section, row.texts[0] if row.texts else ""): row.switch_on for row in switches}
        if self.push_after_launch:
            self.push_after_launch = False
            for key, on in shown.items():
                if key in self.push_choices and self.push_choices[key] != on:
                    self._broken(step_number, "push-choices", "%r shows %s after the launch, %s before it" % (
                        key[1], "on" if on else "off", "on" if self.push_choices[key] else "off"))
        self.push_choices = shown
        self.push_pending = False

    def token_delivered(self, token):
        """Another device's token: its first registration switches everything on."""
        if token != self.push_token:
            self.push_token = token
            self.push_choices.clear()
            self.push_pending = True

    def _check_ages(self, step_number, screen, clock):
        for row in screen.rows:
            for index, text in enumerate(row.texts):
                span = age_range(text)
                if not span:
                    continue
                key = (screen.selected_tab(), tuple(t for i, t in enumerate(row.texts) if i != index))
                earliest, latest = clock - span[1], clock - span[0]
                known = self.publication.get(key)
                if known:
                    slack = 10
                    if earliest > known[1] + slack or latest < known[0] - slack:
                        self._broken(step_number, "ages", "%r shows %r at %s, which does not agree with what it "
                                     "showed before" % (" ".join(key[1]), text, time.strftime(
                                         "%Y-%m-%d %H:%M:%S", time.gmtime(clock))))
                    earliest, latest = max(earliest, known[0]), min(latest, known[1])
                    if earliest > latest:
                        earliest, latest = known
                self.publication[key] = (earliest, latest)

    def forget_ages(self):
        """Stories may have been published again (a new feed): ages start over."""
        self.publication.clear()

    def tip_sent(self, tips_held, could_fail):
        if self.tip_sent_at is not None:
            # The answer of an earlier tip may still come: it is judged with this one.
            tips_held = self.tip_sent_at
            could_fail = could_fail or self.tip_could_fail
        self.tip_sent_at = tips_held
        self.tip_could_fail = could_fail

    def check_tip_alert(self, step_number, screen, tips_held, could_fail):
        if self.tip_sent_at is None:
            return
        self.tip_could_fail = self.tip_could_fail or could_fail
        for alert in screen.alerts:
            title = alert.get("title")
            if title == TIP_SENT and tips_held <= self.tip_sent_at:
                self._broken(step_number, "tips", "the screen says the tip was sent; the newsroom holds none new")
            if title == TIP_FAILED and not self.tip_could_fail:
                self._broken(step_number, "tips", "the screen says sending failed, with the network and the "
                             "tip desk answering")
            if title in (TIP_SENT, TIP_FAILED):
                self.tip_sent_at = None
