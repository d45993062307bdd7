# Checks of drawing documents made from DXF files and of DXF files written from documents, for
# the runs on real files (tests/converter/librecad_check.sh, tests/files/librecad_import.sh,
# tests/files/valentina_import.sh). Documents are read by PyYAML as UTF-8, DXF files by ezdxf's
# reader that decodes "\U+XXXX" escapes (its plain reader keeps them, and refuses a layer name
# holding one); texts of a DXF file are decoded as the converter's and the editor's readers
# decode them.
#
#   dxf_documents_check.py read LIST [--texts-only]
#     LIST holds a document and the DXF file it was read from, a line each. Prints the
#     documents PyYAML cannot read and the document texts (and layer names) that the DXF file
#     does not hold (its texts and multi-line texts, in blocks too, and its layers), then
#     "PyYAML parse failures: N", "texts: N, not ASCII: N, not in the DXF: N" and (unless
#     --texts-only) "layer names: N, not ASCII: N, not in the DXF: N".
#   dxf_documents_check.py write LIST
#     LIST holds a document, the DXF file written from it (the DXF-library path's names end in
#     "_dime.dxf") and the DXF file the document was read from, a line each. The written file
#     must audit clean (no error, nothing fixed), hold one POLYLINE per poly object and every
#     layer on, every named layer of the document; on the DXF-library path every text of the
#     document as a TEXT (a control character as a blank, a character beyond U+FFFF as "?"); on
#     the CAD path each POLYLINE in its object's colour: the use-layer colour BYLAYER, any other
#     one of its hue (a grey grey). The colour fixture (colours.dxf) must come back as its
#     numbers 1 to 9 and BYLAYER and the others as numbers of their hue. Prints the counts.
import colorsys
import re
import sys

import yaml
import ezdxf
from ezdxf import recover
from ezdxf.colors import aci2rgb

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


def check_read(list_path, texts_only):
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


def hue(rgb):
    h = colorsys.rgb_to_hls(*(v / 255 for v in rgb))[0]
    return None if max(rgb) == min(rgb) else h * 360


def same_hue(a, b):
    ha, hb = hue(a), hue(b)
    return (ha is None) == (hb is None) and (ha is None or min(abs(ha - hb), 360 - abs(ha - hb)) <= 31)


CONTROLS = re.compile('[\x00-\x1f\x7f]')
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
            continue
        got = [e.dxf.color for e in written]
        for o, c in zip(polys, got):
            colour = o.get('Color')
            if not isinstance(colour, dict):  # the editor's packed colour
                n = int(colour or 0)
                colour = {'useLayer': 1} if n < 0 or n >= 16777216 else \
                    {'red': n % 256, 'green': n // 256 % 256, 'blue': n // 65536}
            if colour.get('useLayer') == 1:
                ok = c == 256
            else:
                rgb = (colour.get('red', 0), colour.get('green', 0), colour.get('blue', 0))
                ok = 0 < c < 256 and same_hue(rgb, aci2rgb(c))
            if not ok:
                colours += 1
                print('%s: colour %r written as %d' % (dxf_path, colour, c))
                break
        if source.endswith('/colours.dxf') and got != [1, 2, 3, 5, 7, 8, 9, 12, 1, 132, 8, 256]:
            colours += 1
            print('%s: the colour fixture came back as %r' % (dxf_path, got))
    print('round trips: %d, audit not clean: %d, POLYLINE count mismatched: %d, with layers off: %d'
          % (len(triples), unclean, mismatched, off))
    print('layer names missing: %d, texts changed: %d, colours of another hue: %d' % (names, texts, colours))
    print('non-ASCII layer names checked: %d, non-ASCII texts checked: %d' % (checked_names, checked_texts))


if __name__ == '__main__':
    if sys.argv[1] == 'read':
        check_read(sys.argv[2], sys.argv[3:] == ['--texts-only'])
    else:
        check_write(sys.argv[2])
