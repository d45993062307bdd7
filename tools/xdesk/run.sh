#!/usr/bin/env bash
# Drives the editor on a real X server (Xvfb with the openbox window manager, xdotool for the
# keyboard and the mouse) as a user would, at 1024x768 and at 1920x1080: drafts a small piece
# with Poly, saves it as a pattern file, opens it again, prints it (to PDF: no printer here),
# exports it as DXF and HPGL, opens the DXF again, and quits. Screenshots of each step land in
# OUTDIR; the files it wrote are checked with independent readers (PyYAML, ezdxf's audit, hp2xx,
# pdfinfo). Not part of CI: it takes a few minutes.
#
#   tools/xdesk/run.sh [OUTDIR] [SARTDESK]
#
# SARTDESK defaults to the release build (build/release/src/shell/sartdesk, made when missing
# with at most JOBS jobs, 3 by default). Exit 0 when every check passed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=$(realpath -m "${1:-${TMPDIR:-/tmp}/sartova-xdesk}")
DESK=$(realpath -m "${2:-$ROOT/build/release/src/shell/sartdesk}")

need=()
for p in xvfb openbox xdotool imagemagick poppler-utils hp2xx python3-ezdxf python3-yaml; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
if [ ! -x "$DESK" ]; then
  cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSART_TESTS=OFF >/dev/null
  cmake --build "$ROOT/build/release" -j "${JOBS:-3}" --target sartdesk
fi

mkdir -p "$OUT"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# One run of the editor on a display of the given size.
run_at() {
  local size=$1 display=$2
  local dir="$OUT/$size"
  rm -rf "$dir"
  mkdir -p "$dir/home/Documents/Sartova/Personal Files/Config"
  # Inches, no start form or tip, the platform's file dialog (its name box takes a full path),
  # no units question when a DXF file opens.
  printf 'SARTOVA:\n  Units: 1\n  ShowStartForm: 0\n  TipOfTheDay: 0\n  StartFormOption: 1\n  UseWindowsBrowser: 1\n  ShowDxfOnLoad: 0\n' \
    >"$dir/home/Documents/Sartova/Personal Files/Config/SV.cfg"

  Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  local xvfb=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >"$dir/openbox.log" 2>&1 &
  local wm=$!
  sleep 1

  (
    cd "$dir"
    HOME="$dir/home" XDG_DOCUMENTS_DIR="$dir/home/Documents" XDG_CONFIG_HOME="$dir/home/.config" \
      XDG_RUNTIME_DIR="$dir" exec "$DESK" -SaveDrawing="$dir/last-drawing.yaml" >"$dir/desk.log" 2>&1
  ) &
  local desk=$!

  shot() { import -window root "$dir/$1.png"; }
  # Types a line on the editor's command line (a command name, or a point "x,y").
  line() {
    xdotool type --delay 20 "$1"
    xdotool key Return
    sleep "${2:-0.4}"
  }
  # The file dialog: a full path in its name box, then Enter.
  answer_file() {
    sleep 1
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
    xdotool key Return
    sleep 1.5
  }

  local win
  win=$(xdotool search --sync --onlyvisible --name "Sartova" | head -1)
  sleep 2
  # A command line with an option only runs "Macro", which asks for a garment: cancel it.
  xdotool key Escape
  sleep 0.5
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  shot 01-start

  # Draft: a closed piece typed point by point, the poly menu's "Done" by its key.
  line Poly
  for p in 1,1 9,1 9,7 5,9 1,7; do line "$p" 0.3; done
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local fx=$((X + WIDTH / 2)) fy=$((Y + HEIGHT / 2))
  xdotool mousemove "$fx" "$fy" click 3
  sleep 0.8
  shot 02-poly-menu
  xdotool key d  # "Done (Closed)"
  sleep 0.8
  line ZoomAll 0.8
  shot 03-drafted

  line SaveAs
  shot 04-save-dialog
  answer_file "$dir/piece.pat"
  line New 1
  line Open
  answer_file "$dir/piece.pat"
  sleep 2
  shot 05-reopened

  line Print 2
  shot 06-print-preview
  # The preview's "Print" button: the first of its bottom row, which keeps to the right edge.
  local preview
  preview=$(xdotool search --onlyvisible --name "Print Preview" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  echo "print preview: $WIDTH x $HEIGHT at $X,$Y" >>"$dir/steps.log"
  xdotool mousemove --window "$preview" $((WIDTH - 342)) $((HEIGHT - 21)) click 1
  sleep 1.5
  # No printer here: the PDF printer asks for its file.
  shot 06b-print-to-pdf
  answer_file "$dir/printed.pdf"
  sleep 2
  shot 06c-printed

  line SaveAs
  answer_file "$dir/piece.dxf"
  line SaveAs
  answer_file "$dir/piece.hpgl"
  line New 1
  line Open
  answer_file "$dir/piece.dxf"
  sleep 2
  line ZoomAll 0.8
  shot 07-dxf-opened
  xdotool key alt+f
  sleep 0.8
  shot 08-file-menu
  xdotool key Escape
  sleep 0.5
  # File > Exit.
  xdotool key alt+f
  sleep 0.5
  xdotool key x
  sleep 2
  shot 09-quit
  # The save question (the imported DXF counts as unchanged; answer No if it asks).
  xdotool key n 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$desk" 2>/dev/null || break; sleep 0.2; done
  kill "$desk" 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$desk" "$wm" "$xvfb" 2>/dev/null || true

  # The files, read by independent readers.
  [ -s "$dir/piece.pat" ] && grep -q addpoint "$dir/piece.pat" || fail "$size: no pattern file"
  /usr/bin/python3 - "$dir/piece.dxf" <<'PY' || fail "$size: DXF"
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
kinds = [e.dxftype() for e in doc.modelspace()]
print("dxf:", len(audit.errors), "audit errors,", kinds)
assert not audit.errors and "POLYLINE" in kinds
PY
  (cd "$dir" && hp2xx -m png -f piece-hpgl.png piece.hpgl >/dev/null 2>&1) || fail "$size: HPGL"
  local pdf
  pdf=$(ls "$dir"/*.pdf 2>/dev/null | head -1 || true)
  if [ -n "$pdf" ] && pdfinfo "$pdf" >"$dir/pdfinfo.txt" 2>&1; then
    echo "print: $(grep Pages "$dir/pdfinfo.txt")"
  else
    fail "$size: no printed PDF"
  fi
  /usr/bin/python3 - "$dir/last-drawing.yaml" <<'PY' || fail "$size: drawing document"
import sys, yaml
doc = yaml.safe_load(open(sys.argv[1]))
objects = doc["Objects"] or []
print("drawing after the DXF was opened:", len(objects), "object(s),", len(objects[0]["Points"]), "points")
assert len(objects) == 1 and len(objects[0]["Points"]) >= 5
PY
  echo "$size: screenshots in $dir"
}

run_at 1024x768 91
run_at 1920x1080 92
[ "$failures" -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $((failures > 0))
