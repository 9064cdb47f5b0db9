# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

"""What a screen reader hears of the running program, through the desktop's AT-SPI bus.

    screen_reader.py listen FILE SECONDS   names announced by labels, one a line, until SECONDS pass
    screen_reader.py headers ROW COLUMN    the column and row header of a cell of the grid "Results"
"""
import sys

import pyatspi
from gi.repository import GLib


def listen(path, seconds):
    out = open(path, "w", buffering=1)

    def heard(event):
        try:
            if event.source.getRoleName() == "label":
                out.write(event.source.name + "\n")
        except Exception:  # the label may be gone by the time it is asked
            pass

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    out.write("listening\n")
    pyatspi.Registry.start()


def find(accessible, wanted, depth=0):
    if accessible is None or depth > 30:
        return None
    if wanted(accessible):
        return accessible
    for i in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(i), wanted, depth + 1)
        if found is not None:
            return found
    return None


def headers(row, column):
    for application in pyatspi.Registry.getDesktop(0):
        grid = find(application, lambda a: a.getRoleName() == "table" and a.name == "Results")
        if grid is not None:
            table = grid.queryTable()
            print(table.getColumnHeader(column).name + ", " + table.getRowHeader(row).name)
            return
    sys.exit("no grid named Results on the bus")


if sys.argv[1] == "listen":
    listen(sys.argv[2], float(sys.argv[3]))
else:
    headers(int(sys.argv[2]), int(sys.argv[3]))
