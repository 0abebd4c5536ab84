#!/usr/bin/env python3
"""Interleaved rounds of two builds' store_bench, and the medians of each side, side by side.

    scripts/store-bench-compare.py OLD/build-bench NEW/build-bench [--rounds 5] [--events 100000]
                                   [--sections queries,creates] [--keep FOLDER]

Each round runs the old build's benchmark, then the new one's (the next round the other
way round), so that a change in the machine's load falls on both alike. The service's CPU
time per request (from /proc, as the benchmark prints it) depends little on the load; p50
and requests/s are printed beside it, and the machine's load average at each run.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

KIND = re.compile(r"^(The search form's query|Category \+ town equality|One event by objectId)")
SERVICE = re.compile(r"^  zelvio-store\s+c=(\d+)\s+p50\s+([\d.]+) us\s+p99\s+([\d.]+) us\s+(\d+) requests/s")
CPU = re.compile(r"^    zelvio-store CPU\s+([\d.]+) us per request")
CREATE = re.compile(r"^  create\s+c=(\d+)\s+p50\s+([\d.]+) us\s+p99\s+([\d.]+) us\s+(\d+) requests/s")
CREATE_CPU = re.compile(r"service CPU per create: ([\d.]+) us at 1 client, ([\d.]+) us at 16")
LOAD = re.compile(r"machine load ([\d.]+)")
SHORT = {"The search form's query": "search", "Category + town equality": "category + town",
         "One event by objectId": "lookup by objectId"}


def parse(text):
    """{(kind, clients): {"cpu": us, "p50": us, "p99": us, "rps": n}} and the load averages seen."""
    rows, kind, clients, loads = {}, None, None, [float(x) for x in LOAD.findall(text)]
    for line in text.splitlines():
        if m := KIND.match(line):
            kind = SHORT[m.group(1)]
        elif line.startswith("Creates"):
            kind = "create"
        elif (m := SERVICE.match(line)) and kind:
            clients = int(m.group(1))
            rows[(kind, clients)] = {"p50": float(m.group(2)), "p99": float(m.group(3)), "rps": float(m.group(4))}
        elif (m := CPU.match(line)) and kind:
            rows[(kind, clients)]["cpu"] = float(m.group(1))
        elif m := CREATE.match(line):
            rows[("create", int(m.group(1)))] = {"p50": float(m.group(2)), "p99": float(m.group(3)),
                                                 "rps": float(m.group(4))}
        elif m := CREATE_CPU.search(line):
            rows[("create", 1)]["cpu"] = float(m.group(1))
            rows[("create", 16)]["cpu"] = float(m.group(2))
    return rows, loads


def run(build, events, sections, keep, name):
    command = [os.path.join(build, "bench/store/store_bench"), str(events), "10", sections]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{done.stderr}")
    if keep:
        with open(os.path.join(keep, name), "w") as out:
            out.write(done.stdout)
    return parse(done.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--events", type=int, default=100000)
    parser.add_argument("--sections", default="queries,creates")
    parser.add_argument("--keep", help="a folder for each run's whole output")
    options = parser.parse_args()
    results = {"old": [], "new": []}
    loads = []
    for round_ in range(options.rounds):
        order = ["old", "new"] if round_ % 2 == 0 else ["new", "old"]
        for side in order:
            rows, seen = run(getattr(options, side), options.events, options.sections, options.keep,
                             f"{side}-{round_ + 1}.txt")
            results[side].append(rows)
            loads += seen
            print(f"round {round_ + 1} {side}: done (load {', '.join(f'{x:.1f}' for x in seen)})", flush=True)

    def median(side, key, field):
        values = [rows[key][field] for rows in results[side] if key in rows and field in rows[key]]
        return statistics.median(values) if values else float("nan")

    keys = sorted({key for rows in results["old"] for key in rows},
                  key=lambda k: (["search", "category + town", "lookup by objectId", "create"].index(k[0]), k[1]))
    print(f"\nmedians of {options.rounds} interleaved rounds; load average during the runs: "
          f"median {statistics.median(loads):.1f}, {min(loads):.1f} to {max(loads):.1f}")
    print(f"{'request':<20} {'c':>3}  {'CPU us old':>10} {'new':>8} {'new/old':>7}  {'p50 us old':>10} {'new':>8}"
          f" {'new/old':>7}  {'req/s old':>9} {'new':>8} {'new/old':>7}")
    for key in keys:
        cells = []
        for field in ("cpu", "p50", "rps"):
            old, new = median("old", key, field), median("new", key, field)
            cells.append(f"{old:10.1f} {new:8.1f} {new / old:7.2f}")
        print(f"{key[0]:<20} {key[1]:>3}  " + "  ".join(cells))


if __name__ == "__main__":
    main()
