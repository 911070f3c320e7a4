"""Line-art glyphs of the skins, drawn on a 24 x 24 grid.

Each glyph is SVG markup with three colour slots: {c} the main line colour, {a} the accent colour and {p} the
paper colour behind filled shapes. Lines inherit stroke, width and round caps from the group the frame puts
around the glyph; an element that is filled says so itself. Keep glyphs simple: most are shown at 16 pixels.
"""

def _gear():
    """A cog of eight rounded-off teeth around a hub, as one closed path."""
    import math
    points = []
    for i in range(8):
        centre = math.pi * 2 * i / 8
        for offset, radius in ((-0.24, 6.6), (-0.15, 8.8), (0.15, 8.8), (0.24, 6.6)):
            a = centre + offset
            points.append('{:.2f} {:.2f}'.format(12 + radius * math.cos(a), 12 + radius * math.sin(a)))
    return '<path d="M' + 'L'.join(points) + 'z" fill="{p}"/><circle cx="12" cy="12" r="2.8"/>'


DOC = '<path d="M6 3h8l4.5 4.5V21H6z" fill="{p}"/><path d="M14 3v4.5h4.5"/>'
DOC_LINES = DOC + '<path d="M9 12h6M9 15.5h6"/>'
PICTURE = ('<rect x="3.5" y="5" width="17" height="14" rx="1.5" fill="{p}"/><circle cx="9" cy="10" r="1.6"/>'
           '<path d="M3.5 17l5-4.5 3.5 3 3-2.5 5.5 4.5"/>')
LOCK_BODY = '<rect x="5" y="11" width="14" height="9.5" rx="1.8" fill="{p}"/><path d="M12 14.5v2.5" stroke="{a}"/>'
MAGNIFIER = '<circle cx="10.5" cy="10.5" r="6" fill="{p}"/><path d="M15 15l5 5"/>'
TRASH = '<path d="M5 7h14M10 7V4.5h4V7M7 7l1 13h8l1-13M10.5 11v5.5M13.5 11v5.5"/>'
SEAL = ('<circle cx="12" cy="10" r="6.5" fill="{p}"/><path d="M8.5 15.5L7 21l5-2.2 5 2.2-1.5-5.5"/>'
        '<path d="M9.3 10.2l2 2 3.6-3.8" stroke="{a}"/>')
STAMP = '<path d="M9.5 4h5l-.8 7H18a2 2 0 012 2v2.5H4V13a2 2 0 012-2h4.3z" fill="{p}"/><path d="M5 20h14" stroke="{a}"/>'


def letter(ch, x, y, s=1.0):
    """A capital drawn as a short stroke path inside a 5 x 6 cell at (x, y), scale s."""
    paths = {
        'W': 'M0 0l1.2 6 1.3-4.5 1.3 4.5L5 0',
        'X': 'M0 0l5 6M5 0l-5 6',
        'P': 'M0.5 6V0h2.5a1.7 1.7 0 010 3.4H0.5',
        'T': 'M0 0h5M2.5 0v6',
        'A': 'M0 6l2.5-6 2.5 6M1 3.8h3',
        'C': 'M5 0.8A3 3 0 100 3a3 3 0 005 2.2',
    }
    return '<path transform="translate({} {}) scale({})" d="{}" stroke-width="{:.2f}"/>'.format(
        x, y, s, paths[ch], 1.5 / s)


def badge(colour, inner):
    """A small coloured tag in the lower right corner with white content (format marks of conversions)."""
    return ('<rect x="11.5" y="11.5" width="11" height="10" rx="1.8" fill="' + colour + '" stroke="none"/>'
            '<g stroke="#FFFFFF">' + inner + '</g>')


FORMAT_BADGES = {
    'word': ('#2B65D9', letter('W', 14.5, 13.5)),
    'excel': ('#1E9E55', letter('X', 14.5, 13.5)),
    'ppt': ('#E5672E', '<path d="M17 13.6v3.5h3.4A3.4 3.4 0 1117 13.6z" fill="#FFFFFF" stroke="none"/>'),
    'pdf': ('#E03E3E', letter('P', 15, 13.5)),
    'text': ('#6B7280', letter('T', 14.5, 13.5)),
    'image': ('#0E9F8E', '<path d="M13.3 19.5l2.7-3 1.8 1.8 1.4-1.3 2 2.5" stroke-width="1.3"/>'),
    'ofd': ('#8A63D8', '<ellipse cx="17" cy="16.5" rx="2.2" ry="2.8" stroke-width="1.5"/>'),
    'cad': ('#8E5BD8', '<path d="M14 19.5l3-6 3 6M15.2 17h3.6" stroke-width="1.3"/>'),
}


