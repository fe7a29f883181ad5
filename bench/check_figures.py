#!/usr/bin/env python3
"""Checks x-and-0-bench's counters (its JSON output) against the figures the
console layer must reach, on a terminal with BCE and on one without. Counts are
exact; the frame time only has to stay far below a millisecond.

With --same-as OTHER.json, also checks that every count equals OTHER's: the same
game counted by another build (e.g. with link-time optimisation)."""
import json
import sys

# The first screen: with BCE, an erase and the text; without, every one of the
# 80x24 cells as well, a row at a time.
FIRST_SCREEN_BYTES = {"bce": 400, "no BCE": 2400}


def check(name, c):
    figures = [
        ("write(2) calls for the first screen", c["title_writes"], "== 1", c["title_writes"] == 1),
        ("bytes of the first screen", c["title_bytes"], f"<= {FIRST_SCREEN_BYTES[name]}",
         c["title_bytes"] <= FIRST_SCREEN_BYTES[name]),
        ("keys that changed the screen", c["changing_keys"], "> 0", c["changing_keys"] > 0),
        ("write(2) calls for them", c["changing_key_writes"], "== one each",
         c["changing_key_writes"] == c["changing_keys"]),
        ("keys that changed nothing", c["ignored_keys"], "> 0", c["ignored_keys"] > 0),
        ("write(2) calls for them", c["ignored_writes"], "== 0", c["ignored_writes"] == 0),
        ("keys whose write(2) count was not 1 or 0 as the screen changed", c["wrong_write_counts"], "== 0",
         c["wrong_write_counts"] == 0),
        ("cursor moves in a game", c["moves"], ">= 20", c["moves"] >= 20),
        ("bytes per cursor move", c["move_bytes"], "<= 24", c["move_bytes"] <= 24),
        ("bytes per key / naive console's", c["bytes_per_key"] / c["naive_bytes_per_key"], "<= 0.1",
         c["bytes_per_key"] <= c["naive_bytes_per_key"] / 10),
        ("frame time, computed and written (us)", c["frame_ns"] / 1000, "< 250", c["frame_ns"] < 250_000),
    ]
    failed = 0
    print(f"{name}:")
    for what, value, bound, ok in figures:
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {what}: {value:.4g} ({bound})")
    print(f"     first screen: {c['title_bytes']:.0f} bytes")
    for kind in ("space", "move", "place"):
        print(f"     {kind}: {c[kind + '_bytes']:.1f} bytes per key, naive {c[kind + '_naive']:.1f}")
    print(f"     every key: {c['bytes_per_key']:.1f} bytes, naive {c['naive_bytes_per_key']:.1f}")
    return failed


# Counters that are times, or follow from the number of iterations run.
NOT_COUNTS = {"frame_ns", "compute_ns", "iterations", "real_time", "cpu_time"}
TERMINALS = (("bce", "bce:1"), ("no BCE", "bce:0"))


def load(path):
    with open(path) as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"] if b["name"].startswith("ScriptedGame")}
    found = {}
    for name, arg in TERMINALS:
        run = next((r for n, r in runs.items() if arg in n.split("/")), None)
        if run is None:
            sys.exit(f"no ScriptedGame run with {arg} in {path}")
        if run.get("error_occurred"):
            sys.exit(f"the benchmark failed ({name}): " + run.get("error_message", "?"))
        found[name] = run
    return found


def same_counts(name, run, other, other_path):
    differ = [k for k, v in run.items() if isinstance(v, (int, float)) and k not in NOT_COUNTS
              and other.get(k) != v]
    for k in differ:
        print(f"FAIL {name}: {k} is {run[k]}, {other.get(k)} in {other_path}")
    if not differ:
        print(f"ok   {name}: every count as in {other_path}")
    return len(differ)


def main(args):
    other_path = None
    if len(args) >= 2 and args[0] == "--same-as":
        other_path, args = args[1], args[2:]
    path = args[0] if args else "bench.json"
    runs = load(path)
    others = load(other_path) if other_path else {}
    failed = 0
    for name, _ in TERMINALS:
        failed += check(name, runs[name])
        if other_path:
            failed += same_counts(name, runs[name], others[name], other_path)
    if failed:
        sys.exit(f"{failed} figure(s) not reached")


if __name__ == "__main__":
    main(sys.argv[1:])
