#!/usr/bin/env python3
"""Draws the application's artwork (simple, clean PNG pictures) into resources/.

Run it again after changing a drawing: `scripts/make-artwork.py`. It needs only
Python's standard library.
"""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "resources"

NAVY = (0, 51, 102)
DEEP = (0, 30, 66)
SKY = (0, 102, 204)
WHITE = (255, 255, 255)
LIGHT = (236, 239, 243)
GREY = (160, 166, 174)
DARK = (40, 44, 52)
RED = (204, 32, 39)


def in_rounded_rect(x0, y0, w, h, radius):
    def inside(x, y):
        if not (x0 <= x <= x0 + w and y0 <= y <= y0 + h):
            return False
        cx = min(max(x, x0 + radius), x0 + w - radius)
        cy = min(max(y, y0 + radius), y0 + h - radius)
        return math.hypot(x - cx, y - cy) <= radius
    return inside


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0), alpha=0):
        self.width, self.height = width, height
        self.pixels = [[list(colour) + [alpha] for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, alpha=255):
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0:
            return
        pixel = self.pixels[y][x]
        a = alpha / 255.0
        old = pixel[3] / 255.0
        out = a + old * (1 - a)
        for i in range(3):
            pixel[i] = round((colour[i] * a + pixel[i] * old * (1 - a)) / out) if out else 0
        pixel[3] = round(out * 255)

    def fill(self, colour, alpha=255):
        self.rect(0, 0, self.width, self.height, colour, alpha)

    def rect(self, x0, y0, w, h, colour, alpha=255):
        for y in range(max(0, y0), min(self.height, y0 + h)):
            for x in range(max(0, x0), min(self.width, x0 + w)):
                self.blend(x, y, colour, alpha)

    def vertical_gradient(self, top, bottom, alpha=255):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            colour = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            for x in range(self.width):
                self.blend(x, y, colour, alpha)

    def coverage(self, inside, x, y):
        """Fraction of a pixel inside a shape, from 4x4 samples (smooth edges)."""
        hits = 0
        for sy in range(4):
            for sx in range(4):
                if inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4):
                    hits += 1
        return hits / 16

    def shape(self, inside, colour, alpha=255, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                c = self.coverage(inside, x, y)
                if c:
                    self.blend(x, y, colour, round(alpha * c))

    def gradient_shape(self, inside, top, bottom, box):
        """A shape filled with a vertical gradient from top to bottom of its box."""
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            t = min(1, max(0, (y + 0.5 - y0) / max(1, y1 - y0)))
            colour = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                c = self.coverage(inside, x, y)
                if c:
                    self.blend(x, y, colour, round(255 * c))

    def circle(self, cx, cy, r, colour, alpha=255, ring=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return d <= r and (ring is None or d >= r - ring)
        self.shape(inside, colour, alpha, (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))

    def rounded_rect(self, x0, y0, w, h, radius, colour, alpha=255):
        self.shape(in_rounded_rect(x0, y0, w, h, radius), colour, alpha, (x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1))

    def polygon(self, points, colour, alpha=255):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, colour, alpha, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1))

    def line(self, x0, y0, x1, y1, width, colour, alpha=255):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)],
                     colour, alpha)

    def save(self, name):
        rows = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in self.pixels)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(rows, 9))
               + chunk(b"IEND", b""))
        (OUT / name).write_bytes(png)


def logo(canvas, x, y, size, colour):
    """The Vela mark: a sail-like V."""
    canvas.polygon([(x, y), (x + size * 0.36, y), (x + size * 0.5, y + size * 0.62),
                    (x + size * 0.64, y), (x + size, y), (x + size * 0.58, y + size),
                    (x + size * 0.42, y + size)], colour)


def triangle_right(canvas, x, y, w, h, colour, alpha=255):
    canvas.polygon([(x, y), (x + w, y + h / 2), (x, y + h)], colour, alpha)


def triangle_left(canvas, x, y, w, h, colour, alpha=255):
    canvas.polygon([(x + w, y), (x, y + h / 2), (x + w, y + h)], colour, alpha)


