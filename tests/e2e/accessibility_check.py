"""What a screen reader reads of Tarnwick, through the desktop's accessibility bus (AT-SPI), as
the person moves through the window with real keys.

    accessibility_check.py FOLDER READY

FOLDER holds the files the search lists (see accessibility_under_xvfb.sh). The listeners are
registered first, and READY written once they are: a program started after that learns of them
as it starts, where one already running may hear of them late. Runs with the system Python,
whose pyatspi reads the bus. Waits on what the bus says, never for a fixed time."""

import os
import subprocess
import sys

import pyatspi
from atspi_reading import children, keys, labelled_by, poll, pump

FOLDER = sys.argv[1]
READY = sys.argv[2]
LIMIT = 20
# name -> folder of each file the search lists, all longer than the limit
LISTED = {
    "a-name-well-over-the-limit.txt": FOLDER + "/",
    "another-long-name-in-a-folder.txt": FOLDER + "/inner/",
    "the-third-name-over-twenty.txt": FOLDER + "/",
}
MENU = ["Rename", "Shorten to the limit", "Shorten selected to the limit...", "Shorten all to the limit...",
        "Undo last renames", "", "Copy full path", "Open containing folder", "Copy folders not read", "",
        "Export list..."]

focus_events = []  # (role, name, object) of each object that gained the focus, in order
text_events = []  # ("insert" or "delete", the text) of each change to a field's text


def on_focus(event):
    if event.detail1 != 1:
        return
    try:
        focus_events.append((event.source.getRoleName(), event.source.name, event.source))
    except Exception as error:  # the object went before it was read
        focus_events.append(("gone", str(error), None))


def on_text(event):
    # "object:text-changed:insert", sometimes with a further ":system"
    kind = str(event.type).split(":")[2]
    if kind in ("insert", "delete"):
        text_events.append((kind, str(event.any_data)))


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    print("focus events: " + ", ".join(f"{role} {name!r}" for role, name, _ in focus_events), file=sys.stderr)
    for app in applications():
        dump(app)
    sys.exit(1)


def check(condition, why):
    if not condition:
        fail(why)


class Late(Exception):
    pass


def wait_for(what, find, timeout=20):
    found = poll(find, timeout)
    if found:
        return found
    if what is None:
        raise Late()
    fail(what + " did not come" + (f" (text events: {text_events})" if text_events else ""))


def type_text(text):
    subprocess.run(["xdotool", "type", text], check=True)


def applications():
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.name == "tarnwick"]


def descendants(node, limit=400):
    found, queue = [], [node]
    while queue and len(found) < limit:
        item = queue.pop(0)
        found.append(item)
        # A table's rows are read through its table interface, not walked.
        if item.getRole() not in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE):
            queue.extend(children(item))
    return found


def states(node):
    return node.getState()


def dump(node, depth=0):
    try:
        line = f"[{node.getRoleName()}] {node.name!r}"
        print("  " * depth + line, file=sys.stderr)
        if node.getRole() not in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE):
            for child in children(node):
                dump(child, depth + 1)
    except Exception as error:
        print("  " * depth + f"(gone: {error})", file=sys.stderr)


def top_level(role, name=None):
    for app in applications():
        for window in children(app):
            if window.getRole() == role and (name is None or window.name == name):
                return window
    return None


def last_focus():
    pump()
    return focus_events[-1][:2] if focus_events else None


pyatspi.Registry.registerEventListener(on_text, "object:text-changed")
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
with open(READY, "w") as ready:
    ready.write("listening\n")

# The main window is a dialog named by its title.
main = wait_for("the main window", lambda: top_level(pyatspi.ROLE_DIALOG, f"Tarnwick - {FOLDER}"))

# The fields are named by the labels before them.
fields = {}
for node in descendants(main):
    if node.getRole() == pyatspi.ROLE_TEXT:
        fields[tuple(labelled_by(node))] = node
check(set(fields) == {("Where to look",), ("List files whose names are longer than",), ("Destination",)},
      f"the fields are labelled by {sorted(fields)}")
