#!/usr/bin/env python3
"""Draws every skin picture of the program from skins.list.

    make_skins.py            writes the pictures under resources/Skin/ and the resource list resources/skins.qrc
    make_skins.py --check    draws into a temporary folder and fails when the committed files differ

One line of skins.list is one picture or, with a path ending in "_*", the four state pictures of a control
("_normal", "_hover", "_pressed", "_disabled"): one drawing in four colourings. See skins.list for the columns.
Only the standard library is used, so the pictures can be remade on any machine with python3.
"""

import filecmp
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True  # the check runs from the tests: leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from glyphs import GLYPHS  # noqa: E402
import art  # noqa: E402
import png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
STATES = ('normal', 'hover', 'pressed', 'disabled')

ACCENT = '#2371F3'

# Colours of the line-art controls by state: main line, accent, paper, background tint.
PALETTE = {
    'normal': {'c': '#4B5563', 'a': ACCENT, 'p': '#FFFFFF', 'bg': None},
    'hover': {'c': ACCENT, 'a': ACCENT, 'p': '#FFFFFF', 'bg': '#E8F0FE'},
    'pressed': {'c': '#1A56C4', 'a': '#1A56C4', 'p': '#FFFFFF', 'bg': '#D3E2FD'},
    'disabled': {'c': '#C3C8D0', 'a': '#C3C8D0', 'p': '#FFFFFF', 'bg': None, 'mono': '#D3D7DD'},
    # a checked control that cannot be used: the pressed look, greyed
    'checked_disabled': {'c': '#9AA1AC', 'a': '#9AA1AC', 'p': '#FFFFFF', 'bg': '#E6E9EE', 'mono': '#B9BFC8'},
}

# Controls on the blue title bar: white lines, a brighter veil under the pointer.
TITLE_PALETTE = {
    'normal': {'c': '#FFFFFF', 'a': '#FFFFFF', 'p': 'none', 'bg': None},
    'hover': {'c': '#FFFFFF', 'a': '#FFFFFF', 'p': 'none', 'bg': '#FFFFFF', 'bg_opacity': '.18'},
    'pressed': {'c': '#FFFFFF', 'a': '#FFFFFF', 'p': 'none', 'bg': '#FFFFFF', 'bg_opacity': '.30'},
    'disabled': {'c': '#FFFFFF', 'a': '#FFFFFF', 'p': 'none', 'bg': None, 'opacity': '.45'},
}


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n'
            '</svg>\n').format(w=w, h=h, body=body)


def glyph(name, x, y, size, colours, opacity=None):
    """The named 24-grid glyph scaled to size pixels with its top left at (x, y)."""
    markup = GLYPHS[name].format(c=colours['c'], a=colours['a'], p=colours['p'])
    if colours.get('mono'):
        # A control that cannot be used is grey all over: the coloured format tags fade too.
        markup = re.sub('#[0-9A-Fa-f]{6}', lambda m: m.group(0) if m.group(0).upper() in (
            '#FFFFFF', colours['c'].upper()) else colours['mono'], markup)
    scale = size / 24.0
    # Small glyphs keep lines about 1.2 pixels wide so they stay crisp; from 24 pixels up lines grow with the glyph.
    pixels = max(1.2, 1.7 * size / 24.0)
    width = pixels / scale
    extra = ' opacity="{}"'.format(opacity) if opacity else ''
    return ('<g transform="translate({:g} {:g}) scale({:g})" fill="none" stroke="{}" stroke-width="{:.2f}" '
            'stroke-linecap="round" stroke-linejoin="round"{}>{}</g>').format(
                x, y, scale, colours['c'], width, extra, markup)


def tint(w, h, colours, radius=3, inset=0):
    if not colours.get('bg'):
        return ''
    op = ' fill-opacity="{}"'.format(colours['bg_opacity']) if 'bg_opacity' in colours else ''
    return '<rect x="{i}" y="{i}" width="{w}" height="{h}" rx="{r}" fill="{c}"{op}/>'.format(
        i=inset, w=w - 2 * inset, h=h - 2 * inset, r=radius, c=colours['bg'], op=op)


def num(options, key, default):
    return float(options[key]) if key in options else default


# ---- frames: how a glyph sits in its control ----

def look_icon(w, h, state, name, options):
    """A glyph centred in the control; a soft tint under the pointer when the control is large enough."""
    colours = PALETTE[state]
    size = num(options, 'g', min(w, h) if min(w, h) < 20 else min(w, h) - 4)
    body = tint(w, h, colours) if min(w, h) >= 18 and options.get('bg', '1') == '1' else ''
    return body + glyph(name, (w - size) / 2, (h - size) / 2, size, colours)


