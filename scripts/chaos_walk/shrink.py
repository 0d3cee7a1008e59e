"""The shortest journey that still breaks the same promise: steps are dropped,
in chunks and then one by one, for as long as the journey still fails
(delta debugging), within a time budget."""

import time


def shortest_failing(steps, promise, replay, budget_seconds, log=print):
    """`replay(steps)` gives the promise a replay broke, or None."""
    deadline = time.monotonic() + budget_seconds
    current = list(steps)
    chunks = 2
    replays = 0
    while len(current) > 1 and time.monotonic() < deadline:
        size = max(1, len(current) // chunks)
        dropped_any = False
        start = 0
        while start < len(current) and time.monotonic() < deadline:
            candidate = current[:start] + current[start + size:]
            replays += 1
            if candidate and replay(candidate) == promise:
                current = candidate
                dropped_any = True
                log("  still fails with %d steps" % len(current))
            else:
                start += size
        if not dropped_any:
            if size == 1:
                break
            chunks = min(len(current), chunks * 2)
        else:
            chunks = max(2, chunks - 1)
    return current, replays, time.monotonic() < deadline
