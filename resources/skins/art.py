"""The skins that are more than a line glyph: the product mark, message and seal badges, illustrations of empty
views, backgrounds, checkable indicators and the pill-shaped title-bar buttons. Every drawing is our own."""

import math

from glyphs import GLYPHS

ACCENT = '#2371F3'
STATES = ('normal', 'hover', 'pressed', 'disabled')


def _glyph(name, x, y, size, c, a=None, p='none', pixels=None):
    scale = size / 24.0
    width = (pixels if pixels else max(1.2, 1.7 * size / 24.0)) / scale
    markup = GLYPHS[name].format(c=c, a=a or c, p=p)
    return ('<g transform="translate({:g} {:g}) scale({:g})" fill="none" stroke="{}" stroke-width="{:.2f}" '
            'stroke-linecap="round" stroke-linejoin="round">{}</g>').format(x, y, scale, c, width, markup)


def _pick(state, normal, hover, pressed, disabled):
    return {'normal': normal, 'hover': hover, 'pressed': pressed, 'disabled': disabled,
            'checked_disabled': disabled}[state]


# ---- the product mark ----

def logo(w, h, state, o):
    """A blue rounded tile holding a white page whose folded corner and two lines read as a document."""
    s = min(w, h) / 60.0
    return ('<g transform="scale({s:g})">'
            '<rect x="2" y="2" width="56" height="56" rx="13" fill="{a}"/>'
            '<path d="M18 12h17l10 10v26a2 2 0 01-2 2H18a2 2 0 01-2-2V14a2 2 0 012-2z" fill="#FFFFFF"/>'
            '<path d="M35 12v8a2 2 0 002 2h8z" fill="#BCD3FB"/>'
            '<path d="M22 31h16M22 38h16M22 45h9" stroke="{a}" stroke-width="3.4" stroke-linecap="round"/>'
            '</g>').format(s=s, a=ACCENT)


def white_logo(w, h, state, o):
    """The mark for the blue title bar: a white page outline with its fold and lines."""
    s = min(w, h) / 14.0
    return ('<g transform="scale({s:g})" fill="none" stroke="#FFFFFF" stroke-width="1.3" stroke-linejoin="round" '
            'stroke-linecap="round"><path d="M3 1h5.5L11.5 4v8.5a.5.5 0 01-.5.5H3a.5.5 0 01-.5-.5v-11A.5.5 0 013 1z"/>'
            '<path d="M8.5 1v3h3" /><path d="M4.8 7h4.4M4.8 9.7h4.4"/></g>').format(s=s)


# ---- message and seal badges ----

MESSAGE = {
    'error': ('#E5484D', '<path d="M17 17l14 14M31 17L17 31"/>'),
    'information': (ACCENT, '<path d="M24 21v13"/><circle cx="24" cy="14.5" r="2.2" fill="#FFFFFF" stroke="none"/>'),
    'question': (ACCENT, '<path d="M18.5 18.5a5.5 5.5 0 119 4.3c-2.2 1.6-3.5 2.7-3.5 5.2"/>'
                         '<circle cx="24" cy="34" r="2.2" fill="#FFFFFF" stroke="none"/>'),
    'success': ('#1FA463', '<path d="M14.5 24.5l6.5 6.5 12.5-13"/>'),
}


def message(w, h, state, o):
    kind = o['kind']
    s = min(w, h) / 48.0
    if kind == 'warning':
        body = ('<path d="M21.4 6.5a3 3 0 015.2 0l17.6 31a3 3 0 01-2.6 4.5H6.4a3 3 0 01-2.6-4.5z" fill="#F5A623"/>'
                '<path d="M24 17v12" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>'
                '<circle cx="24" cy="35.3" r="2.4" fill="#FFFFFF"/>')
    else:
        colour, mark = MESSAGE[kind]
        body = ('<circle cx="24" cy="24" r="21" fill="{}"/><g fill="none" stroke="#FFFFFF" stroke-width="4" '
                'stroke-linecap="round" stroke-linejoin="round">{}</g>').format(colour, mark)
    return '<g transform="scale({:g})">{}</g>'.format(s, body)


