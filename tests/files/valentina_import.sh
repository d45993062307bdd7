#!/bin/bash
# Exports sample patterns of the valentina package (an open-source pattern program) as apparel
# DXF (R12, 2000 and 2013; flat, AAMA and ASTM layer schemes), then reads each file into the
# editor's headless core (`sartcheck drive`: `dxf-scale 1`, `load FILE`, `dump`) and through
# the converter's CAD path with the shipped reading script, and prints one line a file: the
# objects of each and what the editor named as not imported. Fails when a file crashes a
# run, when the editor imports nothing and says nothing, or when PyYAML does not read the
# editor's drawing document as UTF-8. Not part of the normal test run.
#   apt-get install -y valentina
#   tests/files/valentina_import.sh [BUILD_DIR] [PATTERN.val...]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/asan}
shift || true
examples=/usr/share/doc/valentina/examples/collection
patterns=("$@")
[ ${#patterns[@]} -eq 0 ] && patterns=("$examples/Basic_block_women-2016.val" "$examples/TShirt_test.val"
  "$examples/Keiko_skirt.val" "$examples/Steampunk_trousers.val" "$examples/jacketM1_52-176.val")
sartcheck=$build/tools/sartcheck
sartconv=$build/src/converter/sartconv
[ -x "$sartcheck" ] && [ -x "$sartconv" ] || { echo "no $sartcheck or $sartconv"; exit 2; }
command -v valentina > /dev/null || { echo "valentina is not installed"; exit 2; }
export ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export XDG_DOCUMENTS_DIR=$work/docs XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen
# valentina's format numbers: R12, 2000 and 2013, flat, AAMA and ASTM.
formats=(7 10 14 16 19 23 25 28 32)
for pattern in "${patterns[@]}"; do
  name=$(basename "$pattern" .val)
  for f in "${formats[@]}"; do
    timeout 300 valentina -b "${name}_f$f" -d "$work" -f "$f" --exportOnlyDetails "$pattern" > /dev/null 2>&1 ||
      echo "valentina could not export $name as format $f"
  done
done
files=0 failed=0 silent=0 refused=0
for file in "$work"/*.dxf; do
  [ -e "$file" ] || continue
  files=$((files + 1))
  printf 'dxf-scale 1\nload %s\ndump\nyaml %s\n' "$file" "$work/doc.yaml" > "$work/script"
  timeout 120 "$sartcheck" drive "$work/script" > "$work/out" 2> "$work/err"
  rc=$?
  timeout 120 "$sartconv" --type ACAD2013 --read true -j "$root/resources/converter/teigha_read.js" -d "$file" \
    -y "$work/cad.yaml" < /dev/null > "$work/cad.out" 2>> "$work/err"
  cad=$(grep -c '^- Name:' "$work/cad.yaml" 2> /dev/null)
  editor=$(sed -n 's/^@ objects //p' "$work/out")
  said=$(grep -h '^DXF entities not imported: \|^error: ' "$work/out" | tr '\n' ' ')
  echo "$(basename "$file"): editor ${editor:-?} objects, CAD path ${cad:-?} objects ${said}"
  if [ $rc -ne 0 ] || grep -q 'AddressSanitizer\|LeakSanitizer\|runtime error' "$work/err"; then
    failed=$((failed + 1))
    echo "FAILED (exit $rc): $file"
    head -c 2000 "$work/err"
  elif [ "${editor:-0}" -eq 0 ] && [ -z "$said" ]; then
    silent=$((silent + 1))
  fi
  if ! /usr/bin/python3 -c 'import sys, yaml; yaml.safe_load(open(sys.argv[1], encoding="utf-8"))' "$work/doc.yaml" \
      2> "$work/pyyaml"; then
    refused=$((refused + 1))
    echo "PyYAML refuses the drawing document of $file: $(tail -1 "$work/pyyaml")"
  fi
  rm -f "$work/doc.yaml"
  rm -f "$work/cad.yaml"
done
echo "DXF files: $files, failed: $failed, importing nothing silently: $silent, drawing documents PyYAML refuses: $refused"
[ $files -gt 0 ] && [ $failed -eq 0 ] && [ $silent -eq 0 ] && [ $refused -eq 0 ]
