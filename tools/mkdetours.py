#!/usr/bin/env python3
"""Writes detour files (header and point recordsets in the XML persistence form of ADO
recordsets) for tests: the fixtures of tests/data/detours.

    mkdetours.py FOLDER            the fixture set: objizdky2.xml and objizdky1.xml
    mkdetours.py FOLDER --bench N M  N detours of M points each (set 0)
"""
import sys
from xml.sax.saxutils import quoteattr

HEADER_COLUMNS = [('klic', 'int'), ('nazev', 'string'), ('popis', 'string'),
                  ('datumod', 'dateTime'), ('datumdo', 'dateTime')]
POINT_COLUMNS = [('klic', 'int'), ('idtrasa', 'int'), ('x', 'string'), ('y', 'string'),
                 ('name', 'string'), ('poradi', 'int')]


def datatype(kind):
    if kind == 'int':
        return "<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/>"
    if kind == 'float':
        return "<s:datatype dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'/>"
    if kind == 'dateTime':
        return ("<s:datatype dt:type='dateTime' rs:dbtype='variantdate' dt:maxLength='16' "
                "rs:fixedlength='true'/>")
    return "<s:datatype dt:type='string' dt:maxLength='100'/>"


def recordset(columns, rows):
    out = ["<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'",
           "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'",
           "\txmlns:rs='urn:schemas-microsoft-com:rowset'",
           "\txmlns:z='#RowsetSchema'>",
           "<s:Schema id='RowsetSchema'>",
           "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>"]
    for number, (name, kind) in enumerate(columns, 1):
        out.append(f"\t\t<s:AttributeType name='{name}' rs:number='{number}' rs:nullable='true' "
                   "rs:maydefer='true' rs:writeunknown='true'>")
        out.append('\t\t\t' + datatype(kind))
        out.append('\t\t</s:AttributeType>')
    out += ["\t\t<s:extends type='rs:rowbase'/>", '\t</s:ElementType>', '</s:Schema>', '<rs:data>']
    for row in rows:
        attributes = ' '.join(f'{name}={quoteattr(str(row[name]))}'
                              for name, _ in columns if row.get(name) is not None)
        out.append(f'\t<z:row {attributes}/>')
    out += ['</rs:data>', '</xml>', '']
    return '\n'.join(out).encode('utf-8')


def fixture():
    header = [
        {'klic': 4, 'nazev': 'Uzavírka D1 Humpolec', 'popis': 'Oprava mostu & vozovky',
         'datumod': '2026-03-02T00:00:00', 'datumdo': '2026-03-20T18:30:00'},
        {'klic': 9, 'nazev': 'Bez bodů', 'popis': None, 'datumod': None, 'datumdo': None},
    ]
    points = [
        {'klic': 1, 'idtrasa': 4, 'x': '-680000', 'y': '-1120000', 'name': 'Humpolec', 'poradi': 3},
        {'klic': 2, 'idtrasa': 7, 'x': '-1', 'y': '-1', 'name': 'Jiná objížďka', 'poradi': 1},
        {'klic': 3, 'idtrasa': 4, 'x': '-681000', 'y': '-1121000', 'name': 'Větrný Jeníkov', 'poradi': 1},
        {'klic': 4, 'idtrasa': 4, 'x': '-682000', 'y': '-1122000', 'name': 'Jihlava', 'poradi': 2},
    ]
    return header, points


def bench(detours, each):
    header = [{'klic': k + 1, 'nazev': f'Objížďka {k + 1}', 'popis': 'popis',
               'datumod': '2026-03-02T00:00:00', 'datumdo': '2026-03-20T00:00:00'}
              for k in range(detours)]
    points = [{'klic': k * each + i + 1, 'idtrasa': k + 1, 'x': str(-680000 - i), 'y': str(-1120000 - k),
               'name': f'Bod {i}', 'poradi': i}
              for k in range(detours) for i in range(each)]
    return header, points


def main(argv):
    folder = argv[1]
    header, points = bench(int(argv[3]), int(argv[4])) if '--bench' in argv else fixture()
    with open(f'{folder}/objizdky2.xml', 'wb') as f:
        f.write(recordset(HEADER_COLUMNS, header))
    with open(f'{folder}/objizdky1.xml', 'wb') as f:
        f.write(recordset(POINT_COLUMNS, points))


if __name__ == '__main__':
    main(sys.argv)
