#!/usr/bin/env python3
"""Builds the star catalog data/catalogs/star.csr.

Inputs:
  sefstars.txt     the star file of the Swiss Ephemeris (Debian swe-basic-data,
                   /usr/share/libswe/ephe/sefstars.txt): name, nomenclature,
                   equinox, RA h m s, Dec d m s, proper motions in RA (mas/yr,
                   times cos Dec) and Dec (mas/yr), radial velocity, parallax,
                   V magnitude, Durchmusterung zone and number;
  star-texts.csr   the texts: entries keyed by the star's name as the first
                   field of sefstars.txt ("@Aldebaran"), the first text line
                   the Russian name as one word, then the interpretation.

Each star becomes the entry "@001", "@002", ... in the order of the texts,
its first line the data line of the star entry format:
  name  RA (hours)  Dec (degrees)  proper motion in RA (seconds of time per
  century)  proper motion in Dec (seconds of arc per century)  magnitude
  zone  number
with the coordinates of J2000 (the ICRS of the file), followed by the texts.
A comment line "*Name nomenclature" before each entry names the record it
came from, so that the data lines can be checked against the file.

  make_star_catalog.py sefstars.txt star-texts.csr star.csr
"""

import math
import sys

HEADER = """\
* ===========================================================================
* The star catalog: the fixed stars of the star report and of the wheel.
* Written by tools/make_star_catalog/make_star_catalog.py from the star file
* of the Swiss Ephemeris (sefstars.txt) and the texts of star-texts.csr; do
* not edit the data lines by hand, run the tool again.
* Entry "@NNN": first line the data line (Russian name, right ascension in
* hours, declination in degrees, both of J2000; proper motion in right
* ascension in seconds of time per century and in declination in seconds of
* arc per century; visual magnitude; Durchmusterung zone and number), then
* the star's text.
* ===========================================================================
@0
"""


def read_stars(path):
    """First record of each name in the star file: name -> fields."""
    stars = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.split("#", 1)[0]  # a record may end in a comment
            if not line.strip():
                continue
            fields = [x.strip() for x in line.split(",")]
            if len(fields) < 14:
                continue
            stars.setdefault(fields[0], fields)
    return stars


def read_texts(path):
    """Entries of the texts in order: (key, lines)."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("@@"):
                entries.append(None)
            elif line.startswith("@"):
                entries.append((line[1:].strip(), []))
            elif line.startswith("*"):
                continue
            elif entries and entries[-1] is not None:
                entries[-1][1].append(line)
    return [e for e in entries if e is not None]


def data_line(russian_name, fields):
    equinox = fields[2]
    if equinox not in ("ICRS", "2000"):
        raise SystemExit(f"{fields[0]}: equinox {equinox}, only J2000 records are taken")
    ra = int(fields[3]) + int(fields[4]) / 60.0 + float(fields[5]) / 3600.0
    negative = fields[6].startswith("-")
    dec = abs(int(fields[6])) + int(fields[7]) / 60.0 + float(fields[8]) / 3600.0
    dec = -dec if negative else dec
    pm_ra = float(fields[9]) * 0.1 / math.cos(math.radians(dec)) / 15.0
    pm_dec = float(fields[10]) * 0.1
    magnitude = float(fields[13])
    zone = int(fields[14]) if len(fields) > 14 and fields[14] else 0
    number = int(fields[15]) if len(fields) > 15 and fields[15] else 0
    return (f"{russian_name} {ra:.8f} {dec:.7f} {pm_ra:.6f} {pm_dec:.5f} "
            f"{magnitude:.2f} {zone} {number}")


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    stars = read_stars(sys.argv[1])
    texts = read_texts(sys.argv[2])
    if len(texts) > 200:
        raise SystemExit("more than 200 stars")
    out = [HEADER]
    for number, (name, lines) in enumerate(texts, start=1):
        if name not in stars:
            raise SystemExit(f"{name}: not in {sys.argv[1]}")
        while lines and not lines[0].strip():
            lines.pop(0)
        russian = lines[0].split()[0]
        fields = stars[name]
        out.append(f"*{name} {fields[1]}\n@{number:03d}\n{data_line(russian, fields)}\n")
        out.append("\n".join(lines[1:]).rstrip("\n") + "\n\n")
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
