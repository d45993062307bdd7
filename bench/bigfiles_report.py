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
Each program runs under bench/peakrun (built with the benchmarks), which gives its wall time
and the peak memory of the program itself; the programs compared run by turns, all on one core.
The generated files live in a temporary folder that is removed at the end. Peers whose
libraries are not installed (bench_peers is then not built) are left out.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


PEAKRUN = None  # the peakrun helper of the bench build, set by main


def run_once(argv, env=None, cwd=None):
    """Wall seconds and peak resident kB of one fresh process (its output discarded), both as
    the peakrun helper measures them: the peak is the program's own, not that of the process
    that started it."""
    proc = subprocess.Popen([PEAKRUN] + argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, cwd=cwd)
    err = proc.communicate()[1].decode(errors="replace")
    last = [l for l in err.splitlines() if l.startswith("peakrun: ")]
    if proc.returncode != 0 or not last:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), proc.returncode, err[-400:]))
    wall, kb, _ = last[-1].split()[1:4]
    return float(wall), int(kb)


def by_turns(runs, *commands):
    """Each command (argv, or a dict of argv and the keywords of run_once, with an optional
    'before' called ahead of every run) run the given number of times, the commands by turns,
    so that a change of the machine's load weighs on all alike; for each, the best wall time and
    the peak memory of that run."""
    results = [[] for _ in commands]
    for _ in range(runs):
        for i, c in enumerate(commands):
            run_args = dict(c) if isinstance(c, dict) else {"argv": c}
            before = run_args.pop("before", None)
            if before:
                before()
            results[i].append(run_once(**run_args))
    return [min(r) for r in results]


def pin_to_one_core():
    """Pins this process, and so every program it starts, to one core of those it may use (the
    last: the first ones take most of the system's work). The core, or None."""
    try:
        cores = sorted(os.sched_getaffinity(0))
        os.sched_setaffinity(0, {cores[-1]})
        return cores[-1]
    except (AttributeError, OSError):
        return None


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
    global PEAKRUN
    PEAKRUN = os.path.join(bench, "peakrun")
    core = pin_to_one_core()
    print("machine load:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("best of %d fresh runs each, the programs of a comparison by turns, pinned to core %s;"
          " peak memory of the program itself" % (runs, core))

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
            floor, (wall, kb) = by_turns(runs, [os.path.join(bench, "bench_cad"), "--read", dxf],
                                         {"argv": [sartcheck, "drive", script], "env": env, "cwd": tmp})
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

        def no_output():
            if os.path.exists(out):
                os.remove(out)

        def earlier_output():
            if not os.path.exists(out):
                run_once(conv, env=env, cwd=tmp)
        reader, fresh, existing = by_turns(
            runs, [os.path.join(bench, "bench_cad"), "--read", mixed],
            {"argv": conv, "before": no_output, "env": env, "cwd": tmp},
            {"argv": conv, "before": earlier_output, "env": env, "cwd": tmp})
        line("the reader alone (floor)", reader[0], reader[1], mixed_size)
        line("no document at the output path", fresh[0], fresh[1], mixed_size, ("the floor", reader[0]))
        line("the document of an earlier run there", existing[0], existing[1], mixed_size,
             ("the floor", reader[0]))

        print("\nThe drawing document: 2,000 pieces of 100 points")
        doc = os.path.join(tmp, "drawing.yaml")
        subprocess.run([os.path.join(bench, "bench_yaml"), "--write-document", doc, "2000", "100"], check=True)
        doc_size = os.path.getsize(doc)
        print("  %.1f MB" % (doc_size / 1e6))
        yaml_runs = [[os.path.join(bench, "bench_yaml"), "--read", doc],
                     [os.path.join(bench, "bench_yaml"), "--read-shared", doc]]
        if have_peers:
            yaml_runs.append([peers, "--yaml-cpp", doc])
        ours, shared, *peer = by_turns(runs, *yaml_runs)
        line("YAML reader (compact tree)", ours[0], ours[1], doc_size)
        print("  %-46s %8.0f MB/s" % ("", doc_size / 1e6 / ours[0]))
        line("YAML reader (editable tree)", shared[0], shared[1], doc_size, ("the compact tree", ours[0]))
        if peer:
            line("yaml-cpp", peer[0][0], peer[0][1], doc_size, ("ours", ours[0]))

        print("\nreadDxf: 100,000 mixed entities (%.1f MB)" % (mixed_size / 1e6))
        dxf_runs = [[os.path.join(bench, "bench_cad"), "--tokens", mixed],
                    [os.path.join(bench, "bench_cad"), "--read", mixed]]
        names = ("dime", "dxflib") if have_peers else ()
        dxf_runs += [[peers, "--" + name, mixed] for name in names]
        tokens, reader, *peer = by_turns(runs, *dxf_runs)
        line("bare group-code tokenizer (floor)", tokens[0], tokens[1], mixed_size)
        line("readDxf", reader[0], reader[1], mixed_size, ("the floor", tokens[0]))
        for name, result in zip(names, peer):
            line(name, result[0], result[1], mixed_size, ("the floor", tokens[0]))
    print("\nmachine load:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
