"""Big-file report: the shipped programs and the readers on big generated files, each run in a
fresh process, best wall time of several runs and the peak resident memory of that process,
beside a peer or floor measured in the same run.

Usage: /usr/bin/python3 bench/bigfiles_report.py BENCH_BUILD_DIR [RUNS]

  - DXF import into the editor: `sartcheck drive` loading 10,000 and 100,000 lines that form
    outlines (the outlines joined), beside the CAD layer's reader alone on the same file;
  - the converter: `sartconv` turning 100,000 mixed entities into the drawing document with the
    shipped script teigha_read.js, with no document at the output path and with one there,
    beside the reader alone;
  - the drawing document of 200,000 points read by the YAML reader into the compact tree (as
    the converter and `sartcheck yaml` read documents) and into the editable tree, beside
    yaml-cpp;
  - the CAD layer's reader on the 100,000 mixed entities, beside a bare group-code tokenizer,
    dime and dxflib.
The generated files live in a temporary folder that is removed at the end. Peers whose
libraries are not installed (bench_peers is then not built) are left out.
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_once(argv, env=None, cwd=None):
    """Wall seconds and peak resident kB of one fresh process (its output discarded)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, cwd=cwd)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), proc.returncode, err[-400:]))
    return wall, usage.ru_maxrss


def best(argv, runs, before=None, **kw):
    """Best wall time of the runs and the peak memory of that run."""
    results = []
    for _ in range(runs):
        if before:
            before()
        results.append(run_once(argv, **kw))
    return min(results)


def mb(kb):
    return kb / 1024.0


def line(label, wall, kb, size=None, ref=None):
    text = "  %-46s %8.3f s %8.1f MB" % (label, wall, mb(kb))
    if size:
        text += "  %5.1fx the file" % (kb * 1024.0 / size)
    if ref:
        text += "  %5.2fx %s" % (wall / ref[1], ref[0])
    print(text, flush=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    bench = os.path.join(build, "bench")
    sartcheck = os.path.join(build, "tools", "sartcheck")
    sartconv = os.path.join(build, "src", "converter", "sartconv")
    peers = os.path.join(bench, "bench_peers")
    have_peers = os.path.exists(peers)
    print("machine load:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("best of %d fresh runs each" % runs)

    with tempfile.TemporaryDirectory(prefix="sart-bigfiles-") as tmp:
        env = dict(os.environ)
        home = os.path.join(tmp, "home")
        os.makedirs(home)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DOCUMENTS_DIR=os.path.join(home, "Documents"), QT_QPA_PLATFORM="offscreen")

        print("\nDXF import into the editor (sartcheck drive: load, outlines joined)")
        times = {}
        for n in (10000, 100000):
            dxf = os.path.join(tmp, "lines%d.dxf" % n)
            subprocess.run([os.path.join(bench, "bench_dxf_import"), "--write-lines", dxf, str(n)], check=True)
            size = os.path.getsize(dxf)
            script = os.path.join(tmp, "load%d.txt" % n)
            with open(script, "w") as f:
                f.write("load %s\n" % dxf)
            floor = best([os.path.join(bench, "bench_cad"), "--read", dxf], runs)
            wall, kb = best([sartcheck, "drive", script], runs, env=env, cwd=tmp)
            times[n] = wall
            print("  %d lines, %.1f MB file" % (n, size / 1e6))
            line("the reader alone (floor)", floor[0], floor[1], size)
            line("import", wall, kb, size, ("the floor", floor[0]))
        print("  growth from 10,000 to 100,000 lines: %.1fx" % (times[100000] / times[10000]))

        mixed = os.path.join(tmp, "mixed100k.dxf")
        subprocess.run([os.path.join(bench, "bench_cad"), "--write-mixed", mixed, "100000"], check=True)
        mixed_size = os.path.getsize(mixed)

        print("\nsartconv: 100,000 mixed entities (%.1f MB) to the drawing document, teigha_read.js"
              % (mixed_size / 1e6))
        out = os.path.join(tmp, "mixed100k.yaml")
        conv = [sartconv, "--type", "ACAD2013", "--read", "true", "-j",
                os.path.join(ROOT, "resources", "converter", "teigha_read.js"), "-d", mixed, "-y", out]
        reader = best([os.path.join(bench, "bench_cad"), "--read", mixed], runs)
        line("the reader alone (floor)", reader[0], reader[1], mixed_size)

        def no_output():
            if os.path.exists(out):
                os.remove(out)
        fresh = best(conv, runs, before=no_output, env=env, cwd=tmp)
        line("no document at the output path", fresh[0], fresh[1], mixed_size, ("the floor", reader[0]))
        existing = best(conv, runs, env=env, cwd=tmp)
        line("the document of an earlier run there", existing[0], existing[1], mixed_size,
             ("the floor", reader[0]))

        print("\nThe drawing document: 2,000 pieces of 100 points")
        doc = os.path.join(tmp, "drawing.yaml")
        subprocess.run([os.path.join(bench, "bench_yaml"), "--write-document", doc, "2000", "100"], check=True)
        doc_size = os.path.getsize(doc)
        print("  %.1f MB" % (doc_size / 1e6))
        ours = best([os.path.join(bench, "bench_yaml"), "--read", doc], runs)
        line("YAML reader (compact tree)", ours[0], ours[1], doc_size)
        print("  %-46s %8.0f MB/s" % ("", doc_size / 1e6 / ours[0]))
        shared = best([os.path.join(bench, "bench_yaml"), "--read-shared", doc], runs)
        line("YAML reader (editable tree)", shared[0], shared[1], doc_size, ("the compact tree", ours[0]))
        if have_peers:
            peer = best([peers, "--yaml-cpp", doc], runs)
            line("yaml-cpp", peer[0], peer[1], doc_size, ("ours", ours[0]))

        print("\nreadDxf: 100,000 mixed entities (%.1f MB)" % (mixed_size / 1e6))
        tokens = best([os.path.join(bench, "bench_cad"), "--tokens", mixed], runs)
        line("bare group-code tokenizer (floor)", tokens[0], tokens[1], mixed_size)
        line("readDxf", reader[0], reader[1], mixed_size, ("the floor", tokens[0]))
        if have_peers:
            for name in ("dime", "dxflib"):
                peer = best([peers, "--" + name, mixed], runs)
                line(name, peer[0], peer[1], mixed_size, ("the floor", tokens[0]))
    print("\nmachine load:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
