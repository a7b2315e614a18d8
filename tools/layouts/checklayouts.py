#!/usr/bin/env python3
"""The shipped report layouts and their catalogue, checked with the standard library and the
independent layout reader tools/kprtool/kprfile.py.

    checklayouts.py check KPRMAKE SOURCES DATA   every DATA/*.kpr is kprmake of SOURCES/<name>.txt
                                                 byte for byte, and its markers match its row of
                                                 DATA/Tisk.xml
    checklayouts.py make KPRMAKE SOURCES DATA    writes DATA/<name>.kpr from each source
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'kprtool'))
import kprfile  # noqa: E402

# The agenda codes that the print dialog lists.
AGENDAS = {1, 2, 4, 6, 8, 31, 32, 33, 34}
MARKERS = ['T1', 'T2', 'T3', 'NTS', 'idVerze', 'Agenda']
ROWSET = '{urn:schemas-microsoft-com:rowset}'

# The columns that the print step's query of each report kind gives (a column whose name the
# query holds twice is named with its table), and for kind 1 the columns of the tables.
W = 'klic spz name druhvozidla cislo den mesic rok idcar startkm endkm uznano rozdil startmh endmh rozdilmh uznanomh objem'
KIND_COLUMNS = {
    2: W,
    3: W,
    4: W,
    5: W,
    6: W,
    7: W,
    8: 'datum driver driver2 spz name druhvozidla addcarspz addcardruh addcartyp',
    10: W,
    11: W,
    12: W,
    13: 'datum datumdo mesic driver driver2 trasa ucel rozdil endkm startkm soukroma svozikem spz '
        'carname druhvozidla prumers',
    14: 'sumofphml mesic spz znacka rok',
    15: 'datum popis km mth castka ucel spz carname druhvozidla prumers',
    16: 'datum popis km mth castka ucel spz carname druhvozidla prumers',
    17: 'klic driver driver1 mistood mistodo spz druhpaliva prumers druhvozidla ulice obec name '
        'trasa car m time1 timeodjezdu trasag jmeno prijmeni poradi firma stopulice psc cislo g '
        'timeod timedo pozn',
    19: 'rozvoz.klic roztrasy.klic idrozvoz roztrasy.name car driver mistood mistodo roztrasy.g m '
        'idtrasa firma ulice rozstop.name psc rozstop.g poradi nazev time1 timeodjezdu',
    20: 'datum nazev name car driver predpm skutm',
    21: 'rozvoz.klic nazev idrozvoz trasanazev mistood mistodo g driver cars.klic spz externi',
    22: 'rozvoz.klic nazev idrozvoz trasanazev mistood mistodo g driver cars.klic spz externi',
    23: 'klic nazev ulice psc obec ulice2 psc2 obec2 tel mob fax email www dic ico registr',
    24: 'klic driver driver1 mistood mistodo name firma',
    25: 'rozvozklic jmenorozvozu roztrasyklic naz_trasy car mistood mistodo driver metru '
        'casnatrase casodjezdu gramy carg objem zdrzeni rozstopklic idrozvoz idadf firma mesto '
        'ulice idtrasa fapolidrozvoz fapolidstop zbozi mnozstvi hmotnostzbozi hmotnost poradi',
    26: 'rozvoz.klic nazev roztrasy.klic name car mistood mistodo driver m time1 timeodjezdu g '
        'carg objem zdrzeni idtrasa text1 mnozstvi grams',
    27: 'RozvozKlic JmenoRozvozu datumrozvozu RozTrasyKlic Naz_Trasy RozStopKlic idrozvoz psc g '
        'firma timedo Mesto ulice idtrasa pozn odesil_nazev odesil_ulice odesil_psc odesil_obec '
        'podaci_psc podaci_obec',
    28: 'RozvozKlic JmenoRozvozu datumrozvozu RozTrasyKlic Naz_Trasy RozStopKlic idrozvoz psc g '
        'firma timedo Mesto ulice pozn pasmo idtrasa',
    29: 'rozvozklic jmenorozvozu datumrozvozu roztrasyklic naz_trasy rozstopklic idrozvoz g firma '
        'timedo mesto ulice idtrasa',
    30: 'rozvoz.klic nazev roztrasy.klic name car mistood mistodo driver m time1 timeodjezdu g '
        'carg objem zdrzeni idtrasa text1 mnozstvi grams',
    31: 'rozvozklic jmenorozvozu roztrasyklic naz_trasy car mistood mistodo driver metru '
        'casnatrase casodjezdu gramy carg objem zdrzeni rozstopklic facislo idrozvoz idadf firma '
        'mesto ulice idtrasa kccelkem zplatby',
    32: 'rozvoz.klic rozvoz.nazev roztrasy.klic name car mistood mistodo driver m time1 '
        'timeodjezdu g carg objem zdrzeni idtrasa text1 mnozstvi grams zbozi.nazev baleno baleno2',
    33: 'klic datum nazev idrozvoz name car driver predpm skutm',
    34: 'klic datum nazev idrozvoz name car driver predpm skutm',
    35: 'rozvoz.klic nazev roztrasy.klic roztrasy.g fa.klic cislo idtrasa text1 mn fapol.g',
    36: 'klic iddoklad firma name psc ulice cislo datporizeni idtrasa text1 mn g nazev baleno '
        'baleno2 hmotnost',
    37: 'klic iddoklad firma name psc ulice cislo datporizeni idtrasa text1 mn g nazev baleno '
        'baleno2 hmotnost',
    38: 'klic firma obec psc ulice cislo datporizeni idfa text1 mn g nazev baleno baleno2 hmotnost',
}
TABLE_COLUMNS = {
    'adf': 'klic idinex firma ulice obec psc x y atlas zx zy dodatek exklic ulice2 obec2 psc2 tel mob fax email www '
           'ico dic zdrzeni heslo pouzivatot otpo otut otst otct otpa otso otne',
    'zbozi': 'klic idinex nazev kod kod2 g mj objem mjo typo idtypo zdrzeni baleno baleno2 nenacitat',
    'imex': 'klic nazev popis od do adf zbozi pozadavky typzdroje zdroj2 zpusob nove rozvoz synpoleod synpoledo '
            'podminka imadf imzbozi podminkafa smazatfa',
}
ROW = '{#RowsetSchema}row'


def sources(folder):
    return sorted(f[:-4] for f in os.listdir(folder) if f.endswith('.txt'))


def build(kprmake, source, target):
    done = subprocess.run([kprmake, source, target], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit('kprmake %s: %s' % (source, done.stderr.strip()))


def catalogue(path):
    """The rows of the recordset file, as dicts of their attributes."""
    root = ET.parse(path).getroot()
    data = root.find(ROWSET + 'data')
    if data is None:
        raise SystemExit('%s: no rs:data' % path)
    return [dict(row.attrib) for row in data.iter(ROW)]


def text_of(value):
    if value[0] in (kprfile.STRING, kprfile.LSTRING):
        return value[1].decode('cp1250')
    if value[0] == kprfile.WSTRING:
        return value[1].decode('utf-16-le')
    raise ValueError('no text: %r' % (value,))


def markers(path):
    """The captions of the marker labels, each of which must be there once and hidden."""
    with open(path, 'rb') as f:
        root = kprfile.read_layout(f.read())
    reports = [c for c in root['children'] if c['class'] == b'TQuickRep']
    if len(reports) != 1:
        raise SystemExit('%s: %d reports' % (path, len(reports)))
    found = {}
    for child in reports[0]['children']:
        name = child['name'].decode('latin-1')
        if child['class'] == b'TQRLabel' and name in MARKERS:
            props = dict(child['props'])
            if name in found or props.get(b'Visible') != (kprfile.FALSE,):
                raise SystemExit('%s: marker %s twice or visible' % (path, name))
            found[name] = text_of(props[b'Caption'])
    tail = [c['name'].decode('latin-1') for c in reports[0]['children'][-len(MARKERS):]]
    if tail != MARKERS:
        raise SystemExit('%s: the marker labels do not end the report: %s' % (path, tail))
    return found


def components(c):
    yield c
    for child in c['children']:
        yield from components(child)


def check_fields(path, kind):
    """Every data-bound text names a data object of the layout and a column of the kind."""
    with open(path, 'rb') as f:
        root = kprfile.read_layout(f.read())
    objects = {}
    for c in root['children']:
        if c['class'] in (b'TADOTable', b'TADODataSet'):
            props = dict(c['props'])
            table = props.get(b'TableName')
            objects[c['name']] = text_of(table) if table else None
    for c in components(root):
        if c['class'] != b'TQRDBText':
            continue
        props = dict(c['props'])
        data_set = props[b'DataSet'][1]
        field = text_of(props[b'DataField'])
        if data_set not in objects:
            raise SystemExit('%s: %s is bound to no data object' % (path, c['name']))
        table = objects[data_set]
        columns = TABLE_COLUMNS[table] if kind == 1 else KIND_COLUMNS[kind]
        if field not in columns.split():
            raise SystemExit('%s: %s is no column of kind %d %s' % (path, field, kind, table or ''))


def check(kprmake, source_dir, data_dir):
    names = sources(source_dir)
    layouts = sorted(f[:-4] for f in os.listdir(data_dir) if f.lower().endswith('.kpr'))
    if names != layouts:
        raise SystemExit('sources %s and layouts %s differ' % (names, layouts))
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            fresh = os.path.join(tmp, name + '.kpr')
            build(kprmake, os.path.join(source_dir, name + '.txt'), fresh)
            with open(fresh, 'rb') as a, open(os.path.join(data_dir, name + '.kpr'), 'rb') as b:
                if a.read() != b.read():
                    raise SystemExit('%s.kpr is not what kprmake makes of %s.txt' % (name, name))
    rows = catalogue(os.path.join(data_dir, 'Tisk.xml'))
    keys = [int(r['klic']) for r in rows]
    if len(set(keys)) != len(keys) or any(9900 <= k <= 9905 for k in keys):
        raise SystemExit('catalogue keys repeat or fall on the compiled reports: %s' % keys)
    by_file = {r['soubor'].lower(): r for r in rows}
    if len(by_file) != len(rows) or sorted(by_file) != sorted(n.lower() + '.kpr' for n in names):
        raise SystemExit('catalogue files %s and layouts %s differ' % (sorted(by_file), names))
    for name in names:
        m = markers(os.path.join(data_dir, name + '.kpr'))
        row = by_file[name.lower() + '.kpr']
        if int(m['Agenda']) not in AGENDAS:
            raise SystemExit('%s: agenda %s is no agenda of the print dialog' % (name, m['Agenda']))
        wanted = {'nazev': m['NTS'], 'agenda': m['Agenda'], 't1': m['T1'], 't2': m['T2'], 't3': m['T3']}
        got = {k: row.get(k, '') for k in wanted}
        if got != wanted:
            raise SystemExit('%s: markers %s, catalogue row %s' % (name, wanted, got))
        check_fields(os.path.join(data_dir, name + '.kpr'), int(m['T3']))
        print('%-16s agenda %-2s kind %-2s %s' % (name, m['Agenda'], m['T3'], m['NTS']))
    return 0


def make(kprmake, source_dir, data_dir):
    for name in sources(source_dir):
        build(kprmake, os.path.join(source_dir, name + '.txt'), os.path.join(data_dir, name + '.kpr'))
    return 0


def main(argv):
    if len(argv) == 5 and argv[1] in ('check', 'make'):
        return (check if argv[1] == 'check' else make)(argv[2], argv[3], argv[4])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