def backgrounds():
    c = Canvas(320, 44)
    c.vertical_gradient((24, 84, 150), NAVY)
    c.rect(0, 43, 320, 1, DEEP)
    c.save("bg_navbar.png")

    c = Canvas(320, 480)
    c.vertical_gradient(WHITE, (214, 220, 228))
    c.save("gradient_background.png")

    c = Canvas(320, 480)
    c.fill((197, 204, 212))
    for x in range(0, 320, 7):
        c.rect(x, 0, 3, 480, (203, 210, 218))
    c.save("groupedTableViewBackground.png")

    c = Canvas(100, 30)
    logo(c, 4, 3, 24, WHITE)
    for i, w in enumerate((52, 40)):
        c.rounded_rect(36, 7 + i * 10, w, 6, 3, WHITE, 230 - i * 60)
    c.save("velamorvik_navlogo.png")


def placeholders():
    for name, w, h in (("placeholder_morvik_480x306.png", 480, 306),
                       ("placeholder_morvik_320x180.png", 320, 180),
                       ("placeholder.png", 60, 45)):
        c = Canvas(w, h)
        c.vertical_gradient((214, 220, 228), (186, 194, 204))
        size = min(w, h) * 0.4
        logo(c, (w - size) / 2, (h - size) / 2, size, WHITE)
        c.save(name)

    c = Canvas(40, 40)
    c.rounded_rect(2, 2, 36, 36, 7, GREY)
    c.rounded_rect(11, 11, 18, 18, 3, WHITE, 200)
    c.save("dummy_icon.png")

    # The face of the Tip us form's 300x30 button, under a centred white caption
    # with a dark shadow: a blue-grey pill with a camera at the left, clear of
    # the caption.
    c = Canvas(300, 30)
    c.gradient_shape(in_rounded_rect(0, 0, 300, 30, 15), (70, 82, 100), (40, 48, 62), (0, 0, 300, 30))
    c.gradient_shape(in_rounded_rect(1, 1, 298, 28, 14), (128, 142, 162), (78, 92, 114), (1, 1, 299, 29))
    c.rect(14, 2, 272, 1, WHITE, 50)
    c.rounded_rect(14, 10, 22, 14, 3, WHITE, 230)
    c.rounded_rect(20, 7, 9, 5, 1.5, WHITE, 230)
    c.circle(25, 17, 5, (92, 106, 128))
    c.circle(25, 17, 3, WHITE, 230)
    c.save("addPhotoButton.png")


def video_loading():
    for name, w, h in (("laster-video-568h.png", 320, 568), ("laster-video-640x960.png", 640, 960),
                       ("laster-video-568w.png", 568, 320), ("laster-video-960x640.png", 960, 640)):
        c = Canvas(w, h)
        c.vertical_gradient((16, 20, 28), (2, 4, 8))
        size = min(w, h) * 0.18
        logo(c, (w - size) / 2, h * 0.28 - size / 2, size, (90, 110, 140))
        c.save(name)


def controls():
    for name, colour in (("next.png", WHITE), ("next_off.png", GREY)):
        c = Canvas(20, 20)
        triangle_right(c, 5, 3, 11, 14, colour)
        c.save(name)
    for name, colour in (("previous.png", WHITE), ("previous_off.png", GREY)):
        c = Canvas(20, 20)
        triangle_left(c, 4, 3, 11, 14, colour)
        c.save(name)
    c = Canvas(20, 20)
    triangle_left(c, 3, 3, 13, 14, WHITE)
    c.save("toolbar_previous.png")
    c = Canvas(20, 20)
    triangle_right(c, 4, 3, 13, 14, WHITE)
    c.save("toolbar_next.png")

    for name, colour in (("toggleOn.png", (52, 168, 83)), ("toggleOff.png", GREY)):
        c = Canvas(79, 27)
        c.rounded_rect(0, 0, 79, 27, 13.5, colour)
        knob = 65 if name == "toggleOn.png" else 14
        c.circle(knob, 13.5, 11.5, WHITE)
        c.save(name)

    c = Canvas(60, 60)
    c.circle(30, 30, 28, (0, 0, 0), 140)
    c.circle(30, 30, 28, WHITE, 255, ring=3)
    triangle_right(c, 23, 17, 20, 26, WHITE)
    c.save("playIconLarge.png")

    c = Canvas(20, 20)
    c.rounded_rect(1, 3, 18, 14, 2, DARK)
    triangle_right(c, 8, 6, 6, 8, WHITE)
    c.save("icon_videoclip.png")

    c = Canvas(30, 30)
    c.circle(15, 15, 14, (0, 0, 0), 180)
    c.line(10, 10, 20, 20, 3, WHITE)
    c.line(20, 10, 10, 20, 3, WHITE)
    c.save("icon_close.png")

    c = Canvas(30, 55)
    c.rect(11, 2, 8, 34, SKY)
    c.polygon([(2, 34), (28, 34), (15, 53)], SKY)
    c.save("blueArrow.png")

    # The 90x30 share buttons of a clip: the service's mark on its colour in the
    # left 30 points, a light face behind the black caption that starts at 30.
    for name, colour, mark in (("btn_share_twitter.png", (29, 161, 242), "bird"),
                               ("btn_share_facebook.png", (59, 89, 152), "f"),
                               ("btn_share_mail.png", (96, 104, 116), "mail")):
        c = Canvas(90, 30)
        outline = in_rounded_rect(0, 0, 90, 30, 5)
        face = in_rounded_rect(1, 1, 88, 28, 4)
        c.shape(outline, (150, 158, 170))
        c.gradient_shape(face, (252, 253, 254), (218, 223, 230), (1, 1, 89, 29))
        c.shape(lambda x, y: face(x, y) and x < 28, colour, box=(1, 1, 28, 29))
        c.rect(28, 1, 1, 28, (150, 158, 170))
        if mark == "f":
            c.rect(13, 8, 4, 17, WHITE)
            c.rect(10, 13, 10, 3, WHITE)
            c.rounded_rect(13, 6, 8, 4, 2, WHITE)
        elif mark == "bird":
            c.circle(13, 17, 6, WHITE)
            c.circle(18.5, 11.5, 3.5, WHITE)
            c.polygon([(21, 9.5), (25.5, 10.5), (21.5, 12.5)], WHITE)
            c.polygon([(8.5, 15), (3, 12), (6, 20)], WHITE)
            c.line(9, 17, 15, 19, 1.4, colour)
        else:
            c.rect(6, 9, 16, 12, WHITE)
            c.line(6, 9, 14, 16, 1.6, colour)
            c.line(22, 9, 14, 16, 1.6, colour)
        c.save(name)


