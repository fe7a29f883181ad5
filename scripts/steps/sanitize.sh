#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# and run. Sanitizer reports are written to files and any one fails the step,
# also from a program that a test expected to fail or a child that it started.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/sanitize
flags="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The runtimes linked in statically: the end-to-end tests preload a library of
# their own into the game (tests/e2e/fixed_time.cpp), and a shared ASan runtime
# insists on coming first.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXO_TESTS=ON \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -static-libasan -static-libubsan" >/dev/null
cmake --build "$build"

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"

status=0
# Less the configure checks (-LE config): they build the game unsanitized, as the unit step does.
ctest --test-dir "$build" --output-on-failure -j2 -LE config || status=$?
if compgen -G "$reports/*" >/dev/null; then
    echo "sanitizer reports:"
    cat "$reports"/*
    status=1
fi
exit $status
