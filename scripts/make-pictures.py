#!/usr/bin/python3
"""Draws the newsroom's pictures: the articles' and clips' thumbnails on
static.vela.test, in every size the screens ask for, as small JPEG files.

    static.vela.test/blogg/morvik/<guid>_122x90.jpg      blog posts 77100-77219
    static.vela.test/nyheter/bilder/<guid>_122x90.jpg    news articles 124100-124259
    static.vela.test/video/morvik/<id>.jpg               clips 100001-100096 (480x270)
    static.vela.test/video/morvik/<id>_122x90.jpg        the clips' list thumbnails
    static.vela.test/video/morvik/<id>_246x138.jpg       the video screens' size
    static.vela.test/video/morvik/<id>_568x320.jpg       the page flicker's size

Each picture is a gradient in the colours of its section with a simple shape
and its number drawn as large block digits, so a reader can tell the rows
apart and see which row got which picture. One post of the blog has a second
enclosure (77102b), which gets a picture too.

Every run writes the same bytes (no randomness, no time stamps, fixed encoder
settings), so the pictures are kept in the repository and the build does not
need Python. Needs Pillow from Debian (python3-pil), hence Debian's own
python3 in the first line.

Run it from anywhere: `scripts/make-pictures.py`.
"""

import colorsys
import io
from pathlib import Path

from PIL import Image, ImageDraw

STATIC = Path(__file__).resolve().parent.parent / "newsroom" / "content" / "static.vela.test"

QUALITY = 70
CLIP_SIZES = [("", (480, 270)), ("_122x90", (122, 90)), ("_246x138", (246, 138)), ("_568x320", (568, 320))]

# Block digits on a 3x5 grid ("#" is a filled cell).
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
    "b": ["#..", "#..", "###", "#.#", "###"],
}


def colour(hue, saturation, value):
    r, g, b = colorsys.hsv_to_rgb(hue % 1.0, saturation, value)
    return round(r * 255), round(g * 255), round(b * 255)


def gradient(size, top, bottom):
    width, height = size
    column = Image.new("RGB", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        column.putpixel((0, y), tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)))
    return column.resize(size)


def shape(draw, size, kind, fill):
    """A sun, a hill or a wave: the drawing depends on the picture's number."""
    width, height = size
    if kind == 0:
        r = height * 0.22
        cx, cy = width * 0.78, height * 0.3
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=fill)
    elif kind == 1:
        draw.polygon([(0, height), (width * 0.35, height * 0.45), (width * 0.7, height)], fill=fill)
        draw.polygon([(width * 0.45, height), (width * 0.8, height * 0.55), (width * 1.1, height)], fill=fill)
    else:
        step = max(4, width // 8)
        points = [(x, height * (0.72 if (x // step) % 2 else 0.62)) for x in range(0, width + step, step)]
        draw.polygon([(0, height)] + points + [(width, height)], fill=fill)


def digits(draw, size, text, fill):
    """The number as block digits, centred, about half the picture tall."""
    width, height = size
    cell = max(1, min(height // 10, width * 3 // (4 * 4 * len(text))))
    gap = cell
    total = len(text) * 3 * cell + (len(text) - 1) * gap
    left = (width - total) // 2
    top = (height - 5 * cell) // 2
    for index, character in enumerate(text):
        x0 = left + index * (3 * cell + gap)
        for row, line in enumerate(DIGITS[character]):
            for col, mark in enumerate(line):
                if mark == "#":
                    x, y = x0 + col * cell, top + row * cell
                    draw.rectangle([x, y, x + cell - 1, y + cell - 1], fill=fill)


def picture(size, number, hue, label):
    kind = number % 3
    shift = (number % 12) / 48.0
    top = colour(hue + shift, 0.55, 0.95)
    bottom = colour(hue + shift + 0.08, 0.85, 0.45)
    image = gradient(size, top, bottom)
    draw = ImageDraw.Draw(image)
    shape(draw, size, kind, colour(hue + shift + 0.5, 0.35, 0.98))
    shadow = max(1, size[1] // 60)
    label_size = (size[0] + 2 * shadow, size[1] + 2 * shadow)
    digits(draw, label_size, label, (20, 24, 32))  # drop shadow, shifted down and right
    digits(draw, size, label, (255, 255, 255))
    return image


def jpeg(image):
    out = io.BytesIO()
    image.save(out, "JPEG", quality=QUALITY, optimize=True, progressive=False, subsampling="4:2:0")
    return out.getvalue()


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return 0
    path.write_bytes(data)
    return 1


def article_pictures():
    written = 0
    posts = [(guid, "blogg/morvik", 0.58) for guid in range(77100, 77220)]
    posts += [(guid, "nyheter/bilder", 0.02) for guid in range(124100, 124260)]
    for guid, folder, hue in posts:
        written += write(STATIC / folder / "{}_122x90.jpg".format(guid),
                         jpeg(picture((122, 90), guid, hue, str(guid % 1000).zfill(3))))
    written += write(STATIC / "blogg/morvik/77102b_122x90.jpg",
                     jpeg(picture((122, 90), 77102, 0.3, "102b")))
    return written


def clip_pictures():
    written = 0
    for clip in range(100001, 100097):
        for suffix, size in CLIP_SIZES:
            written += write(STATIC / "video/morvik/{}{}.jpg".format(clip, suffix),
                             jpeg(picture(size, clip, 0.42, str(clip % 100).zfill(2))))
    return written


if __name__ == "__main__":
    count = article_pictures() + clip_pictures()
    total = sum(path.stat().st_size for path in STATIC.rglob("*.jpg"))
    print("wrote {} pictures; static.vela.test holds {:.1f} MB of JPEG".format(count, total / 1e6))
