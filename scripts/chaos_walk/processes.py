"""The two programs a walk drives: the newsroom in a process of its own (it
keeps its state and faults while the application is killed and launched
again) and the application in its reader's terminal, one command a line."""

import os
import re
import signal
import subprocess
import threading
import time
import urllib.parse
import urllib.request

PROMPT = "vela-morvik> "
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                     "AddressSanitizer:DEADLYSIGNAL", "terminate called")


class Newsroom:
    """`vela-newsroom` on a free loopback port, its records in `data`."""

    def __init__(self, binary, data):
        self.data = data
        self._process = subprocess.Popen(
            [binary, "--port", "0", "--data", data],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self._process.stdout.readline()
        found = re.search(r"on (http://[0-9.]+:[0-9]+) for", line)
        if not found:
            self.stop()
            raise RuntimeError("vela-newsroom did not say where it listens: " + line)
        self.url = found.group(1)

    def _control(self, path):
        # The newsroom changes nothing on a GET: its control addresses take a POST.
        request = urllib.request.Request(self.url + "/_newsroom/" + path, data=b"", method="POST")
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.read().decode("utf-8", "replace")

    def set_fault(self, route, fault):
        query = urllib.parse.urlencode({"route": route, "fault": fault})
        self._control("fault?" + query)

    def clear_faults(self):
        self._control("faults/clear")

    def tips_received(self):
        folder = os.path.join(self.data, "tips")
        if not os.path.isdir(folder):
            return 0
        return sum(1 for name in os.listdir(folder) if name.startswith("tip-"))

    def stop(self):
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGTERM)
            try:
                self._process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()


class Answer:
    """What the terminal printed for one command, and how long it took."""

    def __init__(self, text, seconds, command):
        self.seconds = seconds
        self.message = None
        prefix = command + ": "
        for line in text.splitlines():
            if line.startswith(prefix):
                self.message = line[len(prefix):]
                break
        self.text = text
        self.opened = any(line.startswith("opened ") for line in text.splitlines())


class Application:
    """`vela-morvik` in its reader's terminal against the newsroom."""

    def __init__(self, binary, home, newsroom_url, idle_wait, stderr_path, answer_timeout):
        self._binary = binary
        self._home = home
        self._newsroom_url = newsroom_url
        self._idle_wait = idle_wait
        self._stderr_path = stderr_path
        self._answer_timeout = answer_timeout
        self._process = None
        self.launch_text = None

    def launch(self):
        self._stderr = open(self._stderr_path, "a")
        self._stderr_start = self._stderr.tell()
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0", LANGUAGE="en")
        self._process = subprocess.Popen(
            [self._binary, "--home", self._home, "--newsroom", self._newsroom_url,
             "--idle-wait", str(self._idle_wait)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._stderr, env=env)
        self._buffer = bytearray()
        self._closed = False
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.launch_text = self._until_prompt(time.monotonic())

    def _read(self):
        stream = self._process.stdout
        while True:
            chunk = stream.read1(65536)
            with self._lock:
                if not chunk:
                    self._closed = True
                    self._lock.notify_all()
                    return
                self._buffer.extend(chunk)
                self._lock.notify_all()

    def _until_prompt(self, started):
        marker = PROMPT.encode()
        deadline = started + self._answer_timeout
        with self._lock:
            while not self._buffer.endswith(marker):
                if self._closed:
                    return None
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(min(left, 1))
            text = self._buffer[:-len(marker)].decode("utf-8", "replace")
            self._buffer.clear()
            return text

    def perform(self, command):
        """The command's answer, or None when the program ended or never answered."""
        started = time.monotonic()
        try:
            self._process.stdin.write((command + "\n").encode())
            self._process.stdin.flush()
        except (BrokenPipeError, OSError):
            return None
        text = self._until_prompt(started)
        if text is None:
            return None
        return Answer(text, time.monotonic() - started, command)

    def alive(self):
        return self._process is not None and self._process.poll() is None

    def exit_status(self):
        return self._process.poll() if self._process else None

    def sanitizer_report(self):
        """The sanitizer's or runtime's report this launch wrote, if any."""
        if not self._stderr.closed:
            self._stderr.flush()
        with open(self._stderr_path, errors="replace") as errors:
            errors.seek(self._stderr_start)
            text = errors.read()
        for marker in SANITIZER_MARKERS:
            at = text.find(marker)
            if at >= 0:
                return text[max(0, at - 200):at + 3000]
        return None

    def kill(self):
        if self.alive():
            self._process.send_signal(signal.SIGKILL)
        if self._process:
            self._process.wait()
            self._stderr.close()

    def quit(self):
        """Leaves as a reader does; the leak check runs at the exit."""
        if self.alive():
            try:
                self._process.stdin.write(b"quit\n")
                self._process.stdin.flush()
                self._process.stdin.close()
                self._process.wait(timeout=self._answer_timeout)
            except (BrokenPipeError, OSError, subprocess.TimeoutExpired):
                self._process.kill()
                self._process.wait()
        if self._process:
            self._stderr.close()
