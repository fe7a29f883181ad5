#!/usr/bin/env python3
"""Checks x-and-0-bench's counters (its JSON output) against the figures the
console layer must reach, on a terminal with BCE and on one without. Counts are
exact; the frame time only has to stay far below a millisecond."""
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


def main(path):
    with open(path) as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"] if b["name"].startswith("ScriptedGame")}
    failed = 0
    for name, arg in (("bce", "bce:1"), ("no BCE", "bce:0")):
        run = next((r for n, r in runs.items() if arg in n.split("/")), None)
        if run is None:
            sys.exit(f"no ScriptedGame run with {arg} in {path}")
        if run.get("error_occurred"):
            sys.exit(f"the benchmark failed ({name}): " + run.get("error_message", "?"))
        failed += check(name, run)
    if failed:
        sys.exit(f"{failed} figure(s) not reached")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bench.json")
