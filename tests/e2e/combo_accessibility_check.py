"""What a screen reader reads of the combo box dialog (tests/platform/qt/combo_dialog.cpp)
through AT-SPI, as the person chooses with real keys and clicks.

    combo_accessibility_check.py READY

READY is written once the listeners are registered. Leaves "macOS (APFS)" chosen, for the
script to confirm with OK. Runs with the system Python, whose pyatspi reads the bus. Waits on
what the bus says, never for a fixed time."""

import subprocess
import sys

import pyatspi
from atspi_reading import children, keys, labelled_by, poll

READY = sys.argv[1]
focus_events = []  # (role, name) of each object that gained the focus


def on_focus(event):
    if event.detail1 == 1:
        try:
            focus_events.append((event.source.getRoleName(), event.source.name))
        except Exception:  # the object went before it was read
            pass


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    print(f"focus events: {focus_events}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, timeout=20):
    found = poll(find, timeout)
    if found:
        return found
    fail(what + " did not come")


def descendants(node):
    found, queue = [], [node]
    while queue:
        item = queue.pop(0)
        found.append(item)
        queue.extend(children(item))
    return found


def dialog():
    for app in pyatspi.Registry.getDesktop(0):
        for window in children(app) if app is not None else []:
            if window.getRole() == pyatspi.ROLE_DIALOG and window.name == "Combo box":
                return window
    return None


def click(node):
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)


def shown(combo):
    return combo.name


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
with open(READY, "w") as ready:
    ready.write("listening\n")

main = wait_for("the dialog", dialog)
combos = [node for node in descendants(main) if node.getRole() == pyatspi.ROLE_COMBO_BOX]
if len(combos) != 1:
    fail(f"the dialog has {len(combos)} combo boxes")
combo = combos[0]
if labelled_by(combo) != ["Check for:"]:
    fail(f"the combo box is labelled by {labelled_by(combo)}")
if not combo.getState().contains(pyatspi.STATE_FOCUSABLE):
    fail("the combo box is not focusable")
# As Qt's own combo box reads on this desktop: its name is the chosen string.
wait_for("the first string shown", lambda: shown(combo) == "Windows (NTFS)")

# Keys reach the model first; the reader hears what it chose.
keys("Down")
wait_for("Down choosing the second string", lambda: shown(combo) == "Linux (ext4)")
keys("c")
wait_for("c choosing the string it starts", lambda: shown(combo) == "CD-ROM (ISO 9660)")

# A click opens the list; a click on a string chooses it and closes the list.
click(combo)


def open_item(name):
    for node in descendants(combo):
        if node.getRole() == pyatspi.ROLE_LIST_ITEM and node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
    return None


item = wait_for("the open list with its strings", lambda: open_item("macOS (APFS)"))
del focus_events[:]
click(item)
wait_for("the click choosing macOS", lambda: shown(combo) == "macOS (APFS)")
# The list's strings stay in the tree when it closes: the focus coming back says it closed.
wait_for("the focus back on the closed combo box", lambda: focus_events and focus_events[-1] == ("combo box", "macOS (APFS)"))
