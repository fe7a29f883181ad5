#!/usr/bin/env bash
# Fuzzes the console layer's key decoder (against a reference reading, and with
# mixes of what terminals send) and its screen with renderer, each for a bounded
# time (XO_FUZZ_SECONDS, 45 by default), all at once on two cores.
# A crash, a leak, a hang or a failed check fails the step; the input that did
# it is printed, to be kept in tests/fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The release's own clang, and the runtimes (libFuzzer, the sanitizers) of that
# same version, whichever it is.
scripts/install-missing clang
scripts/install-missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"

seconds=${XO_FUZZ_SECONDS:-45}
build=build/fuzz

# Everything instrumented for the fuzzer and the sanitizers, the layer's
# libraries as every other program links them.
flags="-g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXO_TESTS=ON -DXO_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target fuzz_keys fuzz_keys_mix fuzz_screen

fuzz() {
    local target=$1 work=$build/run-$1
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    # New inputs go to the first folder, so the seeds in the tree stay as they are.
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=2048 -artifact_prefix="$work/artifacts/" \
        "$work/corpus" "tests/fuzz/corpus/$target" >"$work/log" 2>&1
}

fuzz keys & keys=$!
fuzz keys_mix & keys_mix=$!
fuzz screen & screen=$!
status=0
for target in keys keys_mix screen; do
    work=$build/run-$target
    if wait "${!target}"; then
        echo "fuzz_$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/log" | tail -1)"
    else
        status=1
        echo "fuzz_$target FAILED:"
        grep -vE '^(#[0-9]+[[:space:]]|INFO:|\s+NEW_FUNC)' "$work/log" | head -60
        for input in "$work"/artifacts/*; do
            [ -e "$input" ] || continue
            echo "failing input $input (replay: $build/tests/fuzz/fuzz_$target $input):"
            od -An -tx1 -v "$input" | head -20
        done
    fi
done
exit $status
