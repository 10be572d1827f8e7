#!/usr/bin/env python3
"""Compiles the sky's star catalogue (ui/sky/starCatalogue.data.ts) from public star data.

Source: the star data of the d3-celestial sky-map library (npm package d3-celestial, folder data/:
stars.6.json, starnames.json and constellations.lines.json), BSD-3-Clause, Copyright (c) 2015,
Olaf Frohn; its author compiled it from XHIP (the extended Hipparcos compilation), the star-name
cross indexes of VizieR and the IAU constellation figures. The package is read at compile time
only; the program does not depend on it.

    cd /tmp && npm pack d3-celestial && tar -xzf d3-celestial-*.tgz
    python3 ui/sky/tools/compile_catalogue.py /tmp/package > ui/sky/starCatalogue.data.ts

The 388 brightest stars by visual magnitude are kept. A star's name is its proper name where it
has one, else its Bayer or Flamsteed designation (a name held by two kept stars stays with the
brighter; the other is called by its designation). Positions are J2000, written as hours, minutes,
degrees and arc minutes (arc minutes carry the sign of the degrees; -0 marks a star just south of
the equator). The data carries no spectral types: the type written is the main-sequence type of
the nearest B-V colour index, which is what the sky draws a star's colour from. Connections are
the figure lines whose two ends are both kept and lie in one constellation, listed once, on the
star that the figure line starts from.
"""
import json
import math
import sys
from pathlib import Path

COUNT = 388
GREEK = {
    'α', 'β', 'γ', 'δ', 'ε', 'ζ', 'η', 'θ', 'ι', 'κ', 'λ', 'μ', 'ν', 'ξ', 'ο', 'π', 'ρ', 'σ', 'τ', 'υ', 'φ', 'χ', 'ψ', 'ω',
}
SUPERSCRIPTS = str.maketrans('0123456789', '⁰¹²³⁴⁵⁶⁷⁸⁹')
# main-sequence spectral types by B-V colour index
COLOUR_TYPES = [
    ('O5', -0.33), ('B0', -0.30), ('B2', -0.24), ('B5', -0.17), ('B8', -0.11), ('A0', 0.00), ('A2', 0.05),
    ('A5', 0.15), ('A7', 0.20), ('F0', 0.30), ('F2', 0.35), ('F5', 0.44), ('F8', 0.52), ('G0', 0.58),
    ('G2', 0.63), ('G5', 0.68), ('G8', 0.74), ('K0', 0.81), ('K2', 0.91), ('K5', 1.15), ('K7', 1.33),
    ('M0', 1.40), ('M2', 1.49), ('M5', 1.64),
]
LICENCE = """Copyright (c) 2015, Olaf Frohn
All rights reserved.

Redistribution and use in source and binary forms, with or without modification, are permitted
provided that the following conditions are met:

1. Redistributions of source code must retain the above copyright notice, this list of conditions
   and the following disclaimer.
2. Redistributions in binary form must reproduce the above copyright notice, this list of
   conditions and the following disclaimer in the documentation and/or other materials provided
   with the distribution.
3. Neither the name of the copyright holder nor the names of its contributors may be used to
   endorse or promote products derived from this software without specific prior written
   permission.

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS" AND ANY EXPRESS OR
IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND
FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR
CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL
DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER
IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF
THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE."""


def designation(entry):
    """'α1' in Cen → 'α¹ Cen'; a Flamsteed number → '36 Oph'; else the catalogue's own designation."""
    bayer = entry.get('bayer', '')
    if bayer and bayer[0] in GREEK:
        return f"{bayer[0]}{bayer[1:].translate(SUPERSCRIPTS)} {entry['c']}"
    for field in ('flam', 'desig'):
        if entry.get(field):
            return f"{entry[field]} {entry['c']}"
    return f"HIP {entry['hip'].split()[-1]}"


def spectral_type(bv):
    if bv in ('', None):
        return 'A0'
    return min(COLOUR_TYPES, key=lambda pair: abs(pair[1] - float(bv)))[0]


