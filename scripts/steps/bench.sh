#!/usr/bin/env bash
# A short run of x-and-0-bench, the console layer's output while a scripted game
# is played, and its counters checked against the figures the layer must reach.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-missing python3

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXO_TESTS=OFF -DXO_BENCH=ON >/dev/null
cmake --build "$build" --target x-and-0-bench
"$build/bench/x-and-0-bench" --seconds="${XO_BENCH_SECONDS:-0.3}" \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json
python3 bench/check_figures.py "$build/bench.json"

# The same game built with link-time optimisation counts the same.
lto=build/bench-lto
cmake -S . -B "$lto" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXO_TESTS=OFF -DXO_BENCH=ON \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
cmake --build "$lto" --target x-and-0-bench
"$lto/bench/x-and-0-bench" --seconds="${XO_BENCH_SECONDS:-0.3}" \
    --benchmark_out="$lto/bench.json" --benchmark_out_format=json >/dev/null
python3 bench/check_figures.py --same-as "$build/bench.json" "$lto/bench.json"
