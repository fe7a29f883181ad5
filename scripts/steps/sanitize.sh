#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# and run, through the `sanitize` presets a developer uses too (their runtimes
# linked in statically, as the end-to-end tests preload a library of their own
# into the game). Sanitizer reports are written to files and any one fails the
# step, also from a program that a test expected to fail or a child that it
# started. Arguments go to ctest (e.g. -R e2e).
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# The presets' options come first; these are added to them.
export ASAN_OPTIONS="log_path=$reports/asan"
export UBSAN_OPTIONS="log_path=$reports/ubsan"

status=0
# Less the configure checks (-LE config): they build the game unsanitized, as the unit step does.
ctest --preset sanitize -LE config "$@" || status=$?
if compgen -G "$reports/*" >/dev/null; then
    echo "sanitizer reports:"
    cat "$reports"/*
    status=1
fi
exit $status
