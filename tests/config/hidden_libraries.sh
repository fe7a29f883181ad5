#!/usr/bin/env bash
# "Build and play" on machines with none, some or all of the test libraries:
# the default configure builds the game and nothing else, and asking for the
# tests where a library is missing stops at configure, naming the Debian
# package to install. And a Debian package is never packed without the tools
# that write its dependencies. A library is hidden by whiting out every file of its
# Debian packages in an overlay on /usr, in a mount namespace of this test's
# own, so the machine itself is never changed.
# usage: hidden_libraries.sh CMAKE SOURCE_DIR WORK_DIR
set -euo pipefail
cmake=$1
source_dir=$2
work=$3

if [ -z "${XO_HIDDEN_NAMESPACE:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: hiding libraries needs root (a mount namespace and an overlay on /usr)"
    exit 77
  fi
  exec env XO_HIDDEN_NAMESPACE=1 unshare --mount --propagation private -- bash "$0" "$@"
fi

failed=0
fail() {
  failed=$((failed + 1))
  echo "FAILED: $*"
}

# Every test library, by the Debian packages that bring it.
googletest="libgtest-dev googletest"
others="libvterm-dev libbenchmark-dev"

# Hides the files under /usr of the given packages, until unhide.
hide() {
  local layer=$work/overlay
  rm -rf "$layer"
  mkdir -p "$layer/upper" "$layer/work"
  local path
  while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
      mkdir -p "$layer/upper$(dirname "${path#/usr}")"
      mknod "$layer/upper${path#/usr}" c 0 0
    fi
  done < <(dpkg -L "$@" 2>/dev/null | grep '^/usr/')
  mount -t overlay overlay -o "lowerdir=/usr,upperdir=$layer/upper,workdir=$layer/work" /usr
}
unhide() {
  umount --lazy /usr  # the overlay may still be open in a finishing process
  rm -rf "$work/overlay"
}

# What configuring the tests must say, or "configures", with these arguments.
configure_tests() {
  local asked=$1
  shift
  out=$("$cmake" -S "$source_dir" -B "$build-tests" -DXO_TESTS=ON "$@" 2>&1) && status=0 || status=$?
  if [ "$asked" == configures ]; then
    [ "$status" -eq 0 ] || fail "$name: the tests do not configure ($*):"$'\n'"$out"
    if [ $# -gt 0 ]; then
      listed=$( (cd "$build-tests" && "$(dirname "$cmake")/ctest" -N) 2>&1) || true
      grep -q ' e2e\.only_on_linux$' <<<"$listed" ||
        fail "$name: without the Linux-only tests, no test says they are skipped:"$'\n'"$listed"
    fi
  elif [ "$status" -eq 0 ]; then
    fail "$name: the tests configure with $hidden hidden ($*)"
  elif ! grep -qF "$asked" <<<"$out"; then
    fail "$name: configuring the tests ($*) fails without naming $asked:"$'\n'"$out"
  fi
  rm -rf "$build-tests"
}

# case: packages hidden | what XO_TESTS=ON must say, or "configures" | the
# same as a system other than Linux has it, without the Linux-only tests
while IFS='|' read -r name hidden asked elsewhere; do
  echo "== $name"
  # shellcheck disable=SC2086
  [ -z "$hidden" ] || hide $hidden
  build=$work/$name
  rm -rf "$build" "$build-tests"

  # The README's first command, up to the game.
  if ! out=$("$cmake" -S "$source_dir" -B "$build" 2>&1 && "$cmake" --build "$build" 2>&1); then
    fail "$name: the game does not configure and build:"$'\n'"$out"
  else
    version=$("$build/x-and-0" --version 2>&1 || true)
    [[ $version == "x-and-0 "* ]] || fail "$name: the built game says '$version' to --version"
    built=$(find "$build" -type f -perm -u+x \( -name '*test*' -o -name '*bench*' -o -name 'fuzz_*' \) \
      ! -path '*/CMakeFiles/*')
    [ -z "$built" ] || fail "$name: more than the game was built: $built"
  fi

  # The tests asked for, on Linux and as elsewhere: the unit tests need
  # GoogleTest alone, and ctest says why the others are skipped.
  configure_tests "$asked"
  configure_tests "$elsewhere" -DXO_LINUX_TESTS=OFF
  [ -z "$hidden" ] || unhide
done <<TABLE
none|$googletest $others|Debian: libgtest-dev|Debian: libgtest-dev
googletest only|$others|Debian: libvterm-dev|configures
all||configures|configures
TABLE

# cpack on the last build, each packing tool hidden in turn.
packed=$work/all
for tool in dpkg-dev file; do
  echo "== packing without $tool"
  hide "$tool"
  out=$("$(dirname "$cmake")/cpack" --config "$packed/CPackConfig.cmake" -B "$work/debs" 2>&1) && status=0 || status=$?
  unhide
  [ "$status" -ne 0 ] || fail "cpack made a package without $tool"
  grep -qF "(Debian: $tool)" <<<"$out" || fail "cpack does not name $tool:"$'\n'"$out"
  if compgen -G "$work/debs/*.deb" >/dev/null; then fail "a .deb was left without $tool"; fi
  rm -rf "$work/debs"
done
rm -rf "$packed"

echo "$failed failed"
[ "$failed" -eq 0 ]
