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
    assert len(routes) == 1
    r = routes[0]
    assert r.findtext('Name') == 'Trasa 1'
    assert r.findtext('Driver') == 'Jiří Novák'
    assert r.findtext('Driver1') == ''
    assert r.findtext('m3') == '2,5'
    assert r.findtext('g') == '2500' and r.findtext('Time1') == '1:30:00'
    stops = r.findall('Zastavka')
    assert len(stops) == 1
    s = stops[0]
    assert s.findtext('Name') == 'Žďár nad Sázavou'
    assert s.findtext('Firma') == 'A & B <s>'
    assert s.findtext('exDoklad') == 'FA-7'
    lines = s.findall('PolozkyDokladu')
    assert [l.findtext('PDNazev') for l in lines] == ['Cement', None]
    assert lines[0].findtext('PDObjem') == '0,100000001490116'
    assert lines[1].findtext('PDMJObjem') == 'M3' and lines[1].find('PDMJ') is None
    req = root.find('Pozadavky').findall('Zastavka')
    assert len(req) == 1
    q = req[0]
    assert q.findtext('Firma') == 'Řeznictví'
    assert q.findtext('Ulice') == 'Dvůr \u2192 2'
    assert q.findtext('idX') == '' and q.findtext('exDoklad') == ''
    assert q.findtext('TimeVlozka') == '1.1.2000 12:00:00'
    print('plan XML fixture ok')


if __name__ == '__main__':
    main(sys.argv[1])