def seal_badge(w, h, state, o):
    """A rosette seal: green with a tick when the check passed, amber with a mark when it did not."""
    ok = o['kind'] == 'ok'
    colour = '#1FA463' if ok else '#F5A623'
    s = min(w, h) / 48.0
    teeth = []
    for i in range(16):
        angle = math.pi * 2 * i / 16
        r = 20 if i % 2 == 0 else 17
        teeth.append('{:.2f} {:.2f}'.format(24 + r * math.sin(angle), 22 - r * math.cos(angle)))
    ribbons = ('<path d="M15 34l-4 11 7-3 4 5 3-11z" fill="{c}" opacity=".8"/>'
               '<path d="M33 34l4 11-7-3-4 5-3-11z" fill="{c}" opacity=".8"/>').format(c=colour)
    mark = ('<path d="M16.5 22.5l5 5 10-10.5"/>' if ok else
            '<path d="M24 14v10"/><circle cx="24" cy="30" r="1.2" fill="#FFFFFF"/>')
    return ('<g transform="scale({s:g})">{rib}<polygon points="{t}" fill="{c}"/>'
            '<circle cx="24" cy="22" r="12.5" fill="none" stroke="#FFFFFF" stroke-width="1.5" opacity=".7"/>'
            '<g fill="none" stroke="#FFFFFF" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round">'
            '{m}</g></g>').format(s=s, rib=ribbons, t=' '.join(teeth), c=colour, m=mark)


def verify_status(w, h, state, o):
    """16-pixel status marks of the seal bar: blue information, green tick, amber warning."""
    kind = o['kind']
    s = min(w, h) / 16.0
    if kind == 'failed':
        body = ('<path d="M7.1 1.8a1 1 0 011.8 0l6.2 11.2a1 1 0 01-.9 1.5H1.8a1 1 0 01-.9-1.5z" fill="#F5A623"/>'
                '<path d="M8 6v4" stroke="#FFFFFF" stroke-width="1.6" stroke-linecap="round"/>'
                '<circle cx="8" cy="12.2" r=".9" fill="#FFFFFF"/>')
    elif kind == 'ok':
        body = ('<circle cx="8" cy="8" r="7" fill="#1FA463"/><path d="M4.8 8.2l2.2 2.2 4.2-4.4" fill="none" '
                'stroke="#FFFFFF" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>')
    else:
        body = ('<circle cx="8" cy="8" r="7" fill="{}"/><path d="M8 7v4.5" stroke="#FFFFFF" stroke-width="1.6" '
                'stroke-linecap="round"/><circle cx="8" cy="4.6" r=".95" fill="#FFFFFF"/>').format(ACCENT)
    return '<g transform="scale({:g})">{}</g>'.format(s, body)


# ---- tiles, badges and document pictures ----

def tile(w, h, state, o):
    """A start-page tool tile: a coloured rounded square with a white glyph."""
    colour = o.get('colour', ACCENT)
    size = min(w, h) * 0.6
    return ('<rect width="{w}" height="{h}" rx="{r:g}" fill="{c}"/>'.format(w=w, h=h, r=min(w, h) / 4.5, c=colour) +
            _glyph(o['glyph'], (w - size) / 2, (h - size) / 2, size, '#FFFFFF', '#FFFFFF', colour, 1.9))


def ribbon(w, h, state, o):
    """A corner tag for a recommended tile (square where it meets the tile's corner, round at its lower left);
    the control writes its word on it in white."""
    r = h / 2.0
    return '<path d="M0 0h{w}v{h}H{r:g}A{r:g} {r:g} 0 010 {r:g}z" fill="#FF7A45"/>'.format(w=w, h=h, r=r)


