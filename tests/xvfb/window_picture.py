# Cuts a window's picture out of an Xvfb screen's frame buffer (the XWD file
# that Xvfb -fbdir keeps up to date) and writes it as a PNG file; nothing but
# Python's own modules. drive_windows.sh compares such pictures byte for byte.
# Usage: window_picture.py FRAME-BUFFER COLUMN ROW WIDTH HEIGHT OUTPUT.png
import struct
import sys
import zlib


def fail(reason):
    print("window_picture: " + reason, file=sys.stderr)
    sys.exit(1)


frame_buffer, column, row, width, height, output = sys.argv[1:7]
column, row, width, height = int(column), int(row), int(width), int(height)
with open(frame_buffer, "rb") as file:
    data = file.read()
# The header: 25 big-endian 32-bit fields, then the window name, then the
# colour map (12 bytes an entry), then the pixels in rows of bytes_per_line.
fields = struct.unpack(">25I", data[:100])
header_size, byte_order, bits_per_pixel, bytes_per_line = fields[0], fields[7], fields[11], fields[12]
screen_width, screen_height, colours = fields[4], fields[5], fields[19]
if bits_per_pixel != 32:
    fail("a frame buffer of %d bits per pixel" % bits_per_pixel)
if column < 0 or row < 0 or column + width > screen_width or row + height > screen_height:
    fail("the window %dx%d+%d+%d is not inside the screen" % (width, height, column, row))
pixels = header_size + 12 * colours
lines = []
for line in range(row, row + height):
    start = pixels + line * bytes_per_line + 4 * column
    raw = data[start : start + 4 * width]
    rgb = bytearray(3 * width)
    if byte_order == 0:  # least significant byte first: blue, green, red, unused
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
    else:
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[1::4], raw[2::4], raw[3::4]
    lines.append(b"\0" + bytes(rgb))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


with open(output, "wb") as file:
    file.write(b"\x89PNG\r\n\x1a\n")
    file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
    file.write(chunk(b"IDAT", zlib.compress(b"".join(lines), 6)))
    file.write(chunk(b"IEND", b""))
