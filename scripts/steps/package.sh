#!/usr/bin/env bash
# The game as it ships: a release build packed with CPack into a Debian package,
# then the manual page, the install rules and the package itself tested, and
# the last commit packed twice more, in two folders, for the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The tools that make and read the package.
scripts/install-missing dpkg-dev file groff-base perl lintian devscripts binutils python3-debian git clang

# The release preset is what the README builds; the tests come on top of it
# here only to reach the terminal driver.
cmake --preset release -B build/package -DXO_TESTS=ON -DXO_PACKAGE_TESTS=ON >/dev/null
cmake --build build/package --target x-and-0 xo_deb_files xo_farewell_check xo_hardening_probe
ctest --test-dir build/package -L package --output-on-failure

# The same protections from the release's clang: its release build of the game
# checked as the package's is.
CC=clang CXX=clang++ cmake --preset release -B build/package-clang -DXO_TESTS=ON -DXO_PACKAGE_TESTS=ON >/dev/null
cmake --build build/package-clang --target x-and-0 xo_hardening_probe
echo "clang's game:"
bash tests/package/hardening.sh build/package-clang/tests/package/xo_hardening_probe build/package-clang/x-and-0

# What both release builds import from the C library: POSIX.1-2017 and helpers only.
for game in build/package/x-and-0 build/package-clang/x-and-0; do
  bash tests/imports/check.sh tests/imports/c_library.txt "$game"
done
