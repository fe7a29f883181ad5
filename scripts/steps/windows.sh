#!/usr/bin/env bash
# The Windows build: the game and its tests cross-compiled with MinGW-w64
# (warnings as errors); under wine, the unit tests, the game in a Windows console
# read back through the console API, and the game in a pseudo-terminal read back
# by the native end-to-end driver; then the zip a Windows user downloads, and
# the .exe and zip of two builds of the last commit compared.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS

scripts/install-missing g++-mingw-w64-x86-64-posix wine wine64 xvfb unzip \
  cmake ninja-build googletest git

# A wine prefix of our own, new on every run, on a display of our own that no one
# sees: wine's Windows console is a window. The display is there from the start,
# as wine's desktop process, once started, keeps the display it was started with.
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/wine WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
prefix=
xvfb=
wm=
finish() {
  # A prefix still being made is let finish first, so that nothing of it outlives this.
  [ -z "$prefix" ] || wait "$prefix" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap finish EXIT

# Xvfb picks a free display and names it once it accepts clients.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 display <"$tmp/display" || { echo "windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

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

# The game and its tests for Windows, built exactly as a user would.
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DXO_TESTS=ON >/dev/null
cmake --build build/windows
# The pseudo-terminal check's driver is a native program that runs the .exe through wine.
cmake -S . -B build/windows-e2e -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXO_WERROR=ON -DXO_TESTS=ON \
  -DXO_WINE_GAME="$PWD/build/windows/x-and-0.exe" >/dev/null
cmake --build build/windows-e2e --target xo_wine_e2e_tests

wait "$prefix" || { echo "windows: the wine prefix could not be made" >&2; exit 1; }
prefix=
ctest --test-dir build/windows -LE windows-console --output-on-failure -j2
ctest --test-dir build/windows -L windows-console --output-on-failure
# Again with a window manager on the display, which may size the console's window
# as it likes: the driver must not depend on there being none.
scripts/install-missing openbox
openbox </dev/null >/dev/null 2>&1 &
wm=$!
ctest --test-dir build/windows -L windows-console --output-on-failure
kill "$wm"
wait "$wm" 2>/dev/null || true
wm=
ctest --test-dir build/windows-e2e -L wine --output-on-failure

# The zip: the .exe, stripped, at its top with the README (and the licence).
rm -f build/windows/x-and-0-*-win64.zip
(cd build/windows && cpack -G ZIP >/dev/null)
zip=$(echo build/windows/x-and-0-*-win64.zip)
listing=$(unzip -Z1 "$zip")
want="x-and-0.exe README.md"
[ ! -f LICENSE ] || want="$want LICENSE"
for f in $want; do
  grep -qx "[^/]*/$f" <<<"$listing" || { echo "windows: $zip lacks $f:"$'\n'"$listing" >&2; exit 1; }
done
if x86_64-w64-mingw32-objdump -h build/windows/x-and-0.exe | grep -q '\.debug'; then
  echo "windows: x-and-0.exe keeps debug sections" >&2
  exit 1
fi
# The last commit built twice as the README says, in two folders: the same bytes.
bash tests/package/reproducible.sh "$PWD" windows x-and-0.exe 'x-and-0-*-win64.zip'
echo "windows: $zip, x-and-0.exe $(stat -c %s build/windows/x-and-0.exe) bytes; $((SECONDS - started)) s"
