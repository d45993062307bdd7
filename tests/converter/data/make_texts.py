# Writes the drawings of non-ASCII texts and layer names of the converter's checks:
#   /usr/bin/python3 make_texts.py texts_r2000.dxf texts_r2007.dxf
# The R2007 file holds them as UTF-8; the R2000 file as Windows-1252 bytes and "\U+XXXX"
# escapes (upper-case digits, as the format has them), and one "\M+nXXXX" escape (Japanese).
import re, sys
import ezdxf


def drawing(version):
    doc = ezdxf.new(version)
    doc.layers.add('Au\u00dfen', color=1)
    doc.layers.add('\u0421\u043b\u043e\u0439', color=5)
    msp = doc.modelspace()
    msp.add_line((0, 0), (4, 0), dxfattribs={'layer': 'Au\u00dfen'})
    msp.add_line((0, 1), (4, 1), dxfattribs={'layer': '\u0421\u043b\u043e\u0439'})
    msp.add_text('caf\u00e9 Gr\u00f6\u00dfe \u20ac \u03a9', dxfattribs={'insert': (0, 2), 'height': 0.5, 'layer': 'Au\u00dfen'})
    msp.add_text('\u041f\u0440\u0438\u0432\u0435\u0442 \u4e2d\u6587', dxfattribs={'insert': (0, 3), 'height': 0.5,
                                                                            'layer': '\u0421\u043b\u043e\u0439'})
    msp.add_text('MBYTE', dxfattribs={'insert': (0, 4), 'height': 0.5})
    msp.add_mtext('Gr\u00fc\u00dfe\\Pzweite Zeile \u03a9', dxfattribs={'insert': (0, 5), 'char_height': 0.25})
    block = doc.blocks.new('N\u00c4HTE')
    block.add_text('im Block \u00fc', dxfattribs={'insert': (0, 0), 'height': 0.25, 'layer': 'Au\u00dfen'})
    msp.add_blockref('N\u00c4HTE', (5, 5))
    return doc


drawing('R2000').saveas(sys.argv[1])
raw = open(sys.argv[1], 'rb').read()
raw = re.sub(rb'\\U\+([0-9a-fA-F]{4})', lambda m: b'\\U+' + m.group(1).upper(), raw)
raw = raw.replace(b'Au\xdfen', b'Au\\U+00DFen').replace(b'\nMBYTE\r\n', b'\n\\M+182A0\r\n').replace(b'\nMBYTE\n', b'\n\\M+182A0\n')
open(sys.argv[1], 'wb').write(raw)
drawing('R2007').saveas(sys.argv[2])
