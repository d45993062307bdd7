# Reads a YAML document with PyYAML and prints its tree as the tests show this system's trees:
# 'text' a scalar (null the empty text), [a,b] a sequence, {k=v,...} a map in this system's key
# order, a repeated key with its last value, merge keys ("<<") merged as safe_load merges them,
# the nodes that aliases share repeated. Texts are the document's own bytes: a document that is
# no UTF-8 is read as Windows-1252 (the five bytes it leaves undefined standing for the control
# characters of the same number). "ERROR <reason>" when PyYAML cannot read it; "RECURSIVE"
# when it reads a node that holds itself (through an alias inside the node it names).
#   yaml_tree.py DOC.yaml
import sys
import yaml

HOLES = {0x81, 0x8D, 0x8F, 0x90, 0x9D}
DECODE = [chr(b) if b < 0x80 or b in HOLES else bytes([b]).decode('cp1252') for b in range(256)]
ENCODE = {c: b for b, c in enumerate(DECODE)}

with open(sys.argv[1], 'rb') as f:
    raw = f.read()
try:
    text, utf8 = raw.decode('utf-8'), True
except UnicodeDecodeError:
    text, utf8 = ''.join(DECODE[b] for b in raw), False


def encode(s):
    if utf8:
        return s.encode('utf-8')
    return b''.join(bytes([ENCODE[c]]) if c in ENCODE else c.encode('utf-8') for c in s)


def text_of(node):
    return b'' if node.tag == 'tag:yaml.org,2002:null' else encode(node.value)


def key_order(key):
    return (bytes(b + 32 if 65 <= b <= 90 else b for b in key), bytes(0 if 97 <= b <= 122 else 1 for b in key))


class Recursive(Exception):
    pass


def show(node, path=()):
    if node is None:
        return b"''"
    if isinstance(node, yaml.ScalarNode):
        return b"'" + text_of(node) + b"'"
    if id(node) in path:
        raise Recursive()
    path = path + (id(node),)
    if isinstance(node, yaml.SequenceNode):
        return b'[' + b','.join(show(item, path) for item in node.value) + b']'
    entries = {}
    for k, v in node.value:
        entries[text_of(k)] = v
    return b'{' + b','.join(k + b'=' + show(entries[k], path) for k in sorted(entries, key=key_order)) + b'}'


def merge(loader, node, seen):
    """Merges the merge keys of every mapping as safe_load merges them."""
    if id(node) in seen:
        return
    seen.add(id(node))
    if isinstance(node, yaml.MappingNode):
        loader.flatten_mapping(node)
        for k, v in node.value:
            merge(loader, k, seen)
            merge(loader, v, seen)
    elif isinstance(node, yaml.SequenceNode):
        for item in node.value:
            merge(loader, item, seen)


loader = yaml.SafeLoader(text)
try:
    tree = loader.get_single_node()
    merge(loader, tree, set())
except yaml.YAMLError as e:
    sys.stdout.write('ERROR ' + ' '.join(str(e).split()) + '\n')
    sys.exit(0)
finally:
    loader.dispose()
try:
    shown = show(tree)
except Recursive:
    shown = b'RECURSIVE'
sys.stdout.buffer.write(shown)
