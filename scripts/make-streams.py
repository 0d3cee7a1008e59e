#!/usr/bin/env python3
"""Writes the stream resolver's table and the clips' playlists:

    resolver.vela.test/streams.txt           programme id -> stream, one a line
    stream.vela.test/klipp/<id>.m3u8         one playlist per clip, 100001-100096 and 100101-100352
    stream.vela.test/program/<id>.m3u8       one playlist per programme, 200006-200035

The live channel's and the first five programmes' playlists are written by
hand and only listed here; the other programmes get lengths of 20 to 60
minutes from a seeded generator. The first ten clips keep the lengths they were first given; the
others get lengths from a seeded generator, so every run writes the same
bytes and the output is kept in the repository.

Run it from anywhere: `scripts/make-streams.py`.
"""

import random
from pathlib import Path

CONTENT = Path(__file__).resolve().parent.parent / "newsroom" / "content"

LIVE = (82018, "/live/vela-nyheter.m3u8")
CLIPS = range(100001, 100097)  # the clips of the video feeds (scripts/make-feeds.py)
ARCHIVE_CLIPS = range(100101, 100353)  # the archive and district clips (scripts/make-video-content.py)
PROGRAMMES = range(200001, 200036)  # the on-demand programmes (scripts/make-programs-content.py)
HAND_WRITTEN_PROGRAMMES = range(200001, 200006)
FIRST_CLIP_SECONDS = {100001: 95, 100002: 47, 100003: 132, 100004: 64, 100005: 210,
                      100006: 38, 100007: 81, 100008: 156, 100009: 72, 100010: 119}


def clip_seconds():
    rng = random.Random("klipp")
    return {clip: FIRST_CLIP_SECONDS.get(clip) or rng.randint(30, 240) for clip in list(CLIPS) + list(ARCHIVE_CLIPS)}


def programme_seconds():
    rng = random.Random("program")
    return {programme: rng.randint(20, 60) * 60 for programme in PROGRAMMES if programme not in HAND_WRITTEN_PROGRAMMES}


def playlist(clip, seconds):
    return ("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:{s}\n#EXT-X-MEDIA-SEQUENCE:0\n"
            "#EXTINF:{s}.0,\n{clip}-0.ts\n#EXT-X-ENDLIST\n").format(s=seconds, clip=clip)


def table():
    lines = ["# The streams the resolver knows: one programme id a line, then its stream,",
             "# a path on stream.vela.test (or a whole address). Add the ids your feeds use.",
             "# Written by scripts/make-streams.py.",
             "",
             "# The live news channel",
             "{}   {}".format(*LIVE),
             "",
             "# News clips"]
    lines += ["{}  /klipp/{}.m3u8".format(clip, clip) for clip in CLIPS]
    lines += ["", "# Archive and district clips"]
    lines += ["{}  /klipp/{}.m3u8".format(clip, clip) for clip in ARCHIVE_CLIPS]
    lines += ["", "# On-demand programmes"]
    lines += ["{}  /program/{}.m3u8".format(programme, programme) for programme in PROGRAMMES]
    return "\n".join(lines) + "\n"


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return 0
    path.write_text(text, encoding="utf-8")
    return 1


if __name__ == "__main__":
    written = write(CONTENT / "resolver.vela.test" / "streams.txt", table())
    for clip, seconds in clip_seconds().items():
        written += write(CONTENT / "stream.vela.test" / "klipp" / "{}.m3u8".format(clip), playlist(clip, seconds))
    for programme, seconds in programme_seconds().items():
        written += write(CONTENT / "stream.vela.test" / "program" / "{}.m3u8".format(programme),
                         playlist(programme, seconds))
    print("wrote {} files".format(written))