# The "Check for" choice is a combo box named by its label, which reads the destination chosen.
combos = [node for node in descendants(main) if node.getRole() == pyatspi.ROLE_COMBO_BOX]
check(len(combos) == 1, f"the window has {len(combos)} combo boxes")
check(labelled_by(combos[0]) == ["Check for"], f"the choice is labelled by {labelled_by(combos[0])}")
check(combos[0].name == "Name length in bytes", f"the choice reads {combos[0].name!r}")
for labels, field in fields.items():
    check(field.name == labels[0], f"the field labelled {labels[0]!r} is named {field.name!r}")
    check(states(field).contains(pyatspi.STATE_FOCUSABLE), f"the field {field.name!r} is not focusable")
buttons = {node.name: node for node in descendants(main) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON}
check({"GO!", "Browse ..."} <= set(buttons), f"the buttons are {sorted(buttons)}")
check(all(states(b).contains(pyatspi.STATE_FOCUSABLE) for b in buttons.values()), "a button is not focusable")



def tab_to(role, name):
    """Presses Tab until the focus is on the control. The program hears of a new listener on
    the bus a little after it registers, so the first moves may go unheard."""
    seen = last_focus()
    for _ in range(30):
        keys("Tab")
        try:
            wait_for(None, lambda: focus_events and last_focus() != seen, timeout=1)
        except Late:
            pass
        if last_focus() == (role, name):
            return
        seen = last_focus()
    fail(f"Tab never reached the {role} {name!r}")


# Typing the limit is heard a character at a time; GO! lists the files.
tab_to("text", "List files whose names are longer than")
del text_events[:]
type_text(str(LIMIT))
wait_for("the limit typed", lambda: [text for kind, text in text_events if kind == "insert"] == list(str(LIMIT)))
check(("delete", "0") in text_events and all(text != str(LIMIT) for _, text in text_events),
      f"typing the limit over the selected 0 was heard as {text_events}")
keys("Return")


def results_table():
    for node in descendants(main):
        if node.getRole() == pyatspi.ROLE_TABLE and node.queryTable().nRows == len(LISTED):
            return node
    return None


table = wait_for("a table of the listed files", results_table)
grid = table.queryTable()
check(grid.nColumns == 3, f"the table has {grid.nColumns} columns")
headers = [grid.getColumnHeader(column).name for column in range(grid.nColumns)]
check(headers == ["Name", "Length", "In Folder"], f"the column headers are {headers}")
rows = {}
for row in range(grid.nRows):
    name, length, folder = (grid.getAccessibleAt(row, column) for column in range(3))
    rows[name.name] = folder.name
    check(int(length.name) == len(name.name.encode()), f"the length of {name.name!r} reads {length.name!r}")
    # The red Length is also said in words.
    check(length.description == f"over the limit of {LIMIT} bytes",
          f"the Length of {name.name!r} is described as {length.description!r}")
check(rows == LISTED, f"the table lists {rows}")
# The table is named by the "Found files" caption over it, as a field is by its label.
CAPTION = f"Found files: {len(LISTED)} ({len(LISTED)} still over the limit)"
check(table.name == CAPTION, f"the table is named {table.name!r}")
check([name.strip() for name in labelled_by(table)] == [CAPTION], f"the table is labelled by {labelled_by(table)}")
first_row = grid.getAccessibleAt(0, 0).name
second_row = grid.getAccessibleAt(1, 0).name

# The focus moves from row to row, each heard by its name: a search leaves the first row focused
# and selected, so it is heard as the list gets the focus, then the next.
keys("Tab", "Tab")
wait_for("the focus on the first row", lambda: last_focus() == ("table cell", first_row))
check(states(table).contains(pyatspi.STATE_FOCUSED), "the table does not have the focus")
cell = grid.getAccessibleAt(0, 0)
check(states(cell).contains(pyatspi.STATE_SELECTED) and states(cell).contains(pyatspi.STATE_FOCUSED),
      "the first row is not selected and focused")
keys("Down")
wait_for("the focus on the second row", lambda: last_focus() == ("table cell", second_row))
cell = grid.getAccessibleAt(1, 0)
check(states(cell).contains(pyatspi.STATE_SELECTED) and states(cell).contains(pyatspi.STATE_FOCUSED),
      "the second row is not selected and focused")

# The row's menu: each item heard as the highlight reaches it.
keys("Menu")
keys("Down")
wait_for("the focus on the menu's first item", lambda: last_focus() == ("menu item", "Rename"))
item = focus_events[-1][2]
menu = item.parent
check(menu.getRoleName() == "popup menu", f"the menu is a {menu.getRoleName()}")
# As a stock QMenu's, the open menu's parent is the application, not the window it was opened from.
check(menu.parent.getRole() == pyatspi.ROLE_APPLICATION and menu.parent.name == "tarnwick",
      f"the menu's parent is the {menu.parent.getRoleName()} {menu.parent.name!r}")
