#!/usr/bin/env python3
"""Writes Tarnwick's help: the page that opens in the browser, or the same text as C++ data
for the message box shown where no browser can open it.

    python3 resources/make_help.py --html tarnwick.html
    python3 resources/make_help.py --cpp help_text.cpp
"""

import html
import sys

TITLE = "Tarnwick help"

INTRO = (
    "Tarnwick lists the files below a folder whose names are longer than a limit, "
    "and lets you shorten each name in place."
)

FIELDS = [
    ("Where to look", "the folder to search. Every file below it is looked at, in every folder "
                      "inside it, hidden ones included. Browse ... picks the folder from a tree."),
    ("List files whose names are longer than", "the limit, in bytes. A limit of 0 is refused."),
    ("Check for (Alt+F)", "where the files are going: Name length in bytes (the search above), or "
                          "Windows, OneDrive, a USB drive, an encrypted folder or a Mac. Choosing one "
                          "puts its limit into the field, and the words after it say what the limit "
                          "counts."),
    ("Destination (Alt+D)", "for Windows and OneDrive, the folder the files will be in there: every "
                            "path is counted from it."),
    ("GO!", "searches. The window's title shows the folder searched."),
    ("Found files", "one row for each name longer than the limit: the Name, its Length "
                    "and the folder it is In. Checking for a destination, one row for each "
                    "problem of a file or folder (a folder's name ends in /), said in the Problem "
                    "column; F2 renames a folder too, and the rows below it follow."),
]

BYTES = (
    "Lengths are bytes, not characters: in a UTF-8 locale an accented letter counts two bytes, "
    "and many other characters three or four. A name is only the file's own name, without its "
    "folder."
)

KEYS = [
    ("RETURN in a field", "searches, as GO! does"),
    ("RETURN or F2 on the list", "edits the selected file's name"),
    ("RETURN while editing", "accepts the new name and moves on to the next file's name"),
    ("ESC while editing", "aborts the edit; the name stays as it was"),
    ("Shift+F10, the Menu key or a right click on the list",
     "shows the file's commands: Rename (F2), Shorten to the limit (a free name that fits, to "
     "accept with RETURN or change), Shorten selected to the limit... (Ctrl+Shift+S), Shorten all "
     "to the limit..., Undo last renames (Ctrl+Z), Copy full path, Open containing folder (in the "
     "desktop's file manager), Copy folders not read (each folder the search could not read, with "
     "why) and Export list... (Ctrl+S)"),
    ("Ctrl+A on the list", "selects every file"),
    ("Ctrl+C on the list", "copies the full paths of the selected files"),
    ("Ctrl+Shift+S on the list", "opens the Rename Plan for the selected files"),
    ("Ctrl+Z on the list", "undoes the last renames, also after a restart"),
    ("Ctrl+S on the list", "exports the whole list to a CSV file you name"),
    ("ESC", "quits Tarnwick"),
    ("F1", "shows this help"),
]

RENAMES = (
    "A name holding any of < > : \" / \\ | , ending in a dot or a space, or naming a device "
    "Windows reserves (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9) is refused, and a rename "
    "that would replace another file, or that the file system refuses, is reported and changes "
    "nothing. While a name is edited its Length counts the bytes typed, in red while it is over "
    "the limit."
)

PLAN = (
    "Shorten selected to the limit... and Shorten all to the limit... (and, checking for a "
    "destination, Fix all for this destination..., which mends every problem listed, folders "
    "included, the deepest first) open the Rename Plan: each "
    "file's new name, its length, the old name, the folder and a note. Nothing changes on the disk "
    "until Apply. F2 or RETURN edits a new name, DELETE or Leave Out leaves files as they are, and "
    "Ctrl+S saves the plan as a CSV file. Apply renames the files one at a time, never over another "
    "file; Stop or ESC ends it between two files."
)

UNDO = (
    "Every rename, from the list or from a plan, is written to a journal first "
    "($XDG_STATE_HOME/tarnwick/renames.journal). Undo last renames (Ctrl+Z) opens the last "
    "batch as a Rename Plan, newest first, each file's old name beside its name now: Apply renames "
    "them back. A plan is one batch, a rename in the list one of its own. A file changed, renamed "
    "or replaced since, or whose old name is taken, is left as it is, with why beside it."
)


def text():
    lines = [INTRO, ""]
    lines += ["%s: %s" % field for field in FIELDS]
    lines += ["", BYTES, "", "Keys:"]
    lines += ["%s: %s." % key for key in KEYS]
    lines += ["", RENAMES, "", "Rename Plan: " + PLAN, "", "Undo: " + UNDO]
    return "\n".join(lines)


def page():
    e = html.escape
    out = [
        "<!DOCTYPE html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        "<title>%s</title>" % e(TITLE),
        "<style>",
        "body { font-family: sans-serif; max-width: 44em; margin: 2em auto; padding: 0 1em; line-height: 1.4; }",
        "dt { font-weight: bold; } dd { margin: 0 0 0.6em 1.5em; }",
        "th { text-align: left; padding-right: 1.5em; white-space: nowrap; } td { padding: 0.15em 0; }",
        "</style>",
        "</head>",
        "<body>",
        "<h1>%s</h1>" % e(TITLE),
        "<p>%s</p>" % e(INTRO),
        "<h2>The fields</h2>",
        "<dl>",
    ]
    for name, meaning in FIELDS:
        out.append("<dt>%s</dt><dd>%s</dd>" % (e(name), e(meaning[0].upper() + meaning[1:])))
    out += ["</dl>", "<h2>Lengths are bytes</h2>", "<p>%s</p>" % e(BYTES), "<h2>Keys</h2>", "<table>"]
    for key, meaning in KEYS:
        out.append("<tr><th>%s</th><td>%s</td></tr>" % (e(key), e(meaning[0].upper() + meaning[1:] + ".")))
    out += ["</table>", "<h2>Renaming</h2>", "<p>%s</p>" % e(RENAMES),
            "<h2>Shortening many names at once</h2>", "<p>%s</p>" % e(PLAN),
            "<h2>Undoing renames</h2>", "<p>%s</p>" % e(UNDO), "</body>", "</html>", ""]
    return "\n".join(out)


def cpp():
    # ASCII only, so that the text reads the same in any locale's character set.
    body = text()
    assert body.isascii()
    literal = body.replace("\\", "\\\\").replace('"', '\\"').replace("\n", '\\n"\n    "')
    return "\n".join([
        "// Made by resources/make_help.py; edit that script, not this file.",
        "",
        '#include "resources/help.h"',
        "",
        "namespace tarnwick::resources {",
        "",
        "const char* HelpText()",
        "{",
        '    return "%s";' % literal,
        "}",
        "",
        "} // namespace tarnwick::resources",
        "",
    ])


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "w", encoding="utf-8") as out:
        out.write(page() if kind == "--html" else cpp())
