# Prints where the rows of a runner's question grid stand on the screen, read
# through the accessibility bus as a screen reader reads them (pyatspi): one
# line per row, "COLUMN ROW WIDTH HEIGHT" of the row (its cells together) in
# screen pixels, in the order of the rows. drive_windows.sh clicks the rows
# there, so that its clicks follow the grid's real row height and columns
# whatever the faces are.
# Usage: grid_rows.py WINDOW-TITLE; exits 1 when no window shows a grid with
# rows within twenty seconds.
import sys
import time

import pyatspi


def grid(title):
    # The window named so first; a runner's window names itself after its
    # test for screen readers ("Тест: ..."), so then the one window on the
    # drive's private bus that shows a grid with rows.
    desktop = pyatspi.Registry.getDesktop(0)
    for named in (True, False):
        for application in desktop:
            if application is None:
                continue
            for frame in application:
                if frame is None or (named and frame.name != title):
                    continue
                for child in frame:
                    if child is not None and child.getRoleName() == "table":
                        table = child.queryTable()
                        if table.nRows > 0:
                            return table
    return None


def row_extents(table, row):
    left = top = None
    right = bottom = None
    for column in range(table.nColumns):
        cell = table.getAccessibleAt(row, column)
        extents = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            continue  # a hidden column
        left = extents.x if left is None else min(left, extents.x)
        top = extents.y if top is None else min(top, extents.y)
        right = extents.x + extents.width if right is None else max(right, extents.x + extents.width)
        bottom = extents.y + extents.height if bottom is None else max(bottom, extents.y + extents.height)
    if left is None:
        return None
    return left, top, right - left, bottom - top


title = sys.argv[1]
deadline = time.monotonic() + 20
table = grid(title)
while table is None and time.monotonic() < deadline:
    time.sleep(0.1)
    table = grid(title)
if table is None:
    print("grid_rows: no grid with rows in a window %r" % title, file=sys.stderr)
    sys.exit(1)
for row in range(table.nRows):
    extents = row_extents(table, row)
    if extents is None:
        print("grid_rows: row %d of %r has no place on the screen" % (row + 1, title), file=sys.stderr)
        sys.exit(1)
    print(*extents)
