"""One walk: a newsroom and a fresh home, the application launched on them,
and steps done one after another (drawn at random, or replayed from a
journey), each followed by the checks of what a reader is promised."""

import os
import random
import shutil
import tempfile
import time

from .checks import Broken, Promises
from .processes import Application, Newsroom
from .screen import Screen
from .steps import StepChooser

# Where a walk looks for the tab bar: the step that asks for it.
TAB_BAR_PROBE = "?tab-bar"
MOST_MOVES_TO_THE_TAB_BAR = 8
# Rows that lead nowhere by design: the newsroom's apps feed gives Vela Barn its store link as
# plain text, which the application does not read (it takes a link from its CDATA section only).
ROWS_THAT_LEAD_NOWHERE = {"Vela Barn"}
# Routes whose faults may make sending a tip fail.
TIP_ROUTES = ("*", "tips.vela.test/*", "tips.vela.test/tips/upload")


class Settings:
    def __init__(self, morvik, newsroom, idle_wait=2, stall_limit=60, report_only=(), answer_timeout=900,
                 world_share=0.2, probe_every=15, keep=False, log=None):
        self.morvik = morvik
        self.newsroom = newsroom
        self.idle_wait = idle_wait
        self.stall_limit = stall_limit
        self.report_only = report_only
        self.answer_timeout = answer_timeout
        self.world_share = world_share
        self.probe_every = probe_every
        self.keep = keep
        self.log = log


class Outcome:
    def __init__(self, steps, broken, promises, seconds):
        self.steps = steps
        self.broken = broken
        self.promises = promises
        self.seconds = seconds


