#!/usr/bin/env python3
"""Independent check of the plan XML fixture: read with xml.etree, compare the values."""
import sys
import xml.etree.ElementTree as ET


def main(path):
    with open(path, 'rb') as f:
        data = f.read()
    assert data.startswith(b'<?xml version="1.0" encoding="windows-1250" ?>\r\n'), 'declaration'
    assert b'\n' not in data.replace(b'\r\n', b''), 'bare line feed'
    root = ET.fromstring(data)
    assert root.tag == 'Rozvoz'
    routes = root.findall('Trasa')
    assert len(routes) == 2
    assert [len(t.findall('Zastavka')) for t in routes] == [3, 3]
    r = routes[0]
    assert r.findtext('Name') == 'Trasa 1'
    assert r.findtext('Driver') == 'Jiří Novák'
    assert r.findtext('Driver1') == ''
    assert r.findtext('m3') == '2,5'
    assert r.findtext('g') == '2500' and r.findtext('Time1') == '1:30:00'
    stops = r.findall('Zastavka')
    s = stops[0]
    assert s.findtext('Name') == 'Žďár nad Sázavou'
    assert s.findtext('Firma') == 'A & B <s>'
    assert s.findtext('exDoklad') == 'FA-7'
    lines = s.findall('PolozkyDokladu')
    assert [l.findtext('PDNazev') for l in lines] == ['Cement', None]
    assert lines[0].findtext('PDObjem') == '0,100000001490116'
    assert lines[1].findtext('PDMJObjem') == 'M3' and lines[1].find('PDMJ') is None
    assert [t.findtext('Name') for t in stops] == ['Žďár nad Sázavou', 'Jihlava', 'Třebíč']
    assert stops[1].find('exDoklad') is None and stops[2].findtext('exDoklad') == ''
    assert stops[2].findtext('idX') == '' and stops[2].findtext('TimeVlozka') == '0:05:00'
    t = routes[1]
    assert t.findtext('Name') == 'Trasa 2' and t.findtext('m3') == '0,125'
    assert t.findtext('g') == '0' and t.findtext('Time1') == '0:00:00'
    assert t.findtext('TimeOdJezdu') == '6:30:00'
    t_stops = t.findall('Zastavka')
    assert [z.findtext('Name') for z in t_stops] == ['Pelhřimov', 'Humpolec', 'Žirovnice']
    assert t_stops[0].find('PolozkyDokladu').findtext('PDgjednotka') == '333,5'
    assert t_stops[0].find('PolozkyDokladu').findtext('PDMJObjem') == 'DM3'
    assert t_stops[1].findtext('Time1') == '1.1.2000 9:05:07'
    assert t_stops[1].findtext('Firma') == ''
    assert t_stops[2].find('PolozkyDokladu') is None and t_stops[2].findtext('km') == '-1'
    req = root.find('Pozadavky').findall('Zastavka')
    assert len(req) == 2
    assert req[1].findtext('Firma') == 'Zámek & park' and req[1].find('exDoklad') is None
    v = req[1].find('PolozkyDokladu')
    assert [v.findtext(n) for n in ('PDNazev', 'PDPocet', 'PDObjem', 'PDMJ')] == ['Víno', '6', '4,5', 'lahev']
    q = req[0]
    assert q.findtext('Firma') == 'Řeznictví'
    assert q.findtext('Ulice') == 'Dvůr \u2192 2'
    assert q.findtext('idX') == '' and q.findtext('exDoklad') == ''
    assert q.findtext('TimeVlozka') == '1.1.2000 12:00:00'
    print('plan XML fixture ok')


if __name__ == '__main__':
    main(sys.argv[1])