def file_picture(w, h, state, o):
    """A large document of a file format's colour, for file cards without a thumbnail."""
    colour = o['colour']
    sx, sy = w / 64.0, h / 80.0
    return ('<g transform="scale({sx:g} {sy:g})">'
            '<path d="M10 4h30l16 16v54a3 3 0 01-3 3H10a3 3 0 01-3-3V7a3 3 0 013-3z" fill="#FFFFFF" stroke="#D5DAE1" '
            'stroke-width="1.5"/><path d="M40 4v13a3 3 0 003 3h13z" fill="{c}" opacity=".35"/>'
            '<rect x="15" y="32" width="34" height="4" rx="2" fill="{c}"/><rect x="15" y="42" width="34" height="4" '
            'rx="2" fill="#E3E7ED"/><rect x="15" y="52" width="24" height="4" rx="2" fill="#E3E7ED"/>'
            '</g>').format(sx=sx, sy=sy, c=colour)


def doc_small(w, h, state, o):
    """The small document mark beside a file path (properties dialog)."""
    sx, sy = w / 20.0, h / 24.0
    return ('<g transform="scale({sx:g} {sy:g})"><path d="M3 1h10l5 5v16a1 1 0 01-1 1H3a1 1 0 01-1-1V2a1 1 0 011-1z" '
            'fill="#FFFFFF" stroke="{a}" stroke-width="1.3"/><path d="M13 1v5h5" fill="#DCE8FD" stroke="{a}" '
            'stroke-width="1.3" stroke-linejoin="round"/><path d="M5.5 12h9M5.5 15.5h9M5.5 19h6" stroke="{a}" '
            'stroke-width="1.3" stroke-linecap="round"/></g>').format(sx=sx, sy=sy, a=ACCENT)


def doc_cover(w, h, state, o):
    """A cover picture standing for a document whose own cover is not shown: a page with lines of text."""
    sx, sy = w / 80.0, h / 100.0
    lines = ''.join('<rect x="14" y="{}" width="{}" height="3" rx="1.5" fill="#DDE2E9"/>'.format(y, wd)
                    for y, wd in ((38, 52), (46, 52), (54, 52), (62, 40), (74, 52), (82, 30)))
    return ('<g transform="scale({sx:g} {sy:g})"><rect x="1" y="1" width="78" height="98" rx="3" fill="#FFFFFF" '
            'stroke="#D5DAE1" stroke-width="1.5"/><rect x="14" y="14" width="36" height="12" rx="2" '
            'fill="{a}" opacity=".85"/>{l}</g>').format(sx=sx, sy=sy, a=ACCENT, l=lines)


def empty(w, h, state, o):
    """An empty view: a pale disc with a large soft glyph and a faint floor shadow."""
    d = min(w, h) * 0.8
    cx, cy = w / 2.0, h / 2.0 - h * 0.04
    size = d * 0.52
    return ('<ellipse cx="{cx:g}" cy="{fy:g}" rx="{rx:g}" ry="{ry:g}" fill="#E2E8F0"/>'
            '<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="#E9F0FC"/>').format(
                cx=cx, cy=cy, r=d / 2, fy=cy + d / 2 - d * 0.02, rx=d * 0.42, ry=d * 0.06) + \
        _glyph(o['glyph'], cx - size / 2, cy - size / 2, size, '#93A7C4', '#5E93F0', '#FFFFFF', max(1.8, d / 34))


def avatar(w, h, state, o):
    """The avatar shown until a user's own picture arrives: a pale blue disc with a white figure."""
    s = min(w, h) / 48.0
    return ('<g transform="scale({s:g})"><circle cx="24" cy="24" r="24" fill="#BFD4FA"/>'
            '<circle cx="24" cy="19" r="8" fill="#FFFFFF"/><path d="M9.5 40a15 15 0 0129 0 23.5 23.5 0 01-29 0z" '
            'fill="#FFFFFF"/></g>').format(s=s)


