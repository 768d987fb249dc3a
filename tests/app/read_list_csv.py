"""Reads an exported list back with Python's csv module, as a person's script would, and prints
each record's fields as the hexadecimal of their exact bytes, one record a line, the fields
separated by spaces. Names that are not valid UTF-8 come back through surrogateescape."""
import csv
import sys

with open(sys.argv[1], newline="", encoding="utf-8", errors="surrogateescape") as f:
    for record in csv.reader(f):
        print(" ".join(field.encode("utf-8", "surrogateescape").hex() for field in record))
