#!/usr/bin/env bash
# The copyright file as a build configured for another Maintainer writes it:
# machine-readable, with the licence as LICENSE has it, and the project, not the
# packager, as Upstream-Contact.
# usage: copyright.sh CMAKE GENERATOR SOURCE_DIR PROJECT_CONTACT
set -euo pipefail
cmake=$1
generator=$2
src=$3
contact=$4

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
"$cmake" -S "$src" -B "$build" -G "$generator" -DXO_MAINTAINER="A Packager <packager@example.org>" >/dev/null
grep -qxF 'set(CPACK_DEBIAN_PACKAGE_MAINTAINER "A Packager <packager@example.org>")' \
  "$build/CPackConfig.cmake" || { echo "FAILED: the Maintainer was not changed" >&2; exit 1; }
"$(dirname "$0")/copyright.py" "$build/deb/copyright" "$src/LICENSE" "$contact"
