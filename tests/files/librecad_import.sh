#!/bin/bash
# Reads every DXF file of the librecad-data package (or of the folder given) into the editor's
# headless core, one `sartcheck drive` run a file (`dxf-scale 1`, `load FILE`, `dump`) under a
# time limit, and checks that no run crashes, hangs or reports a sanitizer error, that a file
# that cannot be read gets an error naming it, that no file imports nothing silently (no
# object, no "DXF entities not imported" line, no error), that PyYAML reads the drawing
# document of every file read as UTF-8, and that each text of a document is a text of its DXF
# file (decoded as the file's code page and escapes say; the drawings of non-ASCII texts in
# tests/converter/data are read too, and their texts must be among those checked), and that
# each object has the colour of an entity of its file as ezdxf reads it (the import joins
# outlines and keeps no DXF layers). Not part of the normal test run.
#   sudo apt-get install -y librecad-data
#   tests/files/librecad_import.sh [BUILD_DIR] [DXF_FOLDER]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/asan}
folder=${2:-/usr/share/librecad}
sartcheck=$build/tools/sartcheck
[ -x "$sartcheck" ] || { echo "no $sartcheck"; exit 2; }
export ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DOCUMENTS_DIR=$work/docs
mkdir -p "$work/documents"
# Records in the ENTITIES section of a DXF file.
entities() {
  tr -d '\r' < "$1" | awk 'code == "" { code = $1; next }
    { v = $0; sub(/^[ \t]+/, "", v); sub(/[ \t]+$/, "", v)
      if (code == 0 && v == "ENDSEC") inside = 0
      else if (code == 0 && inside) n++
      if (code == 2 && v == "ENTITIES" && section) inside = 1
      section = code == 0 && v == "SECTION"; code = "" }
    END { print n + 0 }'
}
files=0 read=0 unreadable=0 failed=0 objects=0 partly=0 silent=0
: > "$work/pairs"
while IFS= read -r -d '' file; do
  files=$((files + 1))
  printf 'dxf-scale 1\nload %s\ndump\nyaml %s\n' "$file" "$work/documents/$files.yaml" > "$work/script"
  timeout 120 "$sartcheck" drive "$work/script" > "$work/out" 2> "$work/err"
  rc=$?
  problem=""
  if [ $rc -eq 124 ]; then problem="timed out"
  elif [ $rc -ne 0 ]; then problem="exit $rc"
  elif grep -q 'AddressSanitizer\|LeakSanitizer\|runtime error' "$work/err"; then problem="sanitizer report"
  fi
  if [ -z "$problem" ] && grep -q '^error: ' "$work/out"; then
    if grep -F -q "error: $file" "$work/out"; then unreadable=$((unreadable + 1)); else problem="error without the file's name"; fi
  elif [ -z "$problem" ]; then
    read=$((read + 1))
    printf '%s\n%s\n' "$work/documents/$files.yaml" "$file" >> "$work/pairs"
    n=$(sed -n 's/^@ objects //p' "$work/out")
    objects=$((objects + ${n:-0}))
    if grep -q '^DXF entities not imported: ' "$work/out"; then partly=$((partly + 1))
    elif [ "${n:-0}" -eq 0 ] && [ "$(entities "$file")" -gt 0 ]; then
      silent=$((silent + 1))
      echo "NOTHING IMPORTED: $file"
    fi
  fi
  if [ -n "$problem" ]; then
    failed=$((failed + 1))
    echo "FAILED ($problem): $file"
    head -c 2000 "$work/err"
  fi
done < <({ find "$folder" -iname '*.dxf' -type f -print0 | sort -z
           find "$root/tests/converter/data" -name 'texts_*.dxf' -type f -print0 | sort -z; })
# The drawing documents, as UTF-8, in PyYAML, and their texts beside those of the DXF files.
/usr/bin/python3 "$root/tests/converter/dxf_documents_check.py" read "$work/pairs" --texts-only --entities editor \
  > "$work/check"
grep -v '^PyYAML parse failures: \|^texts: \|^entities: ' "$work/check" | head -50
grep '^entities: ' "$work/check"
colours=$(sed -n 's/^entities: .*, colours off: \([0-9]*\),.*/\1/p' "$work/check")
refused=$(sed -n 's/^PyYAML parse failures: //p' "$work/check")
odd=$(sed -n 's/^texts: .*, not in the DXF: //p' "$work/check")
wide=$(sed -n 's/^texts: .*, not ASCII: \([0-9]*\),.*/\1/p' "$work/check")
echo "DXF files: $files, read: $read, unreadable with an error naming them: $unreadable, failed: $failed"
echo "objects: $objects, files naming what was not imported: $partly, files with entities importing nothing" \
  "silently: $silent, drawing documents PyYAML refuses: $refused, texts not in their DXF file: $odd," \
  "non-ASCII texts checked: $wide"
[ $failed -eq 0 ] && [ $silent -eq 0 ] && [ "$refused" = 0 ] && [ "$odd" = 0 ] && [ "${wide:-0}" -gt 0 ] &&
  [ "$colours" = 0 ]