def look_tool(w, h, state, name, options):
    """A captioned tool button: a 24-pixel glyph at the top, the caption (drawn by the control) below it."""
    colours = PALETTE[state]
    return tint(w, h, colours, 4) + glyph(name, (w - 24) / 2, 5, 24, colours)


def look_radio(w, h, state, name, options):
    """A checkable tool with a 16-pixel glyph at the left and its caption beside it."""
    colours = PALETTE[state]
    return tint(w, h, colours, 3) + glyph(name, num(options, 'gx', 3), (h - 16) / 2, 16, colours)


def look_title(w, h, state, name, options):
    """Window and title-bar buttons on the blue bar: white lines; the close button turns red."""
    colours = dict(TITLE_PALETTE[state])
    if options.get('danger') == '1' and state in ('hover', 'pressed'):
        colours.update(bg='#E5484D' if state == 'hover' else '#C8363B', bg_opacity='1')
    size = num(options, 'g', 12)
    radius = num(options, 'r', 0)
    return (tint(w, h, colours, radius) +
            glyph(name, (w - size) / 2, (h - size) / 2, size, colours, colours.get('opacity')))


def look_box(w, h, state, name, options):
    """A bordered white button (search panel, drop buttons), its glyph centred."""
    border = {'normal': '#CCCCCC', 'hover': ACCENT, 'pressed': ACCENT, 'disabled': '#E1E4E8'}[state]
    fill = {'normal': '#FFFFFF', 'hover': '#F5F9FF', 'pressed': '#E8F0FE', 'disabled': '#F5F6F8'}[state]
    body = '<rect x=".5" y=".5" width="{}" height="{}" rx="2" fill="{}" stroke="{}"/>'.format(
        w - 1, h - 1, fill, border)
    if name != '-':
        size = num(options, 'g', min(w, h) - 12)
        body += glyph(name, (w - size) / 2, (h - size) / 2, size, PALETTE[state])
    return body


def look_fill(w, h, state, name, options):
    """The blue command button; an optional white glyph at gx."""
    fill = {'normal': ACCENT, 'hover': '#478AF6', 'pressed': '#1A5BD0', 'disabled': '#A8C6FA'}[state]
    body = '<rect width="{}" height="{}" rx="4" fill="{}"/>'.format(w, h, fill)
    if name != '-':
        colours = {'c': '#FFFFFF', 'a': '#FFFFFF', 'p': fill}
        size = num(options, 'g', 16)
        body += glyph(name, num(options, 'gx', (w - size) / 2), (h - size) / 2, size, colours)
    return body


def look_outline(w, h, state, name, options):
    """The white command button with a thin border; an optional accent glyph at gx."""
    accent_border = options.get('border') == 'accent'
    border = {'normal': ACCENT if accent_border else '#D0D5DD', 'hover': ACCENT, 'pressed': '#1A56C4',
              'disabled': '#E1E4E8'}[state]
    fill = {'normal': '#FFFFFF', 'hover': '#F3F7FF', 'pressed': '#E3EDFE', 'disabled': '#F5F6F8'}[state]
    body = '<rect x=".5" y=".5" width="{}" height="{}" rx="4" fill="{}" stroke="{}"/>'.format(
        w - 1, h - 1, fill, border)
    if name != '-':
        colours = dict(PALETTE[state])
        if state == 'normal':
            colours.update(c=ACCENT)
        size = num(options, 'g', 16)
        body += glyph(name, num(options, 'gx', (w - size) / 2), (h - size) / 2, size, colours)
    return body


def look_link(w, h, state, name, options):
    """A caption-only button with a small glyph at its left edge (the caption follows at 14 pixels)."""
    colours = dict(PALETTE[state])
    if state == 'normal':
        colours.update(c='#999999', a='#999999')
    size = num(options, 'g', 12)
    return glyph(name, 0, (h - size) / 2, size, colours)


def look_plain(w, h, state, name, options):
    """A glyph alone, in the normal colours (menu icons, tab icons, line-edit icons)."""
    colours = dict(PALETTE[state])
    if 'colour' in options:
        colours.update(c=options['colour'])
    size = num(options, 'g', min(w, h))
    return glyph(name, (w - size) / 2, (h - size) / 2, size, colours)


