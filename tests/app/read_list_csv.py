"""Reads an exported list back with Python's csv module, as a person's script would, and prints
each record's fields as the hexadecimal of their exact bytes, one record a line, the fields
separated by spaces. Names that are not valid UTF-8 come back through surrogateescape. A field
guarded against spreadsheet formulas (one or more apostrophes, then = + - @ TAB or CR) loses the
one apostrophe the export put in front."""
import csv
import re
import sys

GUARDED = re.compile(r"'+[=+\-@\t\r]")


def unguarded(field):
    return field[1:] if GUARDED.match(field) else field


with open(sys.argv[1], newline="", encoding="utf-8", errors="surrogateescape") as f:
    for record in csv.reader(f):
        print(" ".join(unguarded(field).encode("utf-8", "surrogateescape").hex() for field in record))
