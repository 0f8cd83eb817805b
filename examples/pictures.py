"""The pictures of the example test, drawn pixel by pixel.

Each picture is a small RGB canvas written as a PNG with nothing but zlib and
struct, so the same source always gives the same bytes. Labels use a tiny
built-in 5 x 7 font with only the glyphs the pictures need.
"""

import struct
import zlib

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (205, 205, 205)
BLUE = (30, 80, 200)
RED = (200, 30, 30)
GREEN = (20, 140, 60)
BROWN = (150, 100, 50)

# 5 x 7 glyphs, one string of five bits per row.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "v": ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    "t": ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    "s": ["00000", "00000", "01111", "10000", "01110", "00001", "11110"],
    "m": ["00000", "00000", "11010", "10101", "10101", "10101", "10101"],
    "g": ["00000", "01111", "10001", "10001", "01111", "00001", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    ",": ["00000", "00000", "00000", "00000", "00110", "00100", "01000"],
    "=": ["00000", "00000", "11111", "00000", "11111", "00000", "00000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


class Canvas:
    """A width x height picture, white at the start."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[WHITE] * width for _ in range(height)]

    def dot(self, x, y, colour):
        """Colours one pixel; points outside the picture are ignored."""
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def box(self, left, top, right, bottom, colour):
        """Fills the rectangle with both corners included."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.dot(x, y, colour)

    def frame(self, left, top, right, bottom, colour, thickness=1):
        """Draws the outline of the rectangle, `thickness` pixels inwards."""
        for step in range(thickness):
            self.box(left + step, top + step, right - step, top + step, colour)
            self.box(left + step, bottom - step, right - step, bottom - step, colour)
            self.box(left + step, top + step, left + step, bottom - step, colour)
            self.box(right - step, top + step, right - step, bottom - step, colour)

    def line(self, x0, y0, x1, y1, colour, thickness=1):
        """A straight line of square dots `thickness` pixels wide."""
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        half = thickness // 2
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.box(x - half, y - half, x - half + thickness - 1, y - half + thickness - 1, colour)

    def arrow(self, x0, y0, x1, y1, colour, thickness=2):
        """A line from (x0, y0) with a head of two strokes at (x1, y1)."""
        self.line(x0, y0, x1, y1, colour, thickness)
        length = max(((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5, 1)
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        for side in (1, -1):
            hx = x1 - 9 * ux + side * 5 * uy
            hy = y1 - 9 * uy - side * 5 * ux
            self.line(round(hx), round(hy), x1, y1, colour, thickness)

    def text(self, left, top, words, colour, scale=1):
        """Writes `words` in the 5 x 7 font, each glyph 6 x `scale` wide."""
        for index, character in enumerate(words):
            rows = GLYPHS[character]
            for row, bits in enumerate(rows):
                for column, bit in enumerate(bits):
                    if bit == "1":
                        x = left + (index * 6 + column) * scale
                        y = top + row * scale
                        self.box(x, y, x + scale - 1, y + scale - 1, colour)

    def png(self):
        """The picture as the bytes of an 8-bit RGB PNG file."""
        raw = b"".join(
            b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in self.pixels
        )

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        head = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", head)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b"")
        )


def velocity_graph():
    """v(t) of a uniformly accelerated body: 2 m/s at t = 0, 8 m/s at t = 4 s."""
    canvas = Canvas(300, 220)
    left, bottom = 40, 190  # the origin
    per_second, per_metre = 55, 18  # pixels per second and per m/s
    for second in range(1, 5):
        x = left + second * per_second
        canvas.line(x, bottom - 9 * per_metre, x, bottom, GREY)
        canvas.text(x - 2, bottom + 6, str(second), BLACK)
    for speed in range(2, 10, 2):
        y = bottom - speed * per_metre
        canvas.line(left, y, left + 4 * per_second + 20, y, GREY)
        canvas.text(left - 10, y - 3, str(speed), BLACK)
    canvas.text(left - 10, bottom + 6, "0", BLACK)
    canvas.arrow(left, bottom, left + 4 * per_second + 30, bottom, BLACK, 1)
    canvas.arrow(left, bottom, left, bottom - 9 * per_metre - 20, BLACK, 1)
    canvas.text(left + 4 * per_second + 18, bottom - 16, "t, s", BLACK)
    canvas.text(left + 8, 6, "v, m/s", BLACK)
    start, end = bottom - 2 * per_metre, bottom - 8 * per_metre
    canvas.line(left, start, left + 4 * per_second, end, BLUE, 3)
    return canvas.png()


def parallel_circuit():
    """A source feeding two resistors of 6 ohms in parallel."""
    canvas = Canvas(300, 200)
    # The two branches between the nodes at x = 70 and x = 230.
    for y, name in ((50, "R1=6"), (120, "R2=6")):
        canvas.line(70, y, 115, y, BLACK, 2)
        canvas.line(185, y, 230, y, BLACK, 2)
        canvas.frame(115, y - 12, 185, y + 12, BLACK, 2)
        canvas.text(126, y - 30, name, BLUE, 2)
    canvas.line(70, 50, 70, 170, BLACK, 2)
    canvas.line(230, 50, 230, 170, BLACK, 2)
    canvas.box(67, 117, 73, 123, BLACK)
    canvas.box(227, 117, 233, 123, BLACK)
    # The source at the bottom: a long and a short plate.
    canvas.line(70, 170, 140, 170, BLACK, 2)
    canvas.line(160, 170, 230, 170, BLACK, 2)
    canvas.line(140, 152, 140, 188, BLACK, 3)
    canvas.line(160, 160, 160, 180, BLACK, 5)
    canvas.text(126, 140, "+", RED, 2)
    canvas.text(162, 144, "-", RED, 2)
    return canvas.png()


def block_forces():
    """A block at rest on a table with its weight and the table's push."""
    canvas = Canvas(260, 220)
    canvas.box(20, 150, 240, 162, BROWN)
    canvas.box(95, 100, 165, 149, (240, 200, 120))
    canvas.frame(95, 100, 165, 149, BLACK, 2)
    canvas.dot(130, 125, BLACK)
    canvas.box(128, 123, 132, 127, BLACK)
    canvas.arrow(130, 125, 130, 205, RED, 3)
    canvas.text(140, 190, "mg", RED, 2)
    canvas.arrow(130, 149, 130, 40, GREEN, 3)
    canvas.text(140, 40, "N", GREEN, 2)
    return canvas.png()


PICTURES = {
    "velocity.png": velocity_graph,
    "circuit.png": parallel_circuit,
    "forces.png": block_forces,
}