LOOKS = {
    'icon': look_icon, 'tool': look_tool, 'radio': look_radio, 'title': look_title, 'box': look_box,
    'fill': look_fill, 'outline': look_outline, 'link': look_link, 'plain': look_plain,
}


def draw(look, w, h, state, name, options):
    if look == 'art':
        return art.draw(name, w, h, state, options)
    return LOOKS[look](w, h, state, name, options)


# ---- the list ----

def parse_list(path):
    """Entries (path, width, height, look, name, options, line) in list order; lines starting with '#' are
    comments (a '#' inside a line is a colour)."""
    entries = []
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith('#'):
                continue
            fields = line.split()
            if len(fields) < 3:
                raise SystemExit('{}:{}: need path, size and look'.format(path, number))
            skin, size, look = fields[:3]
            name = fields[3] if len(fields) > 3 and '=' not in fields[3] else '-'
            options = dict(f.split('=', 1) for f in fields[3:] if '=' in f)
            w, h = (int(v) for v in size.split('x'))
            if look != 'art' and look not in LOOKS:
                raise SystemExit('{}:{}: unknown look "{}"'.format(path, number, look))
            if look != 'art' and name != '-' and name not in GLYPHS:
                raise SystemExit('{}:{}: unknown glyph "{}"'.format(path, number, name))
            entries.append((skin, w, h, look, name, options, number))
    return entries


def expand(entries):
    """(file under Skin/, resource alias or None, bytes) for every picture of the list."""
    seen = {}
    for skin, w, h, look, name, options, number in entries:
        if skin.endswith('_*'):
            files = [(skin[:-1] + state + '.svg', state) for state in STATES]
        else:
            files = [(skin, options.get('state', 'normal'))]
        for file, state in files:
            if file in seen:
                raise SystemExit('skins.list:{}: "{}" is already drawn by line {}'.format(number, file, seen[file]))
            seen[file] = number
            if look == 'art' and name == 'shadow':
                yield file + '.png', file, png.encode(*art.shadow_pixels(w, h, int(options.get('border', 5))))
            elif '.' not in os.path.basename(file):
                # a resource named without a suffix: SVG data under an alias, recognised by its content
                yield file + '.svg', file, svg(w, h, draw(look, w, h, state, name, options)).encode()
            else:
                yield file, None, svg(w, h, draw(look, w, h, state, name, options)).encode()


def qrc(pictures):
    lines = ['<!DOCTYPE RCC>', '<!-- Made by resources/skins/make_skins.py from skins.list: do not edit. -->',
             '<RCC version="1.0">', '<qresource prefix="/">']
    for file, alias, _ in sorted(pictures):
        if alias:
            lines.append('    <file alias="Skin/{}">Skin/{}</file>'.format(alias, file))
        else:
            lines.append('    <file>Skin/{}</file>'.format(file))
    lines += ['</qresource>', '</RCC>', '']
    return '\n'.join(lines).encode()


def write_all(root, pictures):
    for file, _, data in pictures:
        target = os.path.join(root, 'Skin', file)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, 'wb') as f:
            f.write(data)
    with open(os.path.join(root, 'skins.qrc'), 'wb') as f:
        f.write(qrc(pictures))


def listed_files(root):
    found = set()
    for folder, _, files in os.walk(os.path.join(root, 'Skin')):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def main(argv):
    pictures = list(expand(parse_list(os.path.join(HERE, 'skins.list'))))
    if '--check' in argv:
        with tempfile.TemporaryDirectory() as fresh:
            write_all(fresh, pictures)
            made, committed = listed_files(fresh), listed_files(RESOURCES)
            problems = ['missing: ' + f for f in sorted(made - committed)]
            problems += ['not in skins.list: ' + f for f in sorted(committed - made)]
            for f in sorted(made & committed) + ['skins.qrc']:
                if not filecmp.cmp(os.path.join(fresh, f), os.path.join(RESOURCES, f), shallow=False):
                    problems.append('differs from skins.list: ' + f)
            if problems:
                print('Skins are out of date; run resources/skins/make_skins.py and commit:')
                print('\n'.join('  ' + p for p in problems))
                return 1
            print('{} skin files match skins.list'.format(len(made)))
            return 0
    # Start from an empty folder so a picture dropped from the list disappears.
    skin_root = os.path.join(RESOURCES, 'Skin')
    for folder, _, files in os.walk(skin_root, topdown=False):
        for name in files:
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    write_all(RESOURCES, pictures)
    print('{} skin files written'.format(len(pictures)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