def card_background(w, h, state, o):
    """The user card's header: a light blue wash with two soft curved bands (nothing outside its own box)."""
    return ('<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#DCE8FE"/>'
            '<stop offset="1" stop-color="#F5F8FF"/></linearGradient></defs>'
            '<rect width="{w}" height="{h}" fill="url(#g)"/>'
            '<path d="M{x0:g} 0C{x1:g} {y1:g} {x2:g} {y2:g} {w} {y3:g}V0z" fill="{acc}" opacity=".07"/>'
            '<path d="M0 {y4:g}C{x3:g} {y5:g} {x4:g} {y6:g} {w} {y7:g}V{h}H0z" fill="#FFFFFF" opacity=".45"/>').format(
                w=w, h=h, acc=ACCENT, x0=w * 0.5, x1=w * 0.65, y1=h * 0.35, x2=w * 0.85, y2=h * 0.45, y3=h * 0.5,
                y4=h * 0.62, x3=w * 0.3, y5=h * 0.5, x4=w * 0.65, y6=h * 0.9, y7=h * 0.75)


def about_background(w, h, state, o):
    """The about window's background: white, with a blue band of soft waves across the top."""
    return ('<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#2D7BF5"/>'
            '<stop offset="1" stop-color="#5C9BFA"/></linearGradient></defs>'
            '<rect width="{w}" height="{h}" fill="#FFFFFF"/>'
            '<path d="M0 0h{w}v{y1:g}C{c1:g} {y2:g} {c2:g} {y0:g} 0 {y3:g}z" fill="url(#g)" opacity=".14"/>'
            '<path d="M0 0h{w}v{y4:g}C{c3:g} {y5:g} {c4:g} {y6:g} 0 {y7:g}z" fill="url(#g)" opacity=".10"/>').format(
                w=w, h=h, y1=h * 0.22, c1=w * 0.7, y2=h * 0.36, c2=w * 0.3, y0=h * 0.16, y3=h * 0.34,
                y4=h * 0.3, c3=w * 0.6, y5=h * 0.2, c4=w * 0.25, y6=h * 0.46, y7=h * 0.26)


def group_placeholder(w, h, state, o):
    """A neutral stand-in for the group picture: a card with a dashed square, a group figure and two
    caption bars. It carries no code and no data."""
    sq = min(w - 40, h - 70)
    x, y = (w - sq) / 2.0, 18
    size = sq * 0.5
    return ('<rect x=".5" y=".5" width="{w1}" height="{h1}" rx="6" fill="#FFFFFF" stroke="#DDE2E9"/>'
            '<rect x="{x:g}" y="{y:g}" width="{s:g}" height="{s:g}" rx="6" fill="#F4F6F9" stroke="#C9D1DC" '
            'stroke-dasharray="5 4"/>'
            '<rect x="{bx:g}" y="{by1:g}" width="{bw:g}" height="8" rx="4" fill="#E3E7ED"/>'
            '<rect x="{bx2:g}" y="{by2:g}" width="{bw2:g}" height="8" rx="4" fill="#EEF1F5"/>').format(
                w1=w - 1, h1=h - 1, x=x, y=y, s=sq, bx=w * 0.2, by1=y + sq + 16, bw=w * 0.6,
                bx2=w * 0.3, by2=y + sq + 32, bw2=w * 0.4) + \
        _group_figure(w / 2.0, y + sq / 2.0, size)


def _group_figure(cx, cy, size):
    s = size / 24.0
    return ('<g transform="translate({x:g} {y:g}) scale({s:g})" fill="#B7C3D3">'
            '<circle cx="12" cy="8" r="4"/><path d="M4.5 20a7.5 7.5 0 0115 0z"/>'
            '<circle cx="4.5" cy="10" r="2.8" opacity=".7"/><circle cx="19.5" cy="10" r="2.8" opacity=".7"/>'
            '<path d="M-1 19a5.5 5.5 0 018.2-4.8A9 9 0 004 19z" opacity=".7"/>'
            '<path d="M25 19a5.5 5.5 0 00-8.2-4.8A9 9 0 0120 19z" opacity=".7"/></g>').format(
                x=cx - size / 2, y=cy - size / 2, s=s)


# ---- checkable indicators ----