items = [child.name for child in children(menu)]
check(items == MENU, f"the menu's items are {items}")
roles = [child.getRoleName() for child in children(menu)]
check([role for role, item in zip(roles, MENU) if not item] == ["separator", "separator"]
      and roles.count("menu item") == 9, f"the menu's items are {roles}")
keys("Down")
wait_for("the focus on the menu's second item", lambda: last_focus() == ("menu item", "Shorten to the limit"))
keys("Escape")
wait_for("the focus back on the row", lambda: last_focus() == ("table cell", second_row))

# A message box is an alert whose text is a label.
keys("shift+Tab", "shift+Tab")
wait_for("the focus on the limit field", lambda: last_focus() == ("text", "List files whose names are longer than"))
type_text("0")
keys("Return")
alert = wait_for("a message box", lambda: top_level(pyatspi.ROLE_ALERT))
parts = {(child.getRoleName(), child.name) for child in children(alert)}
check(("label", "Please specify a non-zero limit to the file length.") in parts, f"the message box holds {parts}")
check(("push button", "OK") in parts and ("image", "") in parts, f"the message box holds {parts}")
wait_for("the focus on OK", lambda: last_focus() == ("push button", "OK"))
keys("Return")
wait_for("the message box to go", lambda: top_level(pyatspi.ROLE_ALERT) is None)

# The folder chooser is a tree whose selected item is the folder searched, its parents expanded.
keys("alt+b")
chooser = wait_for("the folder chooser", lambda: top_level(pyatspi.ROLE_DIALOG, "Browse for Folder"))
tree = wait_for("the chooser's tree", lambda: next((n for n in descendants(chooser) if n.getRole() == pyatspi.ROLE_TREE), None))
wait_for("the focus on the searched folder", lambda: last_focus() == ("table cell", os.path.basename(FOLDER)))
selected = [child for child in children(tree) if states(child).contains(pyatspi.STATE_SELECTED)]
check([child.name for child in selected] == [os.path.basename(FOLDER)], "the chooser's selection is not the folder")
root = tree.getChildAtIndex(0)
check(root.name == "/" and states(root).contains(pyatspi.STATE_EXPANDABLE) and states(root).contains(pyatspi.STATE_EXPANDED),
      "the chooser's first item is not the expanded root")
# The searched folder holds a folder, so it can be expanded; Right expands it.
check(states(selected[0]).contains(pyatspi.STATE_EXPANDABLE) and not states(selected[0]).contains(pyatspi.STATE_EXPANDED),
      "the searched folder is not a closed folder that can be opened")
keys("Right")
wait_for("the searched folder expanded", lambda: any(
    child.name == os.path.basename(FOLDER) and states(child).contains(pyatspi.STATE_EXPANDED) for child in children(tree)))
keys("Escape")
wait_for("the chooser to go", lambda: top_level(pyatspi.ROLE_DIALOG, "Browse for Folder") is None)

# Checking for a destination: the choice, reached by its mnemonic, is heard as it changes, and
# the table gains a Problem column whose cells read the problem in words.
keys("alt+f")
wait_for("the focus on the choice", lambda: last_focus()[0] == "combo box")
keys("Down", "Down")
combo = next(node for node in descendants(main) if node.getRole() == pyatspi.ROLE_COMBO_BOX)
wait_for("OneDrive chosen", lambda: combo.name == "OneDrive, SharePoint")
keys("alt+g")


def problem_table():
    for node in descendants(main):
        if node.getRole() == pyatspi.ROLE_TABLE and node.queryTable().nColumns == 4:
            return node
    return None


grid = wait_for("a table with a Problem column", problem_table).queryTable()
headers = [grid.getColumnHeader(column).name for column in range(grid.nColumns)]
check(headers == ["Name", "Length", "In Folder", "Problem"], f"the column headers are {headers}")
problems = {grid.getAccessibleAt(row, 0).name: grid.getAccessibleAt(row, 3).name for row in range(grid.nRows)}
check(problems == {"odd: name.txt": 'holds ":", which OneDrive refuses'}, f"the problems read {problems}")
print("what a screen reader reads: as expected")
