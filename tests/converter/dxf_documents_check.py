# Checks of drawing documents made from DXF files and of DXF files written from documents, for
# the runs on real files (tests/converter/librecad_check.sh, tests/files/librecad_import.sh,
# tests/files/valentina_import.sh). Documents are read by PyYAML as UTF-8, DXF files by ezdxf's
# reader that decodes "\U+XXXX" escapes (its plain reader keeps them, and refuses a layer name
# holding one); texts of a DXF file are decoded as the converter's and the editor's readers
# decode them.
#
#   dxf_documents_check.py read LIST [--texts-only] [--entities cad|dime|editor]
#     LIST holds a document and the DXF file it was read from, a line each. Prints the
#     documents PyYAML cannot read and the document texts (and layer names) that the DXF file
#     does not hold (its texts and multi-line texts, in blocks too, and its layers), then
#     "PyYAML parse failures: N", "texts: N, not ASCII: N, not in the DXF: N" and (unless
#     --texts-only) "layer names: N, not ASCII: N, not in the DXF: N". With --entities, the
#     layer and colour of every object against the entity it was read from, as ezdxf reads it
#     ("entities: N, layers off: N, colours off: N, true colours: N, documents whose objects do
#     not follow their entities: N"): the CAD path's objects of the layouts' entities (which
#     come first, in the order of the layouts' block records), the DXF-library path's of the
#     ENTITIES section's (block references' contents in their place, on the reference's layer
#     when on "0"); a number 1 to 255 is that number's own colour of the converter's table,
#     BYLAYER and BYBLOCK the use-layer colour, a true colour (CAD path) that colour; an entity
#     on a layer past the document's 24 stands on its layer 23. In a file whose blocks share a
#     name (ezdxf merges them, the DXF library keeps one), the DXF-library path's objects each
#     have the layer and colour of one of the entities. The editor's import joins outlines and keeps no DXF
#     layers: each of its objects has the colour of an entity of its file.
#   dxf_documents_check.py write LIST
#     LIST holds a document, the DXF file written from it (the DXF-library path's names end in
#     "_dime.dxf") and the DXF file the document was read from, a line each. The written file
#     must audit clean (no error, nothing fixed), hold one POLYLINE per poly object and every
#     layer on, every named layer of the document (on the CAD path with "_" for each character
#     that DXF names may not hold); on the DXF-library path every text of the
#     document as a TEXT (a control character as a blank, a character beyond U+FFFF as "?"); on
#     both paths each POLYLINE in its object's colour: the use-layer colour BYLAYER, a number's
#     own colour that number, any other one of its hue (a grey grey). The colour fixture
#     (colours.dxf) must come back as its numbers. Prints the counts.
import colorsys
import os
import re
import sys

import yaml
import ezdxf
from ezdxf import recover

PAGES = {'1': 'cp932', '2': 'cp950', '3': 'cp949', '4': 'johab', '5': 'gbk'}


def escape(m):
    t = m.group(0)
    if t[0] == '^':
        return chr(ord(t[1]) - 64)
    if t[1] in 'Uu':
        return chr(int(t[3:], 16)) if int(t[3:], 16) else t
    try:
        code = bytes.fromhex(t[4:])
        return (code[1:] if code[0] == 0 else code).decode(PAGES[t[3]])
    except (UnicodeDecodeError, ValueError):
        return t


def decode(s):
    return re.sub(r'\\[Uu]\+[0-9A-Fa-f]{4}|\\[Mm]\+[1-5][0-9A-Fa-f]{4}|\^[@-_]', escape, s)


def non_ascii(s):
    return any(ord(c) > 127 for c in s)


def read_dxf(path):
    """The DXF file by the reader that decodes escapes; by the plain one where that fails
    (ezdxf's fails on escapes with lower-case digits, which decode() reads)."""
    try:
        return recover.readfile(path)[0]
    except Exception:
        return ezdxf.readfile(path)


def load_document(path):
    return yaml.safe_load(open(path, 'rb').read().decode('utf-8')) or {}


def entries(list_path, size):
    lines = open(list_path, encoding='utf-8', errors='surrogateescape').read().split('\n')[:-1]
    return [lines[i:i + size] for i in range(0, len(lines) - size + 1, size)]


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def number_colours():
    """The converter's colour table: the colour of each number 0 to 255."""
    src = open(os.path.join(ROOT, 'src/converter/colornumbers.cpp'), encoding='utf-8').read()
    body = src[src.index('kColorTable'):]
    return [tuple(int(v) for v in m) for m in re.findall(r'\{(\d+), (\d+), (\d+)\}', body)[:256]]


