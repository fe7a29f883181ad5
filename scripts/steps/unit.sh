#!/usr/bin/env bash
# The game's own build with warnings as errors, and every unit and end-to-end
# test, with the configure test that needs root (XO_ROOT_TESTS) among them.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXO_TESTS=ON -DXO_WERROR=ON \
  -DXO_ROOT_TESTS=ON >/dev/null
cmake --build build/check
ctest --test-dir build/check --output-on-failure -j2
