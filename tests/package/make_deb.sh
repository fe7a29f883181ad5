#!/usr/bin/env bash
# Packs the build afresh into an empty folder, so that the tests after it
# never look at a package left from an earlier run.
# usage: make_deb.sh CPACK BUILD_DIR OUT_DIR
set -euo pipefail
cpack=$1
build=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$build/CPackConfig.cmake" -B "$out"
