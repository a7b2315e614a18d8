#!/usr/bin/env python3
"""GPS tracks for the log book's tests, written with the standard library only, independent of
the program's own reader.

  gpstrack.py nmea LOG.nmea TRACK.xml [ZONE]
      The fixes of an NMEA 0183 log ($GPRMC with status A and a valid checksum, in file order)
      as an XML track: ZEM_DELKA and ZEM_SIRKA in thousandths of a second of arc (degrees times
      3.6e6, rounded), RYCHLOST in km/h, CAS the fix's time in the local time of ZONE (default
      Europe/Vilnius, where the sample log was recorded), VZDALENOST the cumulative great-circle
      distance from the first fix in units of 100 m. Prints one JSON line per fix.
  gpstrack.py points TRACK.xml < JSON
      An XML track of the points of a JSON list: {"lat": degrees, "lon": degrees, "speed": km/h,
      "time": "yyyy-mm-ddThh:mm:ss", "dist": units}; when a time is not of that form, CAS is
      a text column, and when a distance is not a number ("inf", "nan"), VZDALENOST is one.
  gpstrack.py db FILE.db < JSON
      A SQLite file of tables: {"table": [[column, ...], [value, ...], ...], ...}; each column's
      type (INTEGER, REAL, TEXT) is that of its value in the first row.

XML tracks are ADO recordsets persisted as XML (s:Schema, rs:data, one z:row per point).
"""

import datetime
import json
import math
import os
import re
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mkdetours import recordset  # noqa: E402  (the recordset file writer of the tools)

COLUMNS = [('ZEM_DELKA', 'int'), ('ZEM_SIRKA', 'int'), ('RYCHLOST', 'float'), ('CAS', 'dateTime'),
           ('VZDALENOST', 'float')]
EARTH_RADIUS_M = 6371008.8


def arc(degrees):
    return int(round(degrees * 3.6e6))


def great_circle_m(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp, dl = p2 - p1, math.radians(lon2 - lon1)
    h = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * EARTH_RADIUS_M * math.asin(math.sqrt(h))


def checksum_ok(sentence):
    if not sentence.startswith('$') or '*' not in sentence:
        return False
    body, _, given = sentence[1:].rpartition('*')
    value = 0
    for ch in body:
        value ^= ord(ch)
    return given[:2].upper() == f'{value:02X}'


def nmea_degrees(text, hemisphere, width):
    if not text:
        return None
    value = int(text[:width]) + float(text[width:]) / 60.0
    return -value if hemisphere in ('S', 'W') else value


def local_zone(name):
    try:
        from zoneinfo import ZoneInfo
        return ZoneInfo(name)
    except Exception:  # no time zone data: the zone's winter offset
        return datetime.timezone(datetime.timedelta(hours=2))


def nmea_fixes(path, zone):
    fixes = []
    with open(path, 'r', encoding='ascii', newline='') as f:
        for line in f.read().splitlines():
            line = line.strip()
            if not line or line.startswith('#') or not checksum_ok(line):
                continue
            fields = line.split('*')[0].split(',')
            if fields[0] != '$GPRMC' or len(fields) < 10 or fields[2] != 'A':
                continue
            clock, day = fields[1], fields[9]
            utc = datetime.datetime(2000 + int(day[4:6]), int(day[2:4]), int(day[0:2]), int(clock[0:2]),
                                    int(clock[2:4]), int(float(clock[4:])), tzinfo=datetime.timezone.utc)
            lat = nmea_degrees(fields[3], fields[4], 2)
            lon = nmea_degrees(fields[5], fields[6], 3)
            knots = float(fields[7]) if fields[7] else 0.0
            fixes.append((utc.astimezone(zone).replace(tzinfo=None), lat, lon, knots * 1.852))
    return fixes


def nmea_track(argv):
    zone = local_zone(argv[4] if len(argv) > 4 else 'Europe/Vilnius')
    rows, total, previous = [], 0.0, None
    for time, lat, lon, speed in nmea_fixes(argv[2], zone):
        if previous:
            total += great_circle_m(previous[0], previous[1], lat, lon)
        previous = (lat, lon)
        row = {'ZEM_DELKA': arc(lon), 'ZEM_SIRKA': arc(lat), 'RYCHLOST': round(speed, 3),
               'CAS': time.strftime('%Y-%m-%dT%H:%M:%S'), 'VZDALENOST': round(total / 100.0, 4)}
        rows.append(row)
        print(json.dumps(row))
    with open(argv[3], 'wb') as f:
        f.write(recordset(COLUMNS, rows))


def points_track(argv):
    points = json.load(sys.stdin)
    # A time that is not in the ISO form, or a distance that is not a number, makes its column a
    # text column.
    iso = re.compile(r'^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$')
    numeric = lambda v: isinstance(v, (int, float)) and not isinstance(v, bool)
    plain = {'CAS': all(iso.match(str(p.get('time'))) for p in points),
             'VZDALENOST': all(numeric(p.get('dist', 0)) for p in points)}
    columns = [(n, k if plain.get(n, True) else 'string') for n, k in COLUMNS]
    rows = [{'ZEM_DELKA': arc(p['lon']), 'ZEM_SIRKA': arc(p['lat']), 'RYCHLOST': p.get('speed', 0),
             'CAS': p.get('time'), 'VZDALENOST': p.get('dist', 0)} for p in points]
    with open(argv[2], 'wb') as f:
        f.write(recordset(columns, rows))


def database(argv):
    tables = json.load(sys.stdin)
    connection = sqlite3.connect(argv[2])
    for table, content in tables.items():
        columns, rows = content[0], content[1:]
        quote = lambda name: '"' + name.replace('"', '""') + '"'
        first = rows[0] if rows else [None] * len(columns)
        kind = lambda v: 'INTEGER' if isinstance(v, int) else 'REAL' if isinstance(v, float) else 'TEXT'
        declared = ', '.join(f'{quote(c)} {kind(v)}' for c, v in zip(columns, first))
        connection.execute(f'CREATE TABLE {quote(table)} ({declared})')
        connection.executemany(f'INSERT INTO {quote(table)} VALUES ({", ".join("?" for _ in columns)})', rows)
    connection.commit()
    connection.close()


def main(argv):
    commands = {'nmea': nmea_track, 'points': points_track, 'db': database}
    if len(argv) < 3 or argv[1] not in commands:
        sys.stderr.write(__doc__)
        return 2
    commands[argv[1]](argv)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
