#!/usr/bin/env python3
"""Independent reader of a log-book file (an ADO recordset persisted as XML).

Reads the file with xml.etree, checks that its columns are those of table putovky of the firm
(an SQLite file), in the table's order, each with the XML type of its declared type, and prints
the columns and rows as JSON: {"columns": [[name, type], ...], "rows": [{name: text}, ...]}.
A NULL value has no attribute and so no key in its row.
"""
import json
import sqlite3
import sys
import xml.etree.ElementTree as ET

S = '{uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882}'
DT = '{uuid:C2F41010-65B3-11d1-A29F-00AA00C14882}'
RS = '{urn:schemas-microsoft-com:rowset}'
Z = '{#RowsetSchema}'


def expected_type(declared):
    d = declared.upper()
    if 'CURRENCY' in d or 'MONEY' in d or 'NUMERIC' in d or 'DECIMAL' in d:
        return 'currency'
    if 'INT' in d or 'COUNTER' in d or 'IDENTITY' in d:
        return 'int'
    if 'CHAR' in d or 'TEXT' in d:
        return 'string'
    if 'DATE' in d or 'TIME' in d:
        return 'dateTime'
    if 'DOUBLE' in d or 'REAL' in d or 'FLOAT' in d:
        return 'float'
    raise AssertionError('unknown declared type ' + declared)


def main(path, firm):
    root = ET.parse(path).getroot()
    schema = root.find(S + 'Schema')
    assert schema is not None, 'no schema'
    element = schema.find(S + 'ElementType')
    columns = []
    for a in element.findall(S + 'AttributeType'):
        name = a.get(RS + 'name') or a.get('name')
        datatype = a.find(S + 'datatype')
        kind = datatype.get(DT + 'type')
        if kind == 'number' and datatype.get(RS + 'dbtype') == 'currency':
            kind = 'currency'
        columns.append((a.get('name'), name, kind))

    table = sqlite3.connect(firm).execute('PRAGMA table_info(putovky)').fetchall()
    want = [(row[1].lower(), expected_type(row[2])) for row in table]
    got = [(name.lower(), kind) for _, name, kind in columns]
    assert got == want, 'columns %r, the table has %r' % (got, want)

    data = root.find(RS + 'data')
    rows = []
    for z in data.findall(Z + 'row'):
        rows.append({name: z.get(attr) for attr, name, _ in columns if z.get(attr) is not None})
    json.dump({'columns': [[name, kind] for _, name, kind in columns], 'rows': rows}, sys.stdout,
              ensure_ascii=False)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