def doc_to(fmt):
    colour, inner = FORMAT_BADGES[fmt]
    return '<path d="M4 3h7l4 4v3"/><path d="M4 3v17h6"/><path d="M11 3v4h4"/>' + badge(colour, inner)


def source_to(source, fmt):
    """A source shape in the upper left, then the target format's tag."""
    colour, inner = FORMAT_BADGES[fmt]
    return source + badge(colour, inner)


# Sources of the conversions into PDF: the same document outline as above with the source format's letter
# inside it, or a picture or a scanner where the source is not a document.
SOURCE_DOC = '<path d="M4 3h7l4 4v3"/><path d="M4 3v17h6"/><path d="M11 3v4h4"/>'
SMALL_PICTURE = ('<rect x="2.5" y="3.5" width="13" height="10" rx="1.2"/><circle cx="6.5" cy="7" r="1"/>'
                 '<path d="M2.5 12l3.5-3 2.5 2 2-1.5 2.5 2"/>')
SCANNER = '<rect x="2.5" y="6" width="12" height="6" rx="1.2"/><path d="M2.5 9h12M4.5 3.5h8"/>'


def doc_with(ch):
    return SOURCE_DOC + letter(ch, 5.8, 10, .85)


GLYPHS = {
    # window and general controls
    'close': '<path d="M6.5 6.5l11 11M17.5 6.5l-11 11"/>',
    'minimize': '<path d="M6 12h12"/>',
    'maximize': '<rect x="6" y="6" width="12" height="12" rx="1"/>',
    'restore': '<rect x="5.5" y="8.5" width="10" height="10" rx="1"/><path d="M8.5 8.5V5.5h10v10h-3"/>',
    'plus': '<path d="M12 5.5v13M5.5 12h13"/>',
    'minus': '<path d="M5.5 12h13"/>',
    'chevron_left': '<path d="M14.5 5.5L8 12l6.5 6.5"/>',
    'chevron_right': '<path d="M9.5 5.5L16 12l-6.5 6.5"/>',
    'chevron_up': '<path d="M5.5 14.5L12 8l6.5 6.5"/>',
    'chevron_down': '<path d="M5.5 9.5L12 16l6.5-6.5"/>',
    'caret_down': '<path d="M4 8h16l-8 9z" fill="{c}" stroke="none"/>',
    'caret_up': '<path d="M4 16h16l-8-9z" fill="{c}" stroke="none"/>',
    'caret_right': '<path d="M8 4v16l9-8z" fill="{c}" stroke="none"/>',
    'first': '<path d="M16.5 5.5L10 12l6.5 6.5M7 5.5v13"/>',
    'last': '<path d="M7.5 5.5L14 12l-6.5 6.5M17 5.5v13"/>',
    'back': '<path d="M19 12H5.5M11 6.5L5.5 12l5.5 5.5"/>',
    'forward': '<path d="M5 12h13.5M13 6.5l5.5 5.5-5.5 5.5"/>',
    'up_arrow': '<path d="M12 19V5.5M6.5 11L12 5.5l5.5 5.5"/>',
    'down_arrow': '<path d="M12 5v13.5M6.5 13l5.5 5.5 5.5-5.5"/>',
    'more': ('<circle cx="5.5" cy="12" r="1.6" fill="{c}" stroke="none"/><circle cx="12" cy="12" r="1.6" fill="{c}" '
             'stroke="none"/><circle cx="18.5" cy="12" r="1.6" fill="{c}" stroke="none"/>'),
    'check': '<path d="M5 12.5l4.5 4.5L19 7.5"/>',
    'settings': _gear(),
    'lock': LOCK_BODY + '<path d="M8 11V8a4 4 0 018 0v3"/>',
    'unlock': LOCK_BODY + '<path d="M8 11V8a4 4 0 017.6-1.8"/>',
    'pin': '<path d="M9 4h6l-1 6 3 3H7l3-3zM12 13v7"/>',
    'help': ('<circle cx="12" cy="12" r="8.5"/><path d="M9.5 9.5a2.5 2.5 0 114 2c-1 .7-1.5 1.2-1.5 2.3"/>'
             '<circle cx="12" cy="17" r=".9" fill="{c}" stroke="none"/>'),
    'exit': '<path d="M10 4H5v16h5M14 8l4 4-4 4M18 12H9"/>',
    'headset': ('<path d="M4.5 14v-2a7.5 7.5 0 0115 0v2"/><rect x="3.5" y="13" width="4" height="6" rx="1.5" '
                'fill="{c}" stroke="none"/><rect x="16.5" y="13" width="4" height="6" rx="1.5" fill="{c}" '
                'stroke="none"/><path d="M18.5 19a3 3 0 01-3 2.5H13"/>'),
    'user': '<circle cx="12" cy="8.5" r="4"/><path d="M4.5 20.5a7.5 7.5 0 0115 0"/>',
    'group_code': ('<rect x="4" y="4" width="6" height="6" rx="1"/><rect x="14" y="4" width="6" height="6" rx="1"/>'
                   '<rect x="4" y="14" width="6" height="6" rx="1"/><path d="M14 14h2.5v2.5M20 14v.1M17 20h3v-3"/>'),
    # files and folders
    'doc': DOC_LINES,
    'doc_plain': DOC,
    'home': '<path d="M4 11.5L12 4.5l8 7"/><path d="M6.5 10v10h11V10"/><path d="M10 20v-5.5h4V20" stroke="{a}"/>',
    'folder': '<path d="M3.5 6.5h6l2 2h9v11h-17z" fill="{p}"/>',
    'folder_open': '<path d="M3.5 19.5v-13h6l2 2h7v3"/><path d="M3.5 19.5l3-8h15l-3 8z" fill="{p}"/>',
    'save': '<path d="M5 4h11l3 3v13H5z" fill="{p}"/><path d="M8 4v4.5h7V4"/><path d="M8 20v-6h8v6" stroke="{a}"/>',
    'print': ('<path d="M7 9V4h10v5"/><rect x="3.5" y="9" width="17" height="8" rx="1.5" fill="{p}"/>'
              '<rect x="7" y="13.5" width="10" height="6.5" fill="{p}"/><path d="M9.5 16.5h5" stroke="{a}"/>'),
    'undo': '<path d="M9 6.5L5 10.5l4 4"/><path d="M5 10.5h9.5a4.5 4.5 0 010 9H11"/>',
    'redo': '<path d="M15 6.5l4 4-4 4"/><path d="M19 10.5H9.5a4.5 4.5 0 000 9H13"/>',
    'search': MAGNIFIER,
    'search_all': MAGNIFIER + '<path d="M8 10.5h5M10.5 8v5" stroke="{a}"/>',
    'replace': ('<path d="M4 9h11l-3-3M20 15H9l3 3"/>'),
    'new_doc': DOC + '<path d="M12.2 11v6M9.2 14h6" stroke="{a}"/>',
    'open_doc': '<path d="M3.5 19.5v-13h6l2 2h7v3"/><path d="M3.5 19.5l3-8h15l-3 8z" fill="{p}"/>',
    'rename': '<path d="M4 20l1-4L15.5 5.5l3 3L8 19z" fill="{p}"/><path d="M13 20h7" stroke="{a}"/>',
    'star': ('<path d="M12 4l2.4 5 5.4.7-4 3.8 1 5.4L12 16.3 7.2 18.9l1-5.4-4-3.8 5.4-.7z" fill="{p}"/>'),
    'star_accent': ('<path d="M12 4l2.4 5 5.4.7-4 3.8 1 5.4L12 16.3 7.2 18.9l1-5.4-4-3.8 5.4-.7z" fill="{a}" '
                    'stroke="{a}"/>'),
    'clock': '<circle cx="12" cy="12" r="8.5"/><path d="M12 7v5l3.5 2.5" stroke="{a}"/>',
    'computer': '<rect x="3.5" y="4.5" width="17" height="11.5" rx="1.5"/><path d="M9 20h6M12 16v4"/>',
    'trash': TRASH,
    'remove': '<circle cx="12" cy="12" r="8.5"/><path d="M8 12h8"/>',
    'remove_all': TRASH,
    'new_tab': '<rect x="3.5" y="5" width="17" height="14" rx="1.5"/><path d="M3.5 9h17M12 12v5M9.5 14.5h5"/>',
    'list_mode': ('<path d="M9 6h11M9 12h11M9 18h11"/><circle cx="4.5" cy="6" r="1.3" fill="{c}" stroke="none"/>'
                  '<circle cx="4.5" cy="12" r="1.3" fill="{c}" stroke="none"/><circle cx="4.5" cy="18" r="1.3" '
                  'fill="{c}" stroke="none"/>'),
    'thumb_mode': ('<rect x="4" y="4" width="7" height="7" rx="1"/><rect x="13" y="4" width="7" height="7" rx="1"/>'
                   '<rect x="4" y="13" width="7" height="7" rx="1"/><rect x="13" y="13" width="7" height="7" '
                   'rx="1"/>'),
    'from_image': PICTURE,
    # new documents: an empty page or a picture, tagged with the format made
    'new_ofd': source_to(SOURCE_DOC + '<path d="M7 10.5v5M4.5 13h5" stroke="{a}"/>', 'ofd'),
    'new_pdf': source_to(SOURCE_DOC + '<path d="M7 10.5v5M4.5 13h5" stroke="{a}"/>', 'pdf'),
    'ofd_from_image': source_to(SMALL_PICTURE, 'ofd'),
    'pdf_from_image': source_to(SMALL_PICTURE, 'pdf'),
    'property': DOC + '<path d="M9 11.5h6M9 14.5h6M9 17.5h3.5"/>',
    # reading
    'hand': ('<path d="M8 13V6.5a1.5 1.5 0 013 0V11.5M11 11V5a1.5 1.5 0 013 0v6M14 11V6.5a1.5 1.5 0 013 0V14c0 '
             '4-2.4 6.5-6 6.5-2.3 0-3.8-1-5.2-3L4 14.6a1.5 1.5 0 012.4-1.8L8 14.6"/>'),
    'select_arrow': '<path d="M6.5 4l11 8.5-5 .8 2.8 5.7-2.2 1-2.8-5.6-3.8 3.5z" fill="{p}"/>',
    'bookmark': '<path d="M7 4h10v16l-5-4-5 4z" fill="{p}"/>',
    'thumbs': ('<rect x="4" y="4" width="7" height="7" rx="1"/><rect x="13" y="4" width="7" height="7" rx="1"/>'
               '<rect x="4" y="13" width="7" height="7" rx="1"/><rect x="13" y="13" width="7" height="7" rx="1"/>'),
    'attachment': ('<path d="M16.5 8.5l-6.8 6.8a1.9 1.9 0 002.7 2.7l7-7a3.9 3.9 0 00-5.5-5.5l-7.2 7.2a5.8 5.8 0 008.2 '
                   '8.2L19.5 16"/>'),
    'zoom_in': MAGNIFIER + '<path d="M8 10.5h5M10.5 8v5"/>',
    'zoom_out': MAGNIFIER + '<path d="M8 10.5h5"/>',
    'actual_size': ('<rect x="3" y="5" width="18" height="14" rx="1.5"/><path d="M8 9.5v5M16 9.5v5"/>'
                    '<circle cx="12" cy="10.3" r=".9" fill="{c}" stroke="none"/><circle cx="12" cy="13.7" r=".9" '
                    'fill="{c}" stroke="none"/>'),
    'fit_width': ('<path d="M3.5 5v14M20.5 5v14"/><path d="M6.5 12h11M9 9.5L6.5 12 9 14.5M15 9.5l2.5 2.5-2.5 2.5" '
                  'stroke="{a}"/>'),
    'fit_page': ('<path d="M5 3.5h14M5 20.5h14"/><path d="M12 6.5v11M9.5 9L12 6.5 14.5 9M9.5 15l2.5 2.5 2.5-2.5" '
                 'stroke="{a}"/>'),
    'continuous': ('<rect x="6.5" y="2.5" width="11" height="8.5" rx="1"/><rect x="6.5" y="13" width="11" '
                   'height="8.5" rx="1"/>'),
    'single_page': '<rect x="6" y="3.5" width="12" height="17" rx="1"/><path d="M9 8h6M9 11.5h6M9 15h4"/>',
    'double_page': '<rect x="2.5" y="4.5" width="8.5" height="15" rx="1"/><rect x="13" y="4.5" width="8.5" '
                   'height="15" rx="1"/>',
    'full_screen': '<path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5"/>',
    'rotate_cw': '<path d="M19 12a7 7 0 11-2.1-5"/><path d="M17.5 3v4.2h-4.2"/>',
    'rotate_ccw': '<path d="M5 12a7 7 0 102.1-5"/><path d="M6.5 3v4.2h4.2"/>',
    'rotate_doc': ('<rect x="8" y="8" width="9" height="12" rx="1" fill="{p}"/><path d="M4 11a8 8 0 0113-6.2"/>'
                   '<path d="M17.8 2.5v3.2h-3.2" stroke="{a}"/>'),
    'scissors': ('<circle cx="6.5" cy="17.5" r="2.7"/><circle cx="17.5" cy="17.5" r="2.7"/>'
                 '<path d="M8.5 15.5L17 4M15.5 15.5L7 4"/>'),
    'background': ('<rect x="3.5" y="4.5" width="17" height="15" rx="1.5"/><path d="M3.5 15l6-6 11 10" '
                   'stroke="{a}"/><circle cx="16" cy="9" r="1.8"/>'),
    'slide': ('<path d="M3 4h18M5 4v11h14V4M12 15v3M8 21l4-3 4 3"/><path d="M10.5 7.5v4.5l3.8-2.25z" fill="{a}" '
              'stroke="{a}" stroke-width="1"/>'),
    'doc_search': DOC + '<circle cx="11.5" cy="13.5" r="2.5" stroke="{a}"/><path d="M13.4 15.4l2 2" stroke="{a}"/>',
    # conversions
    'pdf2word': doc_to('word'),
    'pdf2excel': doc_to('excel'),
    'pdf2ppt': doc_to('ppt'),
    'pdf2text': doc_to('text'),
    'pdf2image': doc_to('image'),
    'pdf2cad': doc_to('cad'),
    'image2pdf': source_to(SMALL_PICTURE, 'pdf'),
    'word2pdf': source_to(doc_with('W'), 'pdf'),
    'excel2pdf': source_to(doc_with('X'), 'pdf'),
    'ppt2pdf': source_to(doc_with('P'), 'pdf'),
    'image2text': source_to(SMALL_PICTURE, 'text'),
    'cad2pdf': source_to(doc_with('C'), 'pdf'),
    'scan2word': source_to(SCANNER, 'word'),
    'onlyimage': PICTURE,
    'pdfsplit': ('<rect x="8" y="3" width="8" height="6" rx="1"/><path d="M12 9v2.5M6.5 14v-2.5h11V14"/>'
                 '<rect x="3" y="14" width="7" height="7" rx="1" fill="{p}"/><rect x="14" y="14" width="7" height="7" '
                 'rx="1" fill="{p}"/>'),
    'pdfmerge': ('<rect x="3" y="3" width="7" height="7" rx="1"/><rect x="14" y="3" width="7" height="7" rx="1"/>'
                 '<path d="M6.5 10v2.5h11V10M12 12.5V15"/><rect x="8" y="15" width="8" height="6" rx="1" '
                 'fill="{p}" stroke="{a}"/>'),
    'splitmerge': ('<rect x="3" y="4" width="7" height="9" rx="1"/><rect x="14" y="11" width="7" height="9" rx="1"/>'
                   '<path d="M11.5 8h5l-2-2M12.5 16h-5l2 2" stroke="{a}"/>'),
    'compress': ('<path d="M6 3h8l4.5 4.5V21H6z" fill="{p}"/><path d="M12 6v4M9.5 8L12 10.5 14.5 8M12 18v-4'
                 'M9.5 16L12 13.5 14.5 16" stroke="{a}"/>'),
    # protection
    'encrypt': LOCK_BODY + '<path d="M8 11V8a4 4 0 018 0v3"/>',
    'decrypt': LOCK_BODY + '<path d="M8 11V8a4 4 0 017.6-1.8"/>',
    'data_recovery': ('<path d="M6 3h8l4.5 4.5V11"/><path d="M6 3v18h5"/><path d="M14 3v4.5h4.5"/>'
                      '<path d="M20.5 17a4 4 0 11-1.2-2.9" stroke="{a}"/><path d="M19.8 11.8v2.6h-2.6" stroke="{a}"/>'),
    'verify_seal': SEAL,
    'cipher_apply': ('<path d="M6 3h8l4.5 4.5V10"/><path d="M6 3v18h4"/><path d="M14 3v4.5h4.5"/>'
                     '<rect x="12" y="14.5" width="9" height="7" rx="1.3" fill="{p}"/><path d="M14 14.5v-2a2.5 2.5 '
                     '0 015 0v2" stroke="{a}"/>'),
    'comparison': ('<rect x="3" y="5" width="8" height="14" rx="1"/><rect x="13" y="5" width="8" height="14" rx="1"/>'
                   '<path d="M5.5 9h3M5.5 12h3M15.5 9h3M15.5 12h3" stroke="{a}"/>'),
    'shield': ('<path d="M12 3l7 2.8V11c0 4.8-3 8.3-7 10-4-1.7-7-5.2-7-10V5.8z" fill="{p}"/>'
               '<path d="M8.8 11.8l2.2 2.2 4.2-4.3" stroke="{a}"/>'),
    'doc_bend': '<path d="M6 3h8l4.5 4.5V21H6z" fill="{p}"/><path d="M14 3v4.5h4.5"/><path d="M9 17c2-4 4-4 6-6" '
                'stroke="{a}"/>',
    'wrench': ('<path d="M14.5 4.5a4.5 4.5 0 00-4.8 6L4 16.2 7.8 20l5.7-5.7a4.5 4.5 0 006-4.8l-2.8 2.8-3-3z" '
               'fill="{p}"/>'),
    'cipher_mark': ('<path d="M4 12.5V4h8.5l8.5 8.5-8.5 8.5z" fill="{p}"/><circle cx="8.5" cy="8.5" r="1.5" '
                    'stroke="{a}"/>'),
    'sign': '<path d="M4 20l1-4L15.5 5.5l3 3L8 19z" fill="{p}"/><path d="M13 20h7" stroke="{a}"/>',
    'seal': SEAL,
    'stamp': STAMP,
    'watermark': ('<path d="M12 3c3.2 4.6 6.2 7.6 6.2 11.2a6.2 6.2 0 01-12.4 0C5.8 10.6 8.8 7.6 12 3z" fill="{p}"/>'
                  '<path d="M9 14.5a3 3 0 003 3" stroke="{a}"/>'),
    # annotations
    'highlight_text': ('<path d="M13.5 4.5l6 6-8.5 8.5H5v-6z" fill="{p}"/><path d="M10.5 7.5l6 6"/>'
                       '<path d="M3.5 21h17" stroke="#F5B800" stroke-width="2.4"/>'),
    'underline': '<path d="M7 4v7a5 5 0 0010 0V4"/><path d="M5 20h14" stroke="{a}"/>',
    'wavy_line': ('<path d="M7 15l5-11 5 11M8.8 11h6.4"/><path d="M3.5 19.5c1.4-1.8 2.8-1.8 4.2 0s2.8 1.8 4.3 0 '
                  '2.8-1.8 4.2 0 2.8 1.8 4.3 0" stroke="{a}"/>'),
    'strikethrough': '<path d="M7 20l5-16 5 16M8.7 14.5h6.6"/><path d="M3.5 11.5h17" stroke="{a}"/>',
    'area_highlight': ('<rect x="3.5" y="5" width="17" height="14" rx="1" stroke-dasharray="2.5 2"/>'
                       '<rect x="7" y="8.5" width="10" height="7" fill="#F5B800" stroke="none" opacity=".55"/>'),
    'note': ('<path d="M5 4h14v11l-5 5H5z" fill="{p}"/><path d="M14 20v-5h5"/><path d="M8 8.5h8M8 12h5" '
             'stroke="{a}"/>'),
    'line': '<path d="M5 19L19 5"/>',
    'arrow': '<path d="M5 19L19 5M11 5h8v8"/>',
    'rect': '<rect x="4" y="6" width="16" height="12" rx=".5"/>',
    'ellipse': '<ellipse cx="12" cy="12" rx="8.5" ry="6.5"/>',
    'free_draw': '<path d="M3.5 17c2-6 4-9.5 6-5.5s3 4.5 5-.5 3.5-5.5 6-3"/>',
    'eraser': ('<path d="M10 20l-5.3-5.3a1.6 1.6 0 010-2.2L13 4.2l7 7-8.8 8.8z" fill="{p}"/><path d="M8.5 9l7 7"/>'
               '<path d="M11 20h9" stroke="{a}"/>'),
    'measure': ('<path d="M3 16.5L16.5 3 21 7.5 7.5 21z" fill="{p}"/><path d="M7 12.5l2 2M10 9.5l2 2M13 6.5l2 2" '
                'stroke="{a}"/>'),
    'export_comments': ('<path d="M4 5h16v11h-9l-4.5 4v-4H4z" fill="{p}"/><path d="M12 13.5V8M9.5 10.5L12 8l2.5 2.5" '
                        'stroke="{a}"/>'),
    # pages
    'page_begin_end': '<rect x="6" y="5" width="12" height="14" rx="1"/><path d="M3 3h18M3 21h18" stroke="{a}"/>',
    'page_cut': ('<rect x="5" y="3.5" width="14" height="17" rx="1"/><path d="M2.5 12h19" stroke="{a}" '
                 'stroke-dasharray="2 1.6"/>'),
    'page_no': ('<rect x="5" y="3.5" width="14" height="17" rx="1"/><path d="M9 10.5h6.5M8.5 14h6.5M11.5 8l-1.2 8.5'
                'M14.5 8l-1.2 8.5" stroke="{a}"/>'),
    'page_size': ('<rect x="5" y="3.5" width="14" height="17" rx="1"/><path d="M9 15l6-6M11 9h4v4M9 11v4h4" '
                  'stroke="{a}"/>'),
    'page_split': ('<rect x="3.5" y="4" width="17" height="16" rx="1"/><path d="M12 2.5v19" stroke="{a}" '
                   'stroke-dasharray="2 1.6"/>'),
    'page_delete': DOC + '<path d="M9.5 12.5l5 5M14.5 12.5l-5 5" stroke="{a}"/>',
    'page_get': DOC + '<path d="M12.2 11v6.5M9.5 14.8l2.7 2.7 2.7-2.7" stroke="{a}"/>',
    'page_insert': DOC + '<path d="M12.2 11v6M9.2 14h6" stroke="{a}"/>',
    'page_replace': DOC + '<path d="M9 12.5h6l-2-2M15.5 16h-6l2 2" stroke="{a}"/>',
    # side panels
    'expand_all': '<path d="M5 12h14"/><path d="M8.5 8L12 4.5 15.5 8M8.5 16l3.5 3.5 3.5-3.5" stroke="{a}"/>',
    'contract_all': '<path d="M5 12h14"/><path d="M8.5 4.5L12 8l3.5-3.5M8.5 19.5L12 16l3.5 3.5" stroke="{a}"/>',
    'tree_closed': '<path d="M9 5.5L16 12l-7 6.5z" fill="{c}" stroke="none"/>',
    'tree_open': '<path d="M5.5 9L12 16l6.5-7z" fill="{c}" stroke="none"/>',
    'chevron_up_small': '<path d="M6 15l6-6 6 6"/>',
    'chevron_down_small': '<path d="M6 9l6 6 6-6"/>',
    'convert': '<path d="M5 9.5h13l-3.5-3.5M19 14.5H6l3.5 3.5"/>',
    'info': ('<circle cx="12" cy="12" r="8.5"/><path d="M12 11v6"/><circle cx="12" cy="7.8" r="1" fill="{c}" '
             'stroke="none"/>'),
}
