#!/bin/sh
# Converts every DXF file of the librecad-data package (or of the folder given), and the
# drawings of non-ASCII texts and of colours in tests/converter/data, with sartconv and checks
# each run and its YAML document: the DXF-library path with a test script; both paths with the
# shipped reading scripts, whose documents PyYAML must read as UTF-8 with the texts and layer
# names of the DXF file; and the round trip back to DXF through both writing scripts, whose
# files ezdxf must read whole (tests/converter/dxf_documents_check.py). Not part of the normal
# test run.
#   sudo apt-get install -y librecad-data
#   tests/converter/librecad_check.sh [BUILD_DIR] [DXF_FOLDER]
set -e
build=${1:-build}
export SART_LIBRECAD_DIR=${2:-/usr/share/librecad}
export ASAN_OPTIONS=alloc_dealloc_mismatch=0
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/../.." && pwd)/tests/lsan.supp:print_suppressions=0
exec "$build/tests/converter/test_converter" --gtest_also_run_disabled_tests \
  --gtest_filter='LibrecadData.*'
