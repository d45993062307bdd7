# Writes the mixed drawing of the converter's document tests: /usr/bin/python3 make_mixed.py mixed.dxf
# (mixed_kit.yaml and mixed_dime.yaml are the documents the converter made of it).
import sys, math
import ezdxf
doc = ezdxf.new('R2013')
for i in range(27):
    doc.layers.add('L%02d' % i, color=1 + i % 7)
msp = doc.modelspace()
for i in range(12):
    lay = 'L%02d' % (i % 27)
    msp.add_line((i, i * 0.5), (i + 1.25, -i), dxfattribs={'layer': lay, 'color': i % 16})
    msp.add_arc((i, 2), 1.5 + i * 0.01, i * 7, 200 + i, dxfattribs={'layer': lay})
    msp.add_circle((-i, 3), 0.1 + i, dxfattribs={'layer': lay})
msp.add_ellipse((0, 0), major_axis=(3, 1), ratio=0.5, start_param=0.3, end_param=2.5)
msp.add_ellipse((5, 5), major_axis=(0, 2), ratio=0.25)
msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (2, 0, 0, 0, -1), (2, 1, 0, 0, 0), (0, 3, 0, 0, 0)], format='xyseb', close=True)
msp.add_lwpolyline([(1e-7, 123456789.0), (1e6, -0.000012345), (3.14159265, 2.718281828)])
msp.add_polyline2d([(0, 0), (1, 1), (2, 0)])
msp.add_open_spline([(0, 0), (1, 2), (3, 2), (4, 0)], degree=3)
texts = ['Hello', '', '12:30', 'yes', 'a: b', 'caf\u00e9 \u00e0 la carte', '- dash', 'x #y', ' padded ',
         'quote " and \\ backslash', '\u041f\u0440\u0438\u0432\u0435\u0442', 'null', '0.5', 'tab\there']
for i, t in enumerate(texts):
    msp.add_text(t, dxfattribs={'insert': (i, -5), 'height': 0.25 + i * 0.1, 'rotation': i * 15})
msp.add_mtext('First\\PSecond {\\fArial;bold}', dxfattribs={'insert': (2, 2), 'char_height': 0.25})
inner = doc.blocks.new('INNER')
inner.add_circle((0, 0), 0.5)
inner.add_line((0, 0), (1, 0), dxfattribs={'layer': 'L03'})
blk = doc.blocks.new('B')
blk.add_line((0, 0), (1, 1))
blk.add_text('in block', dxfattribs={'insert': (0.5, 0.5), 'height': 0.2})
blk.add_blockref('INNER', (2, 0), dxfattribs={'rotation': 45, 'xscale': 2, 'yscale': -1})
msp.add_blockref('B', (10, 10), dxfattribs={'layer': 'L05', 'rotation': 30})
msp.add_blockref('B', (10, 10), dxfattribs={'layer': 'L05', 'rotation': 30})
msp.add_blockref('B', (-3, 4), dxfattribs={'xscale': 0.5, 'yscale': 0.5})
msp.add_point((9, 9))
msp.add_solid([(0, 0), (1, 0), (0, 1)])
doc.saveas(sys.argv[1])
