"""Independent check of our vCard text with the python vobject reader.

  vcard_interop.py read FILE   prints every property of every card in FILE
  vcard_interop.py write FILE  writes a card of its own into FILE

Printed lines: CARD for each card, then NAME<TAB>PARAMS<TAB>HEX for each
property, PARAMS being the named parameters as NAME=v1,v2 (sorted, ";"
between) followed by the bare ones, HEX the value's bytes in hexadecimal.
"""
import sys

import vobject


def value_bytes(line):
    value = line.value
    if isinstance(value, bytes):
        return value
    if isinstance(value, vobject.vcard.Name):
        parts = [value.family, value.given, value.additional, value.prefix,
                 value.suffix]
    elif isinstance(value, vobject.vcard.Address):
        parts = [value.box, value.extended, value.street, value.city,
                 value.region, value.code, value.country]
    elif isinstance(value, list):
        parts = value
    else:
        parts = [value]
    text = ";".join(",".join(p) if isinstance(p, list) else str(p)
                    for p in parts)
    return text.encode("utf-8")


def read(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    # allowQP: vCard 2.1 quoted-printable soft breaks ("=" at the end of a
    # line, the next line not indented) join lines.
    for card in vobject.readComponents(text, allowQP=True):
        print("CARD")
        for line in card.getChildren():
            named = ";".join("%s=%s" % (k, ",".join(v))
                             for k, v in sorted(line.params.items()))
            bare = ";".join(line.singletonparams)
            params = ";".join(p for p in (named, bare) if p)
            print("%s\t%s\t%s" % (line.name, params, value_bytes(line).hex()))


def write(path):
    card = vobject.vCard()
    card.add("fn").value = "Given Family"
    card.add("n").value = vobject.vcard.Name(family="Family", given="Given")
    tel = card.add("tel")
    tel.value = "+1 555 0100"
    tel.type_param = "WORK"
    email = card.add("email")
    email.value = "given@example.com"
    email.type_param = "INTERNET"
    card.add("org").value = ["Acme", "Dept"]
    card.add("title").value = "Engineer"
    card.add("adr").value = vobject.vcard.Address(
        street="1 Main St", city="Town", region="ST", code="12345",
        country="Land")
    card.add("url").value = "http://example.com/~given"
    photo = card.add("photo")
    photo.value = bytes(range(0, 256, 3)) + b"\x00\x00\xff"
    photo.encoding_param = "b"
    photo.type_param = "GIF"
    with open(path, "wb") as f:
        f.write(card.serialize().encode("utf-8"))


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
