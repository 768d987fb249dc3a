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
    ("GO!", "searches. The window's title shows the folder searched."),
    ("Found files", "one row for each name longer than the limit: the Name, its Length "
                    "and the folder it is In."),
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
     "shows the file's commands: Rename, Shorten to the limit (a free name that fits, to accept "
     "with RETURN or change), Copy full path, Open containing folder and Export list"),
    ("Ctrl+C on the list", "copies the full paths of the selected files"),
    ("Ctrl+S on the list", "exports the whole list to a CSV file you name"),
    ("ESC", "quits Tarnwick"),
    ("F1", "shows this help"),
]

RENAMES = (
    "A name holding any of < > : \" / \\ | is refused, and a rename that would replace "
    "another file, or that the file system refuses, is reported and changes nothing. While a "
    "name is edited its Length counts the bytes typed, in red while it is over the limit."
)


def text():
    lines = [INTRO, ""]
    lines += ["%s: %s" % field for field in FIELDS]
    lines += ["", BYTES, "", "Keys:"]
    lines += ["%s: %s." % key for key in KEYS]
    lines += ["", RENAMES]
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
    out += ["</table>", "<h2>Renaming</h2>", "<p>%s</p>" % e(RENAMES), "</body>", "</html>", ""]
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
