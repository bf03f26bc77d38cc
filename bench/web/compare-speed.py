#!/usr/bin/env python3
"""The browser build's speed against the native program, side by side in one run.

Plays the same autopilot game headless with the native release program and with the
WebAssembly build under node, alternately, several times; takes each one's best wall time
(the machine may be busy), prints game seconds per wall second for both, and compares what
the two runs bought and in which order.

    bench/web/compare-speed.py [--seconds 600] [--seed 1] [--runs 3] [--json out.json]

Needs build/release/bin/island (cmake --preset release) and build/wasm/bin/island-node.js
(make web-build). Exit code 1 when the purchases differ in kind or order.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = [os.environ.get("ISLAND_NATIVE", os.path.join(ROOT, "build/release/bin/island"))]
WASM = ["node", os.environ.get("ISLAND_NODE_JS", os.path.join(ROOT, "build/wasm/bin/island-node.js"))]


def play(program, seconds, seed, work):
    report = os.path.join(work, "report.json")
    data = os.path.join(work, "data")
    subprocess.run(program + ["--headless", "--autopilot", "--seconds", str(seconds),
                              "--seed", str(seed), "--data-dir", data, "--report", report],
                   check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        result = json.load(f)
    subprocess.run(["rm", "-rf", data], check=True)
    return result


def purchases(report):
    spots = [("spot", s["index"], s["type"], s["time"]) for s in report["spots_bought"]]
    upgrades = [("upgrade", u.get("kind", u.get("type")), u.get("level"), u["time"])
                for u in report["upgrades_bought"]]
    return sorted(spots + upgrades, key=lambda p: p[3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--json")
    args = parser.parse_args()
    for path in (NATIVE[0], WASM[1]):
        if not os.path.exists(path):
            sys.exit(f"compare-speed: {path} is missing (build it first)")

    best = {}
    last = {}
    with tempfile.TemporaryDirectory() as work:
        for _ in range(args.runs):
            for name, program in (("native", NATIVE), ("wasm", WASM)):
                report = play(program, args.seconds, args.seed, work)
                last[name] = report
                best[name] = min(best.get(name, float("inf")), report["wall_seconds"])

    game = last["native"]["game_time"]
    rate = {name: game / best[name] for name in best}
    print(f"{game:.0f} game seconds, seed {args.seed}, best of {args.runs} ({NATIVE[0]} against {WASM[1]}):")
    for name in ("native", "wasm"):
        print(f"  {name:6} {best[name]:7.2f} s wall  {rate[name]:8.1f} game s per wall s")
    print(f"  wasm / native: {rate['wasm'] / rate['native']:.2f}")

    a, b = purchases(last["native"]), purchases(last["wasm"])
    same_order = [p[:3] for p in a] == [p[:3] for p in b]
    print(f"purchases: native {len(a)}, wasm {len(b)}, same kinds in the same order: "
          f"{'yes' if same_order else 'NO'}")
    for x, y in zip(a, b):
        mark = "" if x[:3] == y[:3] else "   <- differs"
        print(f"  {x[0]:7} {str(x[1]):>8} {str(x[2]):>8} at {x[3]:8.1f} s | wasm at {y[3]:8.1f} s{mark}")
    for name in ("gold_earned", "nuggets_collected", "coconuts_delivered"):
        print(f"  {name}: native {last['native'][name]}, wasm {last['wasm'][name]}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"seconds": game, "seed": args.seed, "wall": best, "rate": rate,
                       "ratio": rate["wasm"] / rate["native"], "same_order": same_order,
                       "native": a, "wasm": b}, f, indent=1)
    return 0 if same_order else 1


if __name__ == "__main__":
    sys.exit(main())
