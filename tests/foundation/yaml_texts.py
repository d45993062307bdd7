# Reads a YAML document with PyYAML and prints the texts found at the given paths, one line
# each, as the hex of their bytes in the document's 8-bit code page (cp1252, the five bytes it
# leaves undefined standing for the control characters of the same number).
# A value that is not a string prints "TYPE <name>"; a missing value "MISSING". With "utf-8"
# the document is read as UTF-8 (strictly: a byte of no valid sequence fails the read) and the
# texts are printed as the hex of their UTF-8 bytes.
#   yaml_texts.py DOC.yaml PATHS.txt [utf-8]
# Each line of PATHS.txt is a path of map keys and item numbers joined by "/".
import sys
import yaml

HOLES = {0x81, 0x8D, 0x8F, 0x90, 0x9D}
DECODE = [chr(b) if b < 0x80 or b in HOLES else bytes([b]).decode('cp1252') for b in range(256)]
ENCODE = {c: b for b, c in enumerate(DECODE)}

utf8 = sys.argv[3:] == ['utf-8']
with open(sys.argv[1], 'rb') as f:
    raw = f.read()
doc = yaml.safe_load(raw.decode('utf-8') if utf8 else ''.join(DECODE[b] for b in raw))

out = []
with open(sys.argv[2]) as f:
    for line in f:
        node = doc
        try:
            for part in line.rstrip('\n').split('/'):
                node = node[int(part)] if isinstance(node, list) else node[part]
        except (KeyError, IndexError, TypeError, ValueError):
            out.append('MISSING')
            continue
        if isinstance(node, str) and utf8:
            out.append(node.encode('utf-8').hex())
        elif isinstance(node, str):
            out.append(bytes(ENCODE[c] for c in node).hex() if all(c in ENCODE for c in node) else 'UNMAPPED')
        else:
            out.append('TYPE ' + type(node).__name__)
print('\n'.join(out))
