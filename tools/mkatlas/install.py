#!/usr/bin/env python3
"""Prints, as a .reg file, the keys that the map product's installation writes for the demo
atlas lying in PROGRAM_DIR (its atlas/ folder, as demo.py writes it):

    install.py PROGRAM_DIR [--code C] [--version 80|90]

- "SOFTWARE\\Lomaxa\\Kartovia 8.0\\Data" and "...\\Kartovia 9.0\\Data" (both unless --version
  names one): "CommPath", and the atlas key C (default "CzRep") with its name, folders and start
  view;
- "...\\lxuseful" "BitmapIcons" beside each "Data" key; "Kartovia 9.0\\Afd" "DataPath" (the
  postcode file's folder; it has no 8.0 form);
- "SOFTWARE\\Lomaxa\\LxCoord\\Data\\C": chains of built-in steps between the internal plane and
  types 2 to 5, both ways (no datum shift: the atlas's degrees are taken as they stand);
- "SOFTWARE\\Lomaxa\\Routing\\2.0\\C" "DataPath": the route network's main file.

All under HKEY_LOCAL_MACHINE. Import the output with "regtool import FILE".
"""

import argparse
import os
import sys

EXTENT = (-10500, -16500, -4500, -12500)
NAME = "Ukázkový atlas"
CHAINS = [
    ("Kartovia_FiLambda", ["Cr_Kartovia_FiLambda"]),
    ("FiLambda_Kartovia", ["Cr_FiLambda_Kartovia"]),
    ("Kartovia_Krovak", ["Cr_Kartovia_FiLambda", "FiLambda_Krovak"]),
    ("Krovak_Kartovia", ["Krovak_FiLambda", "Cr_FiLambda_Kartovia"]),
    ("Kartovia_NatGrid", ["Cr_Kartovia_FiLambda", "FiLambda_NatGrid"]),
    ("NatGrid_Kartovia", ["NatGrid_FiLambda", "Cr_FiLambda_Kartovia"]),
    ("Kartovia_OrdSurv", ["Cr_Kartovia_FiLambda", "FiLambda_NatGrid", "NatGrid_OrdSurv"]),
    ("OrdSurv_Kartovia", ["OrdSurv_NatGrid", "NatGrid_FiLambda", "Cr_FiLambda_Kartovia"]),
]


def quoted(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def dword(value):
    return "dword:%08x" % (value & 0xFFFFFFFF)


def reg_text(program_dir, code="CzRep", versions=("8.0", "9.0")):
    root = os.path.abspath(program_dir)
    atlas = os.path.join(root, "atlas")
    czrep = os.path.join(atlas, "czrep")
    lines = ["Windows Registry Editor Version 5.00", "",
             "; Keys of the map product's installation for the demo atlas in %s." % root]

    def key(path, values):
        lines.append("")
        lines.append("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lomaxa\\%s]" % path)
        for name, value in values:
            lines.append("%s=%s" % (quoted(name), value))

    left, top, right, bottom = EXTENT
    for v in versions:
        key("Kartovia %s\\Data" % v, [("CommPath", quoted(os.path.join(atlas, "common")))])
        key("Kartovia %s\\Data\\%s" % (v, code), [
            ("Name", quoted(NAME)), ("Preview", quoted("")), ("AktCfg", quoted("czrep")),
            ("CfgPath", quoted(os.path.join(czrep, "cfg"))), ("DatPath", quoted(os.path.join(czrep, "data"))),
            ("ExtPath", quoted(os.path.join(czrep, "ext"))), ("ModPath", quoted(os.path.join(czrep, "mod"))),
            ("MultPath", quoted("")), ("Zoom", dword(1000)),
            ("X", dword((left + right) // 2)), ("Y", dword((top + bottom) // 2))])
        key("Kartovia %s\\lxuseful" % v, [("BitmapIcons", quoted(os.path.join(czrep, "icons.bmp")))])
    key("Kartovia 9.0\\Afd", [("DataPath", quoted(os.path.join(czrep, "afd")))])
    for chain, steps in CHAINS:
        key("LxCoord\\Data\\%s\\%s" % (code, chain),
            [(str(n), quoted("Special," + step)) for n, step in enumerate(steps, 1)])
    key("Routing\\2.0\\%s" % code, [("DataPath", quoted(os.path.join(czrep, "net", "czrep.mrf")))])
    return "\n".join(lines) + "\n"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program_dir")
    ap.add_argument("--code", default="CzRep")
    ap.add_argument("--version", choices=["80", "90"])
    args = ap.parse_args(argv)
    if not 1 <= len(args.code) <= 8 or "\\" in args.code:
        ap.error("zkratka atlasu má 1 až 8 znaků bez zpětného lomítka: %r" % args.code)
    main_set = os.path.join(args.program_dir, "atlas", "czrep", "cfg", "01czrep.ldf")
    if not os.path.isfile(main_set):
        print("install.py: ve složce %s není ukázkový atlas (%s chybí)" % (args.program_dir, main_set),
              file=sys.stderr)
        return 1
    versions = ("8.0", "9.0") if args.version is None else ("%s.0" % args.version[0],)
    sys.stdout.write(reg_text(args.program_dir, args.code, versions))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
