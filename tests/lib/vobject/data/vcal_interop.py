"""Independent check of our vCalendar text with the python vobject reader.

  vcal_interop.py FILE   prints one line per VEVENT and VTODO of FILE:
                         KIND<TAB>UID<TAB>DTSTART<TAB>DTEND<TAB>SUMMARY-HEX

Times are printed as yyyymmddThhmmssZ in UTC ("-" when absent); the summary
as the hexadecimal of its bytes (read as Latin-1, so every byte stands for
itself); DESCRIPTION is printed on a further line DESCRIPTION<TAB>HEX.
"""
import datetime
import sys

import vobject


def utc(line):
    if line is None:
        return "-"
    value = line.value
    if value.tzinfo is not None:
        value = value.astimezone(datetime.timezone.utc)
    return value.strftime("%Y%m%dT%H%M%SZ")


def text(component, name):
    lines = component.contents.get(name.lower())
    if not lines:
        return "-"
    return lines[0].value.encode("latin-1").hex()


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read().decode("latin-1")
    for calendar in vobject.readComponents(data, allowQP=True):
        for item in calendar.getChildren():
            if item.name not in ("VEVENT", "VTODO"):
                continue
            uid = item.contents.get("uid")
            print("\t".join([
                item.name,
                uid[0].value if uid else "-",
                utc(item.contents.get("dtstart", [None])[0]),
                utc(item.contents.get("dtend", [None])[0]),
                text(item, "SUMMARY"),
            ]))
            print("DESCRIPTION\t" + text(item, "DESCRIPTION"))


if __name__ == "__main__":
    main()
