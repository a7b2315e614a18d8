#!/usr/bin/env python3
"""Writes the three small reference databases that lie in the folder "db" beside the program:
bus.mdb (table zastavky: X, Y, Obec, Ulice), PSC.mdb (table psc: psc, posta) and posta.mdb
(table pasma: psc, pasmo), as SQLite 3 files under those names.

    mksidedb.py FOLDER

Existing files of those names in FOLDER are replaced. Only the Python standard library is used,
so that the program's reader is checked against a writer of its own.
"""

import argparse
import os
import sqlite3
import sys

# Bus stops in table order (the order a plain query returns them). Around the point (1000, 2000):
# two stops at the same truncated distance 7 (the first wins), one at 9, and stops exactly 100
# units away on one axis, which lie outside the search box.
STOPS = [
    (1050, 2050, "Lhota", "Náves"),
    (1070, 2000, "Lhota", "U kapličky"),
    (1000, 1901, "Lhota", "Dolní konec"),
    (1100, 2000, "Bor", "Hřiště"),
    (1000, 2100, "Bor", "Pošta"),
    (-5000, -5000, "Zádub", "Točna"),
]

# Delivery post offices: codes as stored, with and without a blank.
POST_OFFICES = [
    ("530 02", "Pardubice 2"),
    ("53009", "Pardubice 9"),
    ("110 00", "Praha 1"),
    ("110 00", "Praha 1 - druhý řádek"),
]

# Postal zones: five-character codes, and one of another shape.
ZONES = [
    ("12345", "I"),
    ("53002", "II"),
    ("12 45", "X"),
    ("12345", "druhý řádek"),
]


def write(path, create, insert, rows):
    if os.path.exists(path):
        os.remove(path)
    con = sqlite3.connect(path)
    try:
        con.execute(create)
        con.executemany(insert, rows)
        con.commit()
    finally:
        con.close()


def main(argv):
    parser = argparse.ArgumentParser(description="Writes db/bus.mdb, db/PSC.mdb and db/posta.mdb.")
    parser.add_argument("folder")
    args = parser.parse_args(argv)
    os.makedirs(args.folder, exist_ok=True)

    write(os.path.join(args.folder, "bus.mdb"),
          "CREATE TABLE zastavky (klic INTEGER PRIMARY KEY, X INTEGER, Y INTEGER, Obec TEXT(50), Ulice TEXT(50))",
          "INSERT INTO zastavky (X, Y, Obec, Ulice) VALUES (?, ?, ?, ?)", STOPS)
    write(os.path.join(args.folder, "PSC.mdb"),
          "CREATE TABLE psc (klic INTEGER PRIMARY KEY, psc TEXT(6), posta TEXT(50))",
          "INSERT INTO psc (psc, posta) VALUES (?, ?)", POST_OFFICES)
    write(os.path.join(args.folder, "posta.mdb"),
          "CREATE TABLE pasma (klic INTEGER PRIMARY KEY, psc TEXT(5), pasmo TEXT(50))",
          "INSERT INTO pasma (psc, pasmo) VALUES (?, ?)", ZONES)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
