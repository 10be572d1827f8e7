#!/usr/bin/env python3
"""Compiles the sky's star catalogue (ui/sky/starCatalogue.data.ts) from public star data.

Source: the named-star tables of KStars as Debian ships them (package kstars-data:
/usr/share/kstars/namedstars.dat, starnames.dat and the traditional western constellation
figures in clines.dat, lines within one constellation), themselves compiled from the Hipparcos and Henry Draper catalogues.

    apt-get download kstars-data && dpkg-deb -x kstars-data_*.deb /tmp/kstars
    python3 ui/sky/tools/compile_catalogue.py /tmp/kstars/usr/share/kstars > ui/sky/starCatalogue.data.ts

The 388 brightest stars by visual magnitude are kept. A star's name is its proper name where it
has one, else its Bayer or Flamsteed designation. Positions are J2000, written as hours, minutes,
degrees and arc minutes (arc minutes carry the sign of the degrees; -0 marks a star just south of
the equator). Connections are the figure lines whose two ends are both kept, listed once, on the
star that the figure starts from.
"""
import json
import math
import struct
import sys
from pathlib import Path

COUNT = 388
GREEK = {
    'alp': 'α', 'bet': 'β', 'gam': 'γ', 'del': 'δ', 'eps': 'ε', 'zet': 'ζ', 'eta': 'η', 'the': 'θ',
    'iot': 'ι', 'kap': 'κ', 'lam': 'λ', 'mu': 'μ', 'nu': 'ν', 'xi': 'ξ', 'omi': 'ο', 'pi': 'π',
    'rho': 'ρ', 'sig': 'σ', 'tau': 'τ', 'ups': 'υ', 'phi': 'φ', 'chi': 'χ', 'psi': 'ψ', 'ome': 'ω',
}


def records(path, size):
    """The fixed-size records of a KStars binary table (header, field list, trixel index, data)."""
    data = path.read_bytes()
    offset = 124 + 3
    (fields,) = struct.unpack_from('<H', data, offset)
    offset += 2 + 16 * fields + 4
    first = struct.unpack_from('<III', data, offset)[1]
    return [data[first + size * i:first + size * (i + 1)] for i in range((len(data) - first) // size)]


def designation(bayer):
    """'alp1Cen' → 'α¹ Cen', '36  Oph' → '36 Oph'."""
    letters, constellation = bayer[:4].strip(), bayer[-3:]
    superscript = ''
    if letters and letters[-1].isdigit() and letters[:-1] in GREEK:
        letters, superscript = letters[:-1], '⁰¹²³⁴⁵⁶⁷⁸⁹'[int(letters[-1])]
    return f'{GREEK.get(letters, letters)}{superscript} {constellation}'


def read_stars(folder):
    stars = []
    for star, name in zip(records(folder / 'namedstars.dat', 32), records(folder / 'starnames.dat', 40)):
        ra, dec, _, _, _, hd, mag = struct.unpack_from('<iiiiiih', star)
        bayer = name[:8].rstrip(b'\0').decode('latin1')
        proper = name[8:].rstrip(b'\0').decode('latin1').strip()
        stars.append({
            'ra': ra / 1e6, 'dec': dec / 1e5, 'hd': hd, 'mag': mag / 100,
            'spectral': star[28:30].decode('latin1').strip() or 'A0',
            'constellation': bayer[-3:], 'name': proper or designation(bayer), 'designation': designation(bayer),
        })
    stars.sort(key=lambda s: s['mag'])
    kept = stars[:COUNT]
    # a proper name given to two stars stays with the brighter; the other is called by its designation
    seen = set()
    for star in kept:
        if star['name'] in seen:
            star['name'] = star['designation']
        seen.add(star['name'])
    return kept


def read_figures(folder):
    pairs, previous, western = [], None, False
    for line in (folder / 'clines.dat').read_text(encoding='latin1').splitlines():
        kind, _, value = line.partition(' ')
        if kind == 'C':
            western = value.strip() == 'Western'
        elif not western:
            continue
        elif kind == 'M':
            previous = int(value)
        elif kind == 'D' and previous is not None:
            pairs.append((previous, int(value)))
            previous = int(value)
    return pairs


def sexagesimal(stars):
    for star in stars:
        hours = math.floor(star['ra'])
        minutes = math.floor((star['ra'] - hours) * 60)
        south = star['dec'] < 0
        degrees = math.floor(abs(star['dec']))
        arc_minutes = math.floor((abs(star['dec']) - degrees) * 60)
        star['position'] = [hours, minutes, -degrees if south else degrees, -arc_minutes if south else arc_minutes]
        star['south'] = south


def connect(stars, pairs):
    by_hd = {s['hd']: s for s in stars if s['hd']}
    for a, b in pairs:
        if a in by_hd and b in by_hd and a != b and by_hd[a]['constellation'] == by_hd[b]['constellation']:
            partners = by_hd[a].setdefault('connections', [])
            name = by_hd[b]['name']
            if name not in partners and by_hd[a]['name'] not in by_hd[b].get('connections', []):
                partners.append(name)


def row(star):
    h, m, d, am = star['position']
    degrees = '-0' if star['south'] and d == 0 else str(d)
    fields = [json.dumps(star['name'], ensure_ascii=False), str(h), str(m), degrees, str(am), json.dumps(star['mag']),
              json.dumps(star['spectral']), json.dumps(star['constellation'])]
    if star.get('connections'):
        fields.append(json.dumps(star['connections'], ensure_ascii=False))
    return '  [' + ', '.join(fields) + '],'


def main():
    folder = Path(sys.argv[1])
    stars = read_stars(folder)
    sexagesimal(stars)
    connect(stars, read_figures(folder))
    print('// Generated by ui/sky/tools/compile_catalogue.py from the named-star tables of KStars')
    print('// (Debian package kstars-data; Hipparcos and Henry Draper catalogues). Do not edit by hand.')
    print("import type { CatalogueRow } from './catalogue';")
    print()
    print('/** The 388 brightest stars: name, RA hours, RA minutes, Dec degrees, Dec arc minutes, magnitude,')
    print(' *  spectral type, constellation and the stars a figure line joins it to. */')
    print('export const NAMED_STARS: readonly CatalogueRow[] = [')
    for star in stars:
        print(row(star))
    print('];')


if __name__ == '__main__':
    main()
