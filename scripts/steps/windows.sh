#!/usr/bin/env bash
# The Windows build: the game and its unit tests cross-compiled with MinGW-w64
# (warnings as errors), the unit tests run under wine, and x-and-0.exe checked
# under wine in a pseudo-terminal by the end-to-end driver.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS

scripts/install-missing g++-mingw-w64-x86-64-posix wine wine64

# A wine prefix of our own, new on every run, and no display: the game runs in
# wine's text console, and nothing here may open a window.
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/wine WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
prefix=
finish() {
  # A prefix still being made is let finish first, so that nothing of it outlives this.
  [ -z "$prefix" ] || wait "$prefix" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap finish EXIT

# Making the prefix takes about 15 s, so it runs while the builds do. Every wine
# process that starts wine's services lends them its standard streams, which
# they keep: so that is done here with streams that lead nowhere, and then a
# wineserver that stays up keeps those services for every test. (A service
# holding a test's output would keep ctest, or the driver, waiting for its end.)
(
  wineboot --init
  wineserver --wait
  wineserver --persistent
  wineboot
) </dev/null >/dev/null 2>&1 &
prefix=$!

# The game and the unit tests for Windows, built exactly as a user would.
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/windows
# The end-to-end driver is a native program that runs the .exe through wine.
cmake -S . -B build/windows-e2e -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXO_WERROR=ON \
  -DXO_WINE_GAME="$PWD/build/windows/x-and-0.exe" >/dev/null
cmake --build build/windows-e2e --target xo_wine_e2e_tests

wait "$prefix" || { echo "windows: the wine prefix could not be made" >&2; exit 1; }
prefix=
ctest --test-dir build/windows --output-on-failure -j2
ctest --test-dir build/windows-e2e -L wine --output-on-failure
echo "windows: $((SECONDS - started)) s"