class Walk:
    def __init__(self, settings):
        self._settings = settings
        self._folder = tempfile.mkdtemp(prefix="vela-chaos-")
        self._home = os.path.join(self._folder, "home")
        os.makedirs(self._home)
        self._newsroom = Newsroom(settings.newsroom, os.path.join(self._folder, "newsroom"))
        self._app = None
        self._faults = {}
        self._network_on = True
        self._offset = 0.0          # time passed by journeys since the launch, on top of real time
        self._screen = None
        self._text = ""
        self._token = None          # the device token the phone gave the application
        self.promises = Promises(settings.stall_limit, settings.report_only)
        self.steps = []

    # The program's clock: real time, plus what journeys moved it on since the launch.
    def _clock(self):
        return time.time() + self._offset

    def _log(self, line):
        if self._settings.log:
            self._settings.log(line)

    def _launch(self):
        self._app = Application(self._settings.morvik, self._home, self._newsroom.url, self._settings.idle_wait,
                                os.path.join(self._folder, "stderr.txt"), self._settings.answer_timeout)
        self._app.launch()
        self._offset = 0.0
        if self._app.launch_text is None:
            self._check_alive("launch")
            raise Broken("served", "the launch never ended")
        self._text = self._app.launch_text
        self._look("launch")
        self.promises.after_launch(len(self.steps), self._screen)
        if self._token:
            # The phone's system gives the application its device token again at every launch.
            self._reader("token " + self._token)

    def _check_alive(self, step):
        report = self._app.sanitizer_report()
        if report:
            raise Broken("lives", "after %r:\n%s" % (step, report))
        if not self._app.alive():
            raise Broken("lives", "the program ended after %r with status %s" % (step, self._app.exit_status()))

    def _perform(self, command):
        answer = self._app.perform(command)
        if answer is None:
            self._check_alive(command)
            raise Broken("served", "%r was not answered within %d s" % (command, self._settings.answer_timeout))
        self._check_alive(command)
        return answer

    def _look(self, command):
        answer = self._perform("dump-json")
        try:
            self._screen = Screen.parse(answer.text.strip().splitlines()[-1], self._text)
        except (ValueError, IndexError) as error:
            raise Broken("lives", "the screen after %r could not be read: %s" % (command, error))

    def _faulty_routes(self):
        return [route for route, fault in self._faults.items() if fault != "none"]

    def _tips_could_fail(self):
        return not self._network_on or any(
            route in TIP_ROUTES and fault != "none" for route, fault in self._faults.items())

    # The world's steps.
    def _world(self, step):
        words = step[1:].split(" ", 1)
        if words[0] == "kill":
            self._app.kill()
            self._launch()
            return
        if words[0] == "network":
            self._network_on = words[1] == "on"
        elif words[0] == "fault":
            route, _, fault = words[1].rpartition("=")
            self._faults[route] = fault
        self._newsroom.clear_faults()
        if self._network_on:
            for route, fault in self._faults.items():
                if fault != "none":
                    self._newsroom.set_fault(route, fault)
        else:
            self._newsroom.set_fault("*", "down")

    def _reader(self, step):
        before = self._screen.comparable() if self._screen else None
        row_before = self._row_for(step)
        tips_before = self._newsroom.tips_received()
        answer = self._perform(step)
        self.promises.after_command(len(self.steps), step, answer, self._settings.idle_wait)
        name, _, argument = step.partition(" ")
        if answer.message is None:
            if name in ("wait", "background"):
                self._offset += float(argument)
            if name == "token":
                self._token = argument
                self.promises.token_delivered(argument)
            if name == "tap" and argument == "Send tip":
                self.promises.tip_sent(tips_before, self._tips_could_fail())
        self._look(step)
        confirmed = name if answer.message is None else ""
        self.promises.after_screen(len(self.steps), confirmed, self._screen, self._clock())
        self.promises.check_tip_alert(len(self.steps), self._screen, self._newsroom.tips_received(),
                                      self._tips_could_fail())
        # Judged with every server answering: a row may wait for its answer before it shows anything.
        judged = self._network_on and not self._faulty_routes()
        if judged and row_before and row_before.opens_something() and answer.message is None and not (
                ROWS_THAT_LEAD_NOWHERE & set(row_before.texts)):
            for _ in range(3):
                if self._screen.comparable() != before or answer.opened:
                    break
                self._look(step)  # a busy machine may answer later than the idle wait
            else:
                self.promises._broken(len(self.steps), "live-rows", "%r (%s) does nothing" % (
                    step, " ".join(row_before.texts)))
        return answer

    def _row_for(self, step):
        name, _, argument = step.partition(" ")
        if name != "row" or not self._screen or self._screen.alerts or self._screen.sheets:
            return None
        for row in self._screen.rows:
            if argument == "%d %d" % (row.section, row.row):
                return row
        return None

    def _ways_out(self):
        """The moves that may lead back to the tab bar from this screen, the likeliest first."""
        screen = self._screen
        shown = screen.alerts or screen.sheets
        if shown:
            buttons = shown[-1].get("buttons") or ["OK"]
            # A sheet's destructive button leaves what it asks about (a draft's Delete Draft); its
            # cancel button would go back to it.
            way = shown[-1].get("destructiveButtonIndex", -1)
            if not 0 <= way < len(buttons):
                way = shown[-1].get("cancelButtonIndex", -1)
            button = buttons[way] if 0 <= way < len(buttons) else buttons[-1]
            return [("alert " if screen.alerts else "sheet ") + button]
        moves = []
        if screen.players:
            moves.append("cancel-video")
        if "Done" in screen.bar_titles:
            moves.append("done")
        if "Cancel" in screen.bar_titles or "Cancel" in screen.buttons:
            moves += ["cancel", "tap Cancel"]  # the composers and dialogs; the picture picker
        if screen.has_back():
            moves.append("back")
        if screen.snapshot.get("interfaceOrientation") == "landscape":
            moves += ["flicker close", "rotate portrait"]  # the clips' flicker lies over the tabs
        # Last, what a reader does when nothing answers a touch: waits a little.
        return moves + ["tab News", "wait 5"]

    def _reach_the_tab_bar(self):
        """Answers alerts, closes what covers, backs out, until a tab is chosen."""
        refused = set()
        tried = []
        for _ in range(MOST_MOVES_TO_THE_TAB_BAR):
            # A move done twice to no avail gives way to the next one.
            move = next(m for m in self._ways_out() if m == "wait 5" or m.startswith(("alert ", "sheet ")) or (
                m not in refused and tried.count(m) < 2))
            tried.append(move)
            answer = self._reader(move)
            if move == "tab News" and answer.message is None:
                return
            if move == "wait 5":
                refused.clear()
            elif answer.message is not None:
                refused.add(move)
        raise Broken("tab-bar", "not reached in %d moves; the screen:\n%s" % (MOST_MOVES_TO_THE_TAB_BAR,
                                                                               self._screen.summary()))

    def do(self, step):
        self.steps.append(step)
        self._log("%5d  %s" % (len(self.steps), step))
        if step.startswith("!"):
            self._world(step)
            self._check_alive(step)
        elif step == TAB_BAR_PROBE:
            self._reach_the_tab_bar()
        else:
            self._reader(step)

    def run(self, steps=None, seed=None, step_count=None, deadline=None):
        """Replays `steps`, or draws `step_count` steps (or until `deadline`) from `seed`."""
        started = time.monotonic()
        broken = None
        try:
            self._launch()
            if steps is not None:
                for step in steps:
                    self.do(step)
            else:
                chooser = StepChooser(random.Random(seed))
                rng = random.Random(seed * 7919 + 1)
                while (step_count is None or len(self.steps) < step_count) and (
                        deadline is None or time.monotonic() < deadline):
                    if self._settings.probe_every and len(self.steps) % self._settings.probe_every == \
                            self._settings.probe_every - 1:
                        self.do(TAB_BAR_PROBE)
                    elif rng.random() < self._settings.world_share:
                        self.do(chooser.world_step(self._network_on, self._faulty_routes()))
                    else:
                        self.do(chooser.reader_step(self._screen))
            self._finish()
        except Broken as problem:
            broken = problem
        finally:
            self.close()
        return Outcome(list(self.steps), broken, self.promises, time.monotonic() - started)

    def _finish(self):
        """The last promises: the tab bar is reached, and the program leaves cleanly."""
        self.do(TAB_BAR_PROBE)
        # Held answers are let go first: what is still outstanding at the exit is not the walk's to judge.
        self._faults.clear()
        self._world("!network on")
        self._app.quit()
        report = self._app.sanitizer_report()
        if report:
            raise Broken("lives", "when leaving:\n%s" % report)

    def close(self):
        if self._app:
            self._app.kill()
        self._newsroom.stop()
        if not self._settings.keep:
            shutil.rmtree(self._folder, ignore_errors=True)