TABLE = number_colours()


def colour_of_number(n):
    return ('rgb', TABLE[n]) if 1 <= n <= 255 else 'layer'


def document_colour(colour):
    if not isinstance(colour, dict):  # the editor's packed colour
        n = int(colour or 0)
        return 'layer' if n < 0 or n >= 16777216 else ('rgb', (n % 256, n // 256 % 256, n // 65536))
    if int(colour.get('useLayer', 0)) == 1:
        return 'layer'
    return ('rgb', (int(colour.get('red', 0)), int(colour.get('green', 0)), int(colour.get('blue', 0))))


def upright(e):
    """Whether an arc, circle or text lies in the drawing's plane (seen from above or below)."""
    n = e.dxf.get('extrusion', (0, 0, 1))
    length = (n[0] ** 2 + n[1] ** 2 + n[2] ** 2) ** 0.5
    return length > 0 and abs(n[0]) <= 1e-9 * length and abs(n[1]) <= 1e-9 * length


def poly_points(e):
    try:
        return len(e) if e.dxftype() == 'LWPOLYLINE' else len(e.vertices)
    except Exception:
        return 0


def cad_reads(e):
    """Whether the CAD path's reading script makes an object of a layout's entity."""
    kind = e.dxftype()
    if kind in ('LINE', 'ELLIPSE', 'SPLINE', 'MTEXT'):
        return True
    if kind in ('ARC', 'CIRCLE', 'TEXT'):
        return upright(e)
    if kind == 'LWPOLYLINE':
        return poly_points(e) > 0
    if kind == 'POLYLINE':
        return not (e.dxf.flags & (8 | 16 | 64)) and poly_points(e) > 0
    return False


def dime_reads(e):
    kind = e.dxftype()
    if kind == 'LINE':
        return True
    if kind in ('ARC', 'CIRCLE', 'TEXT'):
        return upright(e)
    if kind == 'POLYLINE':
        return any(not (v.dxf.flags & 128) or (v.dxf.flags & 64) for v in e.vertices)
    if kind == 'SPLINE':
        n, p = len(e.control_points), e.dxf.degree
        return n > p and len(e.knots) == n + p + 1
    return False


def cad_entities(dxf):
    """(entity, layer, colour) of the layouts' entities the CAD path reads, in its order."""
    out = []
    for br in dxf.block_records:
        if br.is_any_layout:
            out += [(e, e.dxf.layer, e.dxf.color) for e in br.entity_space if cad_reads(e)]
    return out


def dime_entities(dxf):
    """The same for the DXF-library path: the ENTITIES section's entities in file order, block
    references' contents in their place."""
    spaces = {dxf.modelspace().block_record.dxf.handle, dxf.layouts.active_layout().block_record.dxf.handle}
    out = []

    def walk(entities, reference_layer, path):
        for e in entities:
            layer = e.dxf.get('layer', '0')
            if layer == '0' and reference_layer is not None:
                layer = reference_layer
            if e.dxftype() == 'INSERT':
                block = dxf.blocks.get(e.dxf.name)
                if block is None or block.name.lower() in path:
                    continue
                copies = max(1, e.dxf.get('row_count', 1)) * max(1, e.dxf.get('column_count', 1))
                for _ in range(copies):
                    walk(list(block), e.dxf.get('layer', '0'), path | {block.name.lower()})
            elif dime_reads(e):
                out.append((e, layer, e.dxf.color))

    walk([e for e in dxf.entitydb.values() if e.dxf.get('owner') in spaces and e.is_alive], None, frozenset())
    return out


def shared_block_names(dxf_path):
    """Whether several BLOCK definitions of the file share a name (apparel exports name every
    piece's block alike): ezdxf merges them into one block, the DXF library keeps one."""
    lines = open(dxf_path, 'rb').read().decode('latin-1').splitlines()
    names, seen, block = set(), False, False
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if code == '0':
            block = value == 'BLOCK'
        elif code == '2' and block:
            block = False
            if value.upper() in names:
                seen = True
            names.add(value.upper())
    return seen


def check_entities(doc, dxf, path, yaml_path, counts, dxf_path):
    """Compares the layer and colour of the document's objects with their entities'."""
    objects = doc.get('Objects') or []
    if path == 'editor':
        known = set()
        true_colours = False
        for layout in list(dxf.layouts) + list(dxf.blocks):
            for e in layout:
                if e.dxf.hasattr('true_color'):
                    true_colours = True
                if e.dxf.hasattr('color'):
                    known.add(colour_of_number(e.dxf.color))
        known.add('layer')
        if true_colours:
            counts['true'] += len(objects)
            return
        for o in objects:
            counts['entities'] += 1
            if document_colour(o.get('Color')) not in known:
                counts['colours'] += 1
                print('%s: colour %r of no entity' % (yaml_path, o.get('Color')))
                return
        return
    names = [str(l.get('name', '')) for l in doc.get('Layers') or []]
    lower = [n.lower() for n in names]
    expected = cad_entities(dxf) if path == 'cad' else dime_entities(dxf)
    if path == 'dime' and shared_block_names(dxf_path):
        # The references' contents cannot be told apart here: each object's layer and colour
        # must be those of one of the entities.
        counts['shared'] += 1
        pairs = {(decode(layer).lower(), colour_of_number(number)) for e, layer, number in expected}
        for o in objects:
            counts['entities'] += 1
            at = int(o.get('Layer', -1))
            layer = lower[at] if 0 <= at < len(lower) else None
            if (layer, document_colour(o.get('Color'))) not in pairs and at != 23:
                counts['colours'] += 1
                print('%s: layer %r and colour %r of no entity' % (yaml_path, layer, o.get('Color')))
        return
    if len(objects) < len(expected):
        counts['order'] += 1
        print('%s: %d objects for %d entities' % (yaml_path, len(objects), len(expected)))
        return
    for o, (e, layer, number) in zip(objects, expected):
        counts['entities'] += 1
        layer = decode(layer).lower()
        at = int(o.get('Layer', -1))
        got = lower[at] if 0 <= at < len(lower) else None
        want = layer if layer in lower[:23] else None
        if got != want and not (want is None and at == 23):
            counts['layers'] += 1
            print('%s: %s on layer %r read on %r' % (yaml_path, e.dxftype(), layer, got))
        want = colour_of_number(number)
        if path == 'cad' and e.dxf.hasattr('true_color'):
            counts['true'] += 1
            want = ('rgb', tuple(e.rgb))
        if document_colour(o.get('Color')) != want:
            counts['colours'] += 1
            print('%s: %s of colour %d read as %r' % (yaml_path, e.dxftype(), number, o.get('Color')))


def check_read(list_path, texts_only, entities_path=None):
    counts = {'entities': 0, 'layers': 0, 'colours': 0, 'true': 0, 'order': 0, 'shared': 0}
    failures = texts = odd_texts = names = odd_names = wide_texts = wide_names = 0
    for yaml_path, dxf_path in entries(list_path, 2):
        try:
            doc = load_document(yaml_path)
        except (yaml.YAMLError, UnicodeDecodeError) as e:
            failures += 1
            print('PyYAML cannot read %s (of %s): %s' % (yaml_path, dxf_path, str(e).splitlines()[0]))
            continue
        try:
            dxf = read_dxf(dxf_path)
        except Exception as e:
            print('ezdxf cannot read %s: %s' % (dxf_path, e))
            continue
        known = set()
        layers = {decode(l.dxf.name).lower() for l in dxf.layers}
        for layout in list(dxf.layouts) + list(dxf.blocks):
            for e in layout:
                if e.dxftype() == 'TEXT':
                    known.add(decode(e.dxf.text))
                elif e.dxftype() == 'MTEXT':
                    known.add(decode(e.text))
                if e.dxf.hasattr('layer'):
                    layers.add(decode(e.dxf.layer).lower())
        if entities_path:
            check_entities(doc, dxf, entities_path, yaml_path, counts, dxf_path)
        for o in doc.get('Objects') or []:
            if o.get('Type') != 'Text':
                continue
            text = str(o.get('Text', ''))
            texts += 1
            wide_texts += non_ascii(text)
            if text not in known:
                odd_texts += 1
                print('%s: text %r not in %s' % (yaml_path, text, dxf_path))
        for i, l in enumerate([] if texts_only else doc.get('Layers') or []):
            name = str(l.get('name', ''))
            if name == 'Layer%d' % i:
                continue  # a default name: no DXF layer took the slot
            names += 1
            wide_names += non_ascii(name)
            if name.lower() not in layers:
                odd_names += 1
                print('%s: layer %r not in %s' % (yaml_path, name, dxf_path))
    print('PyYAML parse failures: %d' % failures)
    print('texts: %d, not ASCII: %d, not in the DXF: %d' % (texts, wide_texts, odd_texts))
    if not texts_only:
        print('layer names: %d, not ASCII: %d, not in the DXF: %d' % (names, wide_names, odd_names))
    if entities_path:
        print('entities: %d, layers off: %d, colours off: %d, true colours: %d, documents of blocks that share a '
              'name: %d, documents whose objects do not follow their entities: %d'
              % (counts['entities'], counts['layers'], counts['colours'], counts['true'], counts['shared'],
                 counts['order']))


def hue(rgb):
    h = colorsys.rgb_to_hls(*(v / 255 for v in rgb))[0]
    return None if max(rgb) == min(rgb) else h * 360


def same_hue(a, b):
    ha, hb = hue(a), hue(b)
    return (ha is None) == (hb is None) and (ha is None or min(abs(ha - hb), 360 - abs(ha - hb)) <= 31)


CONTROLS = re.compile('[\x00-\x1f\x7f]')
NOT_IN_NAMES = re.compile('[<>/\\\\":;?*|=`]')
BEYOND = re.compile('[\U00010000-\U0010FFFF]')


def check_write(list_path):
    unclean = mismatched = off = names = texts = colours = checked_texts = checked_names = 0
    triples = entries(list_path, 3)
    for yaml_path, dxf_path, source in triples:
        doc = load_document(yaml_path)
        objects = doc.get('Objects') or []
        polys = [o for o in objects if o.get('Type') == 'Poly']
        try:
            dxf, auditor = recover.readfile(dxf_path)
            audit = dxf.audit()
            problems = len(auditor.errors) + len(auditor.fixes) + len(audit.errors) + len(audit.fixes)
            written = dxf.modelspace().query('POLYLINE')
            layers_off = [l.dxf.name for l in dxf.layers if not l.is_on()]
            layer_names = {l.dxf.name.lower() for l in dxf.layers}
            dxf_texts = [e.dxf.text for e in dxf.modelspace().query('TEXT')]
        except Exception as e:
            problems, written, layers_off, layer_names, dxf_texts = 1, [], [], set(), []
            print('ezdxf cannot read %s: %s' % (dxf_path, e))
        if problems:
            unclean += 1
            print('ezdxf audit of %s: %d errors or fixes' % (dxf_path, problems))
        if len(written) != len(polys):
            mismatched += 1
            print('%s: %d POLYLINE for %d poly objects' % (dxf_path, len(written), len(polys)))
        if layers_off:
            off += 1
            print('%s: layers off: %s' % (dxf_path, ' '.join(layers_off[:5])))
        for l in doc.get('Layers') or []:
            name = str(l.get('name', ''))
            if name == '' or CONTROLS.search(name):
                continue  # written under a made-up name, or on "0"
            if not dxf_path.endswith('_dime.dxf'):
                name = NOT_IN_NAMES.sub('_', name)  # the CAD path writes these as "_"
            checked_names += non_ascii(name)
            if name.lower() not in layer_names:
                names += 1
                print('%s: layer %r not written to %s' % (yaml_path, name, dxf_path))
        if dxf_path.endswith('_dime.dxf'):
            kept = [CONTROLS.sub(' ', BEYOND.sub('?', str(o.get('Text', ''))))
                    for o in objects if o.get('Type') == 'Text' and o.get('Points')]
            checked_texts += sum(non_ascii(t) for t in kept)
            if kept != dxf_texts:
                texts += 1
                print('%s: texts %r written as %r' % (dxf_path, kept[:3], dxf_texts[:3]))
        got = [e.dxf.color for e in written]
        for o, c in zip(polys, got):
            key = document_colour(o.get('Color'))
            if key == 'layer':
                ok = c == 256
            elif key[1] in TABLE[1:]:
                ok = c == TABLE.index(key[1], 1)
            else:
                ok = 0 < c < 256 and same_hue(key[1], TABLE[c])
            if not ok:
                colours += 1
                print('%s: colour %r written as %d' % (dxf_path, o.get('Color'), c))
                break
        if source.endswith('/colours.dxf') and got != [1, 2, 3, 5, 7, 8, 9, 18, 30, 140, 250, 256]:
            colours += 1
            print('%s: the colour fixture came back as %r' % (dxf_path, got))
    print('round trips: %d, audit not clean: %d, POLYLINE count mismatched: %d, with layers off: %d'
          % (len(triples), unclean, mismatched, off))
    print('layer names missing: %d, texts changed: %d, colours changed: %d' % (names, texts, colours))
    print('non-ASCII layer names checked: %d, non-ASCII texts checked: %d' % (checked_names, checked_texts))


if __name__ == '__main__':
    if sys.argv[1] == 'read':
        args = sys.argv[3:]
        check_read(sys.argv[2], '--texts-only' in args,
                   args[args.index('--entities') + 1] if '--entities' in args else None)
    else:
        check_write(sys.argv[2])