def check_box(w, h, state, o):
    """16-pixel check box; o['checked'] says which of the two sets."""
    if o.get('checked') == '1':
        fill = _pick(state, ACCENT, '#478AF6', '#1A5BD0', '#C3C8D0')
        return ('<rect x="1" y="1" width="14" height="14" rx="2.5" fill="{}"/><path d="M4.3 8.2l2.6 2.6 4.9-5.2" '
                'fill="none" stroke="#FFFFFF" stroke-width="1.7" stroke-linecap="round" '
                'stroke-linejoin="round"/>').format(fill)
    border = _pick(state, '#B5BCC7', ACCENT, ACCENT, '#DADEE4')
    fill = _pick(state, '#FFFFFF', '#FFFFFF', '#E8F0FE', '#F3F4F6')
    return '<rect x="1.5" y="1.5" width="13" height="13" rx="2.2" fill="{}" stroke="{}"/>'.format(fill, border)


def radio_dot(w, h, state, o):
    if o.get('checked') == '1':
        ring = _pick(state, ACCENT, '#478AF6', '#1A5BD0', '#C3C8D0')
        return ('<circle cx="8" cy="8" r="6.5" fill="#FFFFFF" stroke="{c}" stroke-width="1.4"/>'
                '<circle cx="8" cy="8" r="3.3" fill="{c}"/>').format(c=ring)
    border = _pick(state, '#B5BCC7', ACCENT, ACCENT, '#DADEE4')
    fill = _pick(state, '#FFFFFF', '#FFFFFF', '#E8F0FE', '#F3F4F6')
    return '<circle cx="8" cy="8" r="6.5" fill="{}" stroke="{}" stroke-width="1.2"/>'.format(fill, border)


# ---- buttons with their own shapes ----

def title_pill(w, h, state, o):
    """Pill buttons of the title bar. kind=online: outlined with a headset; kind=login: a warm pill with a
    figure; kind=face: a veil behind the user's round picture, with a small arrow at the right."""
    kind = o['kind']
    r = h / 2.0
    if kind == 'login':
        fill = _pick(state, '#FFE4AE', '#FFDA94', '#F7CB72', '#EEE7DA')
        ink = _pick(state, '#723E2C', '#723E2C', '#5E3222', '#B8A99C')
        return ('<rect width="{w}" height="{h}" rx="{r:g}" fill="{f}"/>'.format(w=w, h=h, r=r, f=fill) +
                '<circle cx="{cx:g}" cy="{cy:g}" r="{rr:g}" fill="#FFFFFF" opacity=".85"/>'.format(
                    cx=2 + (h - 4) / 2.0, cy=h / 2.0, rr=(h - 4) / 2.0) +
                _glyph('user', 2 + (h - 4) / 2.0 - 7, h / 2.0 - 7, 14, ink, ink, 'none', 1.3))
    if kind == 'face':
        veil = _pick(state, '.16', '.24', '.32', '.08')
        return ('<rect width="{w}" height="{h}" rx="{r:g}" fill="#FFFFFF" fill-opacity="{v}"/>'
                '<path d="M{x1:g} {y1:g}l3.5 3.5 3.5-3.5" fill="none" stroke="#FFFFFF" stroke-width="1.4" '
                'stroke-linecap="round" stroke-linejoin="round"/>').format(
                    w=w, h=h, r=r, v=veil, x1=w - 16, y1=h / 2.0 - 1.5)
    veil = _pick(state, '0', '.16', '.28', '0')
    opacity = _pick(state, '1', '1', '1', '.45')
    return ('<g opacity="{o}"><rect x=".5" y=".5" width="{w1}" height="{h1}" rx="{r:g}" fill="#FFFFFF" '
            'fill-opacity="{v}" stroke="#FFFFFF" stroke-opacity=".75"/>'.format(
                o=opacity, w1=w - 1, h1=h - 1, r=r - .5, v=veil) +
            _glyph('headset', 8, (h - 14) / 2.0, 14, '#FFFFFF', '#FFFFFF', 'none', 1.3) + '</g>')