def key(coordinates):
    return round(coordinates[0], 3), round(coordinates[1], 3)


def read_stars(folder):
    names = json.loads((folder / 'starnames.json').read_text(encoding='utf-8'))
    features = json.loads((folder / 'stars.6.json').read_text(encoding='utf-8'))['features']
    features.sort(key=lambda feature: (feature['properties']['mag'], feature['id']))
    stars = []
    for feature in features[:COUNT]:
        entry = names.get(str(feature['id']))
        if entry is None or not entry.get('c'):
            sys.exit(f"star HIP {feature['id']} has no name entry with a constellation")
        lon, lat = feature['geometry']['coordinates']
        stars.append({
            'ra': (lon % 360) / 15, 'dec': lat, 'mag': feature['properties']['mag'],
            'spectral': spectral_type(feature['properties'].get('bv')), 'constellation': entry['c'],
            'name': entry.get('name') or designation(entry), 'designation': designation(entry),
            'key': key(feature['geometry']['coordinates']),
        })
    # a name given to two stars stays with the brighter; the other is called by its designation
    seen = set()
    for star in stars:
        if star['name'] in seen:
            star['name'] = star['designation']
        if star['name'] in seen:
            sys.exit(f"two kept stars are both called {star['name']}")
        seen.add(star['name'])
    return stars


def read_figures(folder):
    """Every figure line as a pair of (lon, lat) keys, in the order the figures draw them."""
    figures = json.loads((folder / 'constellations.lines.json').read_text(encoding='utf-8'))['features']
    pairs = []
    for figure in figures:
        for line in figure['geometry']['coordinates']:
            pairs.extend((key(a), key(b)) for a, b in zip(line, line[1:]))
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
    by_key = {s['key']: s for s in stars}
    for a, b in pairs:
        first, second = by_key.get(a), by_key.get(b)
        if first is None or second is None or first is second or first['constellation'] != second['constellation']:
            continue
        partners = first.setdefault('connections', [])
        if second['name'] not in partners and first['name'] not in second.get('connections', []):
            partners.append(second['name'])


def row(star):
    h, m, d, am = star['position']
    degrees = '-0' if star['south'] and d == 0 else str(d)
    fields = [json.dumps(star['name'], ensure_ascii=False), str(h), str(m), degrees, str(am), json.dumps(star['mag']),
              json.dumps(star['spectral']), json.dumps(star['constellation'])]
    if star.get('connections'):
        fields.append(json.dumps(star['connections'], ensure_ascii=False))
    return '  [' + ', '.join(fields) + '],'


def main():
    package = Path(sys.argv[1])
    version = json.loads((package / 'package.json').read_text(encoding='utf-8'))['version']
    folder = package / 'data'
    stars = read_stars(folder)
    sexagesimal(stars)
    connect(stars, read_figures(folder))
    print('// Generated by ui/sky/tools/compile_catalogue.py. Do not edit by hand.')
    print(f'// Source: the star data of d3-celestial {version} (data/stars.6.json, starnames.json,')
    print('// constellations.lines.json), compiled by its author from XHIP (Hipparcos), the VizieR star-name')
    print('// cross indexes and the IAU constellation figures; used under its BSD-3-Clause licence. The built')
    print('// program carries the notice in ui/public/notices/star-data.txt.')
    print('//')
    for line in LICENCE.splitlines():
        print(f'// {line}'.rstrip())
    print("import type { CatalogueRow } from './catalogue';")
    print()
    print('/** The 388 brightest stars: name, RA hours, RA minutes, Dec degrees, Dec arc minutes, magnitude,')
    print(' *  spectral type (from the B-V colour index), constellation and the stars a figure line joins it to. */')
    print('export const NAMED_STARS: readonly CatalogueRow[] = [')
    for star in stars:
        print(row(star))
    print('];')


if __name__ == '__main__':
    main()
