#!/bin/bash
# Exports sample patterns of the valentina package (an open-source pattern program) as apparel
# DXF (R12, 2000 and 2013; flat, AAMA and ASTM layer schemes), one of them also with non-ASCII
# piece names (a copy whose pieces are named "Rückenteil Größe"), then reads each file, and the
# drawings of non-ASCII texts and of colours in tests/converter/data, into the editor's headless
# core (`sartcheck drive`: `dxf-scale 1`, `load FILE`, `dump`) and through the converter's two
# paths with the shipped reading scripts, and prints one line a file: the objects of each and
# what the editor named as not imported. The CAD path's document goes back to DXF through both
# writing scripts. Fails when a file crashes a run, when the editor imports nothing and says
# nothing, when PyYAML does not read a drawing document as UTF-8 or a text of a document is no
# text of its DXF file (or no non-ASCII text was checked), when an object's layer or colour is
# not its entity's as ezdxf reads it (the editor's: a colour of no entity of its file), or when
# a written file does not audit clean in ezdxf, lacks a layer, text or polyline of its document
# or changes a colour (tests/converter/dxf_documents_check.py). Not part of the normal test run.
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
# A copy of a sample whose pieces have non-ASCII names (valentina itself keeps Latin letters
# beyond ASCII in its files, not Cyrillic ones).
if [ -f "$examples/TShirt_test.val" ]; then
  sed 's/name="Detail"/name="R\xc3\xbcckenteil Gr\xc3\xb6\xc3\x9fe"/' "$examples/TShirt_test.val" > "$work/Umlaut_shirt.val"
  patterns+=("$work/Umlaut_shirt.val")
fi
for pattern in "${patterns[@]}"; do
  name=$(basename "$pattern" .val)
  for f in "${formats[@]}"; do
    timeout 300 valentina -b "${name}_f$f" -d "$work" -f "$f" --exportOnlyDetails "$pattern" > /dev/null 2>&1 ||
      echo "valentina could not export $name as format $f"
  done
done
files=0 failed=0 silent=0
: > "$work/read-cad" ; : > "$work/read-dime" ; : > "$work/editor" ; : > "$work/written"
mkdir -p "$work/dxf"
for file in "$work"/*.dxf "$root"/tests/converter/data/texts_*.dxf "$root"/tests/converter/data/colours.dxf; do
  [ -e "$file" ] || continue
  files=$((files + 1))
  printf 'dxf-scale 1\nload %s\ndump\nyaml %s\n' "$file" "$work/editor$files.yaml" > "$work/script"
  timeout 120 "$sartcheck" drive "$work/script" > "$work/out" 2> "$work/err"
  rc=$?
  [ -e "$work/editor$files.yaml" ] && printf '%s\n%s\n' "$work/editor$files.yaml" "$file" >> "$work/editor"
  for path in "ACAD2013 teigha_read.js cad" "DIME dime_read.js dime"; do
    set -- $path
    timeout 120 "$sartconv" --type "$1" --read true -j "$root/resources/converter/$2" -d "$file" \
      -y "$work/$3$files.yaml" < /dev/null > "$work/$3.out" 2>> "$work/err"
    code=$?
    [ $code -gt 1 ] && rc=$code  # 1 is a file the path cannot read, which it says
    [ -e "$work/$3$files.yaml" ] && printf '%s\n%s\n' "$work/$3$files.yaml" "$file" >> "$work/read-$3"
  done
  # The CAD path's document back to DXF through both writing scripts.
  for path in "ACAD2000 teigha_write.js cad$files.dxf" "DIME dime_write.js cad${files}_dime.dxf"; do
    set -- $path
    timeout 120 "$sartconv" --type "$1" --read false -j "$root/resources/converter/$2" -y "$work/cad$files.yaml" \
      -d "$work/dxf/$3" < /dev/null > "$work/write.out" 2>> "$work/err" || rc=$((rc + 1000))
    [ -e "$work/dxf/$3" ] && printf '%s\n%s\n%s\n' "$work/cad$files.yaml" "$work/dxf/$3" "$file" >> "$work/written"
  done
  cad=$(grep -c '^- Name:' "$work/cad$files.yaml" 2> /dev/null)
  dime=$(grep -c '^- Name:' "$work/dime$files.yaml" 2> /dev/null)
  editor=$(sed -n 's/^@ objects //p' "$work/out")
  said=$(grep -h '^DXF entities not imported: \|^error: ' "$work/out" | tr '\n' ' ')
  echo "$(basename "$file"): editor ${editor:-?} objects, CAD path ${cad:-?}, DXF-library path ${dime:-?} ${said}"
  if [ $rc -ne 0 ] || grep -q 'AddressSanitizer\|LeakSanitizer\|runtime error' "$work/err"; then
    failed=$((failed + 1))
    echo "FAILED (exit $rc): $file"
    head -c 2000 "$work/err"
  elif [ "${editor:-0}" -eq 0 ] && [ -z "$said" ]; then
    silent=$((silent + 1))
  fi
  : > "$work/err"
done
check=$root/tests/converter/dxf_documents_check.py
/usr/bin/python3 "$check" read "$work/editor" --texts-only --entities editor > "$work/editor.check"
/usr/bin/python3 "$check" read "$work/read-cad" --entities cad > "$work/read.check"
/usr/bin/python3 "$check" read "$work/read-dime" --entities dime >> "$work/read.check"
/usr/bin/python3 "$check" write "$work/written" > "$work/written.check"
echo "The editor's documents:"; cat "$work/editor.check"
echo "The converter's documents:"; cat "$work/read.check"
echo "Written from the CAD path's documents:"; cat "$work/written.check"
bad=0
grep -q '^PyYAML parse failures: 0$' "$work/editor.check" && ! grep -q '^PyYAML parse failures: [1-9]' "$work/read.check" || bad=1
# Every object's layer and colour those of its entity (the editor's: a colour of its file's).
grep -q '^entities: .*, layers off: [1-9]\|^entities: .*, colours off: [1-9]\|do not follow their entities: [1-9]' \
  "$work/editor.check" "$work/read.check" && bad=1
grep -q '^texts: .*, not in the DXF: [1-9]\|^layer names: .*, not in the DXF: [1-9]\|not ASCII: 0,' \
  "$work/editor.check" "$work/read.check" && bad=1
grep -q 'audit not clean: 0, POLYLINE count mismatched: 0, with layers off: 0$' "$work/written.check" || bad=1
grep -q 'layer names missing: 0, texts changed: 0, colours changed: 0$' "$work/written.check" || bad=1
echo "DXF files: $files, failed: $failed, importing nothing silently: $silent, document checks failed: $bad"
[ $files -gt 0 ] && [ $failed -eq 0 ] && [ $silent -eq 0 ] && [ $bad -eq 0 ]
