#!/usr/bin/env python3
"""The object lists of the demo atlas's graphic files, for checking other .grf writers against
this one.

    grfobjects.py OUTDIR

Builds the demo (demo.py) in a temporary folder, catching the object list that each graphic file
and group-file member was written from, and writes for every .grf and .grg of the demo a JSON file
OUTDIR/<path below the demo's folder>.json: {"objects": [...]} for a graphic file,
{"members": [{"name", "objects"}]} for a group file, in the object form of grf.py.
"""

import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demo  # noqa: E402
import grf  # noqa: E402

_written = {}
_plain_grf_bytes = grf.grf_bytes
_plain_grg_bytes = grf.grg_bytes


def _catching_grf_bytes(objects, *args, **kwargs):
    data = _plain_grf_bytes(objects, *args, **kwargs)
    _written[data] = {"objects": [dict(o) for o in objects]}
    return data


def _catching_grg_bytes(members):
    data = _plain_grg_bytes(members)
    _written[data] = {"members": [{"name": name, "objects": _written[image]["objects"]} for name, image in members]}
    return data


def _plain(value):
    if isinstance(value, tuple):
        return [_plain(v) for v in value]
    if isinstance(value, list):
        return [_plain(v) for v in value]
    if isinstance(value, dict):
        return {k: _plain(v) for k, v in value.items()}
    return value


def main(argv):
    if len(argv) != 1 or argv[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = argv[0]
    grf.grf_bytes = _catching_grf_bytes
    grf.grg_bytes = _catching_grg_bytes
    with tempfile.TemporaryDirectory() as tmp:
        demo.build(tmp)
        count = 0
        for root, _, files in os.walk(tmp):
            for name in sorted(files):
                if os.path.splitext(name)[1].lower() not in (".grf", ".grg"):
                    continue
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    data = f.read()
                if data not in _written:
                    raise SystemExit("%s was not written from an object list" % path)
                target = os.path.join(out, os.path.relpath(path, tmp) + ".json")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="utf-8") as f:
                    json.dump(_plain(_written[data]), f, ensure_ascii=False)
                count += 1
    print("%s: %d object lists" % (out, count))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
