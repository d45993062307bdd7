#!/usr/bin/env python3
"""Random macro programs through `sartcheck run` (outside CI).

Generates programs from the macro grammar (globals, functions with parameters, calls, loops
that end, blocks, if/else, arrays, strings, every operator, deep and long constructs), runs
each through the sartcheck of a sanitizer build and counts the outcomes. Any signal, timeout
or sanitizer report is a failure; its program is kept in the output folder.

  random_programs.py --sartcheck build/asan/tools/sartcheck --count 20000 --out /tmp/rp
  random_programs.py --seeds fuzz/seeds/run_macro   # test programs as a fuzzing corpus
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys

TYPES = ["double", "double", "string", "colortype", "linetype"]
BINOPS = ["+", "-", "*", "/", "%", "<", "<=", ">", ">=", "==", "!=", "&&", "||"]
ASSIGNOPS = ["=", "+=", "-=", "*=", "/=", "%="]


class Gen:
    def __init__(self, rng):
        self.r = rng
        self.globals = []  # (name, is_array)
        self.funcs = []  # (name, nparams)
        self.loop = 0

    def name(self, prefix):
        return prefix + str(self.r.randrange(1000))

    def literal(self):
        k = self.r.randrange(6)
        if k == 0:
            return '"' + self.r.choice(["", "a", "12", "x y", "3.5", "\\\"q\\\"", "-1e3"]) + '"'
        if k == 1:
            return self.r.choice(["0", "1", "-0", "2.5", "1e300", "1e-300", "4294967296", "0.000001"])
        return str(self.r.randrange(-5, 50))

    def var(self, scope):
        names = [n for n, _ in scope]
        return self.r.choice(names) if names else "g0"

    def expr(self, scope, depth):
        r = self.r
        if depth <= 0 or r.random() < 0.3:
            k = r.randrange(5)
            if k < 2:
                return self.literal()
            v = self.var(scope)
            if k == 2:
                return v + "[" + str(r.randrange(4)) + "]"
            if k == 3 and r.random() < 0.3:
                return v + r.choice(["++", "--"])
            return v
        k = r.randrange(10)
        if k < 4:
            return self.expr(scope, depth - 1) + " " + r.choice(BINOPS) + " " + self.expr(scope, depth - 1)
        if k == 4:
            return r.choice(["-", "!", "+"]) + self.expr(scope, depth - 1)
        if k == 5:
            return "(" + self.expr(scope, depth - 1) + ")"
        if k == 6 and self.funcs:
            f, n = r.choice(self.funcs)
            args = ", ".join(self.expr(scope, depth - 1) for _ in range(n if r.random() < 0.9 else n + 1))
            return f + "(" + args + ")"
        if k == 7:
            return self.var(scope) + "[" + self.expr(scope, depth - 1) + "]"
        if k == 8 or r.random() < 0.8:
            return self.var(scope) + " " + r.choice(ASSIGNOPS) + " " + self.expr(scope, depth - 1)
        return self.deep(scope)

    def deep(self, scope):
        r = self.r
        n = r.choice([50, 500, 3000])
        k = r.randrange(4)
        if k == 0:
            return "(" * n + self.literal() + ")" * n
        if k == 1:
            return "- " * n + self.var(scope)
        if k == 2:
            return "!" * n + self.var(scope)
        return self.var(scope) + " + 1" * n

    def stmt(self, scope, depth, in_func):
        r = self.r
        k = r.randrange(12)
        if depth <= 0 or k < 4:
            v = self.var(scope)
            target = v if r.random() < 0.7 else v + "[" + self.expr(scope, 1) + "]"
            return target + " " + r.choice(ASSIGNOPS) + " " + self.expr(scope, 3) + ";"
        if k == 4:
            s = "if (" + self.expr(scope, 2) + ") " + self.stmt(scope, depth - 1, in_func)
            if r.random() < 0.5:
                s += " else " + self.stmt(scope, depth - 1, in_func)
            return s
        if k == 5:
            self.loop += 1
            i = "i" + str(self.loop)
            body = self.block(scope, depth - 1, in_func)
            return ("{ double %s; for (%s = 0; %s < %d; %s++) %s }" % (i, i, i, r.randrange(5), i, body))
        if k == 6:
            self.loop += 1
            w = "w" + str(self.loop)
            body = self.block(scope, depth - 1, in_func)
            return "{ double %s; %s = 0; while (%s < %d) { %s++; %s } }" % (w, w, w, r.randrange(5), w, body)
        if k == 7:
            self.loop += 1
            d = "d" + str(self.loop)
            return "{ double %s; %s = 0; do { %s++; %s } while (%s < 3) }" % (
                d, d, d, self.block(scope, depth - 1, in_func), d)
        if k == 8:
            t = r.choice(TYPES)
            n = self.name("l")
            scope.append((n, False))
            size = "[" + str(r.randrange(1, 4)) + "]" if r.random() < 0.3 else ""
            init = " = " + self.expr(scope, 2) if r.random() < 0.5 and not size else ""
            return t + " " + n + size + init + ";"
        if k == 9 and in_func:
            return "return " + self.expr(scope, 2) + ";" if r.random() < 0.7 else "return;"
        if k == 10:
            return self.block(scope, depth - 1, in_func)
        return self.expr(scope, 3) + ";"

    def block(self, scope, depth, in_func):
        inner = list(scope)
        return "{ " + " ".join(self.stmt(inner, depth, in_func) for _ in range(self.r.randrange(4))) + " }"

    def program(self):
        r = self.r
        out = []
        for i in range(r.randrange(1, 5)):
            t = r.choice(TYPES)
            n = "g" + str(i)
            size = "[" + str(r.randrange(1, 5)) + "]" if r.random() < 0.4 else ""
            self.globals.append((n, bool(size)))
            out.append(t + " " + n + size + ";")
        for i in range(r.randrange(4)):
            params = [(r.choice(TYPES), "p" + str(j)) for j in range(r.randrange(3))]
            scope = list(self.globals) + [(p, False) for _, p in params]
            body = self.block(scope, 3, True)
            # A function calls only those defined before it: every run ends.
            name = "f" + str(i)
            out.append(r.choice(["double ", "string ", ""]) + name + "(" +
                       ", ".join(t + " " + p for t, p in params) + ") " + body)
            self.funcs.append((name, len(params)))
        out.append("main() " + self.block(list(self.globals), 4, True))
        if r.random() < 0.05:
            # Now and then a broken text.
            s = "\n".join(out)
            cut = r.randrange(len(s))
            return s[:cut] + r.choice(["", "{", ")", "@", "\"", "/*"]) + s[cut:]
        return "\n".join(out)


def run_one(args, index):
    rng = random.Random(args.seed * 1000003 + index)
    gen = Gen(rng)
    text = gen.program()
    path = os.path.join(args.out, "p%06d.mac" % index)
    with open(path, "w") as f:
        f.write(text)
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "alloc_dealloc_mismatch=0:detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    names = [n for n, _ in gen.globals]
    try:
        p = subprocess.run([args.sartcheck, "run", path] + names, capture_output=True, env=env,
                           timeout=args.timeout)
    except subprocess.TimeoutExpired:
        return "timeout", path
    err = p.stderr.decode("latin-1")
    if p.returncode < 0 or p.returncode > 2:
        return "signal", path
    if "Sanitizer" in err or "runtime error" in err:
        return "sanitizer", path
    os.remove(path)
    if p.returncode == 0:
        return "ok", None
    out = p.stdout.decode("latin-1")
    return ("parse error" if "\nLine: " in out else "run error"), None


def write_seeds(folder):
    """The programs of the interpreter tests, one file each."""
    os.makedirs(folder, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    n = 0
    for name in sorted(os.listdir(here)):
        if not (name.startswith("interp_") and name.endswith(".cpp")):
            continue
        src = open(os.path.join(here, name)).read()
        # Adjacent string literals that contain "main(" form one program.
        for m in re.finditer(r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)', src):
            parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', m.group(1))
            text = "".join(parts)
            if "main(" not in text:
                continue
            text = text.encode("latin-1").decode("unicode_escape")
            with open(os.path.join(folder, "t%03d.mac" % n), "w") as f:
                f.write(text)
            n += 1
    rng = random.Random(1)
    for i in range(40):
        with open(os.path.join(folder, "r%03d.mac" % i), "w") as f:
            f.write(Gen(rng).program())
    print("seeds:", n, "test programs and 40 random ones in", folder)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sartcheck", default="build/asan/tools/sartcheck")
    ap.add_argument("--count", type=int, default=20000)
    ap.add_argument("--start", type=int, default=0, help="number of the first program")
    ap.add_argument("--seed", type=int, default=19)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--out", default="/tmp/random_programs")
    ap.add_argument("--seeds")
    args = ap.parse_args()
    if args.seeds:
        write_seeds(args.seeds)
        return 0
    os.makedirs(args.out, exist_ok=True)
    counts = {}
    kept = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for kind, path in pool.map(lambda i: run_one(args, i), range(args.start, args.start + args.count)):
            counts[kind] = counts.get(kind, 0) + 1
            if path:
                kept.append(path)
    print("programs:", args.count, ", ".join("%s %d" % kv for kv in sorted(counts.items())))
    for path in kept[:20]:
        print("kept:", path)
    bad = sum(counts.get(k, 0) for k in ("signal", "sanitizer", "timeout"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