def tab_icons():
    """Tab icons are drawn as alpha masks, as tab bars expect."""
    def icon(name, draw):
        c = Canvas(30, 30)
        draw(c)
        c.save(name)

    icon("tab_article.png", lambda c: [c.rect(5, 5, 20, 20, WHITE), c.rect(8, 9, 14, 3, DARK),
                                        c.rect(8, 14, 14, 2, DARK), c.rect(8, 18, 10, 2, DARK)])
    icon("tab_video.png", lambda c: [c.rounded_rect(3, 7, 18, 16, 2, WHITE),
                                      c.polygon([(22, 12), (28, 8), (28, 22), (22, 18)], WHITE)])
    icon("tab_programs.png", lambda c: [c.rounded_rect(3, 6, 24, 17, 2, WHITE), c.rect(11, 24, 8, 3, WHITE),
                                         triangle_right(c, 12, 10, 8, 9, DARK)])
    icon("tab_live.png", lambda c: [c.circle(15, 15, 5, WHITE), c.circle(15, 15, 10, WHITE, ring=2),
                                     c.circle(15, 15, 14, WHITE, 160, ring=2)])
    icon("tab_blog.png", lambda c: [c.line(7, 23, 22, 8, 5, WHITE), c.polygon([(4, 26), (5, 21), (9, 25)], WHITE)])
    icon("tab_tipsoss.png", lambda c: [c.circle(15, 12, 8, WHITE), c.rect(12, 20, 6, 5, WHITE),
                                        c.rect(12, 26, 6, 2, WHITE)])
    icon("tab_weather.png", lambda c: [c.circle(12, 12, 6, WHITE), c.rounded_rect(8, 15, 19, 9, 4.5, WHITE)])
    icon("tab_flereapps.png", lambda c: [c.rounded_rect(x, y, 9, 9, 2, WHITE) for x in (5, 16) for y in (5, 16)])
    icon("tab_feedback-support.png", lambda c: [c.rounded_rect(3, 5, 24, 16, 5, WHITE),
                                                 c.polygon([(8, 20), (14, 20), (7, 27)], WHITE)])
    icon("tab_push.png", lambda c: [c.rounded_rect(8, 6, 14, 16, 7, WHITE), c.rect(6, 18, 18, 4, WHITE),
                                     c.circle(15, 25, 3, WHITE)])
    icon("tab_info.png", lambda c: [c.circle(15, 15, 13, WHITE, ring=2.5), c.circle(15, 9, 2, WHITE),
                                     c.rect(13, 13, 4, 10, WHITE)])


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    backgrounds()
    placeholders()
    video_loading()
    controls()
    tab_icons()
