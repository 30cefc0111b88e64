"""Writes the expected values of the real-world files, as the python vobject
reader sees them, for realworld_cards_test.cpp and realworld_calendars_test.cpp.

  realworld_golden.py FOLDER cards > realworld_cards.golden
  realworld_golden.py FOLDER calendars > realworld_calendars.golden

Calendars (the vcs/ subfolder): per file "FILE <name>", then "ITEMS <n>",
the number of VEVENT and VTODO items, or "ERROR <kind>" when python cannot
read the file.

Cards:
FOLDER is the folder of real-world files (its vcf/ subfolder is read). Run
once; the output is checked in. For every card of every file, in the order
of the text:

  FILE <name>
  CARD <n>
  <PROPERTY>\t<field>\t<field>...

for N (five fields), FN, every TEL, every EMAIL, every ADR (seven fields)
and the first NOTE. Fields are written with \\\\, \\t, \\r, \\n and \\xHH
(bytes outside printable ASCII) escaped; a text is given as the bytes of
the property's CHARSET (UTF-8 when none), the way it stands in the file.
A file python cannot read gives the line ERROR and its message.
"""
import os
import sys

import vobject


def escape(data):
    out = []
    for b in data:
        c = chr(b)
        if c == "\\":
            out.append("\\\\")
        elif c == "\t":
            out.append("\\t")
        elif c == "\r":
            out.append("\\r")
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= b < 0x7F:
            out.append(c)
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def charset(line):
    values = line.params.get("CHARSET")
    if values:
        return values[0]
    return "utf-8"


def as_bytes(text, line):
    if isinstance(text, bytes):
        return text
    try:
        return str(text).encode(charset(line))
    except (LookupError, UnicodeEncodeError):
        return str(text).encode("utf-8", errors="surrogateescape")


def fields(line):
    value = line.value
    if isinstance(value, vobject.vcard.Name):
        parts = [value.family, value.given, value.additional, value.prefix,
                 value.suffix]
    elif isinstance(value, vobject.vcard.Address):
        parts = [value.box, value.extended, value.street, value.city,
                 value.region, value.code, value.country]
    else:
        parts = [value]
    out = []
    for p in parts:
        if isinstance(p, list):
            p = ",".join(p)
        out.append(escape(as_bytes(p, line)))
    return out


def cards(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8", errors="surrogateescape")
    lines = []
    for number, card in enumerate(vobject.readComponents(text, allowQP=True),
                                  start=1):
        lines.append("CARD %d" % number)
        notes = 0
        for line in card.getChildren():
            name = line.name.upper()
            if name in ("N", "FN", "TEL", "EMAIL", "ADR") or (
                    name == "NOTE" and notes == 0):
                if name == "NOTE":
                    notes += 1
                lines.append("\t".join([name] + fields(line)))
    return lines


def calendars(top):
    folder = os.path.join(top, "vcs")
    for name in sorted(os.listdir(folder)):
        print("FILE vcs/%s" % name)
        with open(os.path.join(folder, name), "rb") as f:
            text = f.read().decode("utf-8", errors="surrogateescape")
        try:
            items = 0
            for calendar in vobject.readComponents(text, allowQP=True):
                for child in calendar.getChildren():
                    if child.name in ("VEVENT", "VTODO"):
                        items += 1
            print("ITEMS %d" % items)
        except Exception as e:  # python's own failure, kept as a fact
            print("ERROR %s" % type(e).__name__)


def main():
    if len(sys.argv) > 2 and sys.argv[2] == "calendars":
        calendars(sys.argv[1])
        return
    folder = os.path.join(sys.argv[1], "vcf")
    for name in sorted(os.listdir(folder)):
        print("FILE vcf/%s" % name)
        try:
            for line in cards(os.path.join(folder, name)):
                print(line)
        except Exception as e:  # python's own failure, kept as a fact
            print("ERROR %s" % type(e).__name__)


if __name__ == "__main__":
    main()