def file_menu_button(w, h, state, o):
    """The caption button that opens the file menu: a soft box under the pointer and an arrow at the right."""
    ink = _pick(state, '#4B5563', ACCENT, '#1A56C4', '#C3C8D0')
    bg = _pick(state, None, '#E8F0FE', '#D3E2FD', None)
    body = '<rect width="{}" height="{}" rx="3" fill="{}"/>'.format(w, h, bg) if bg else ''
    return body + ('<path d="M{x:g} {y:g}l3.5 3.5 3.5-3.5" fill="none" stroke="{c}" stroke-width="1.3" '
                   'stroke-linecap="round" stroke-linejoin="round"/>').format(x=w - 13, y=h / 2.0 - 1.5, c=ink)


def strip_arrow(w, h, state, o):
    """The tall arrow buttons at the ends of a scrolling tool row."""
    ink = _pick(state, '#6B7280', ACCENT, '#1A56C4', '#C3C8D0')
    fill = _pick(state, '#FFFFFF', '#F0F5FF', '#E0EBFE', '#FFFFFF')
    name = 'chevron_left' if o['dir'] == 'left' else 'chevron_right'
    edge = 'M{x:g} 0v{h}'.format(x=w - .5 if o['dir'] == 'left' else .5, h=h)
    return ('<rect width="{w}" height="{h}" fill="{f}"/><path d="{e}" stroke="#E1E4E8"/>'.format(
        w=w, h=h, f=fill, e=edge) + _glyph(name, (w - 12) / 2.0, (h - 12) / 2.0, 12, ink, ink, 'none', 1.4))


def float_button(w, h, state, o):
    """The round conversion button floating over the page: two turning arrows on a blue disc."""
    fill = _pick(state, ACCENT, '#478AF6', '#1A5BD0', '#B9C9E6')
    r = min(w, h) / 2.0 - 5
    size = r * 1.05
    return ('<circle cx="{c:g}" cy="{d:g}" r="{r1:g}" fill="{f}" opacity=".18"/>'
            '<circle cx="{c:g}" cy="{d:g}" r="{r:g}" fill="{f}"/>').format(
                c=w / 2.0, d=h / 2.0, r1=r + 4, r=r, f=fill) + \
        _glyph('convert', (w - size) / 2.0, (h - size) / 2.0, size, '#FFFFFF', '#FFFFFF', 'none', 2.6)


DRAWINGS = {
    'logo': logo, 'white_logo': white_logo, 'message': message, 'seal_badge': seal_badge,
    'verify_status': verify_status, 'tile': tile, 'ribbon': ribbon, 'file_picture': file_picture,
    'doc_small': doc_small, 'doc_cover': doc_cover, 'empty': empty, 'avatar': avatar,
    'card_background': card_background, 'about_background': about_background,
    'group_placeholder': group_placeholder, 'check_box': check_box, 'radio_dot': radio_dot,
    'title_pill': title_pill, 'file_menu_button': file_menu_button, 'strip_arrow': strip_arrow,
    'float_button': float_button,
}


def draw(name, w, h, state, options):
    if name not in DRAWINGS:
        raise SystemExit('unknown drawing "{}"'.format(name))
    return DRAWINGS[name](w, h, state, options)


def shadow_pixels(w, h, border):
    """A soft grey frame for nine-patch painting: darkest next to the inner edge, fading out over border pixels,
    a little heavier below than above. Returns (w, h, rows) for the PNG encoder."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            dx = max(border - x - 0.5, x + 0.5 - (w - border), 0.0)
            dy_top = border - y - 0.5
            dy_bottom = y + 0.5 - (h - border)
            dy = max(dy_top * 1.25, dy_bottom * 0.85, 0.0)
            d = math.hypot(dx, dy)
            fade = max(0.0, 1.0 - d / border)
            alpha = int(round(255 * 0.26 * fade * fade))
            row += bytes((0x33, 0x3A, 0x45, alpha))
        rows.append(row)
    return w, h, rows
