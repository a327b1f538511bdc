#!/usr/bin/env python3
"""Turns a Google Benchmark JSON file into the tables of bench/README.md:
each operation's time beside the floor's at the same store size, and each
operation's growth from 10,000 to 100,000 variables beside the floor's."""
import json
import re
import sys

ROW = re.compile(r"BM_(\w+)/vars:(\d+)/env:(\d+)/path:(\d+)/tmpfs:(\d)")


OPS = [("list_user", 0), ("list_system", 0), ("backups", 0), ("set", 0), ("set", 1),
       ("del", 0), ("del", 1), ("path_add", 0), ("path_add", 1), ("restore", 0), ("restore", 1)]


def load(results):
    t = {}
    for r in json.load(open(results))["benchmarks"]:
        m = ROW.match(r["name"])
        if not m or r.get("run_type") == "aggregate":
            continue
        op, n, env, path, tmpfs = m.group(1), *map(int, m.groups()[1:])
        t[(op, n, env, path, tmpfs)] = r["real_time"]  # milliseconds
    return t


def growth_table(t):
    print("| operation | media | 10,000 vars | 100,000 vars | growth | floor growth | growth / floor growth |")
    print("|---|---|---|---|---|---|---|")
    fg = t[("floor", 100000, 50, 10, 0)] / t[("floor", 10000, 50, 10, 0)]
    for op, media in OPS:
        a, b = t.get((op, 10000, 50, 10, media)), t.get((op, 100000, 50, 10, media))
        if a and b:
            print(f"| {op} | {'tmpfs' if media else 'disk'} | {a:.2f} ms | {b:.2f} ms | "
                  f"{b / a:.2f}x | {fg:.2f}x | {b / a / fg:.2f} |")


TOOL_ROW = re.compile(r"BM_tool_(\w+)/tmpfs:(\d)")
TOOL_OPS = [("set", "set SCOPE NAME VALUE"), ("set_many", "set SCOPE NAME=VALUE x 8,000"),
            ("del_many", "del SCOPE NAME x 8,000"), ("import", "import FILE of 10,000 lines")]


def tool_table(results):
    """The tool's commands over 10,000 stored variables, each beside one set."""
    t = {}
    for r in json.load(open(results))["benchmarks"]:
        m = TOOL_ROW.match(r["name"])
        if m and r.get("run_type") != "aggregate":
            t[(m.group(1), int(m.group(2)))] = r["real_time"]
    print("| command | disk | tmpfs |")
    print("|---|---|---|")
    for op, words in TOOL_OPS:
        cells = []
        for media in (0, 1):
            v, one = t.get((op, media)), t.get(("set", media))
            cells.append(f"{v:.1f} ms ({v / one:.2f}x)" if v and one else "-")
        print(f"| `{words}` | " + " | ".join(cells) + " |")


def main(results, heap=None, default_malloc=None, tool=None):
    t = load(results)

    def floor(n, env=50, path=10):
        return t.get(("floor", n, env, path, 0))

    ops = OPS
    sizes = [10, 100, 1000, 10000, 100000]
    print("| operation | media | " + " | ".join(f"{n:,} vars" for n in sizes) +
          " | env 5,000 | PATH 1,000 |")
    print("|---|---|" + "---|" * (len(sizes) + 2))
    cells = []
    for n in sizes:
        cells.append(f"{floor(n):.3f} ms" if floor(n) else "-")
    print("| floor (read + parse + write) | disk | " + " | ".join(cells) +
          f" | {floor(1000, 5000) or 0:.3f} ms | {floor(1000, 50, 1000) or 0:.3f} ms |")
    for op, media in ops:
        cells = []
        for n, env, path in [(n, 50, 10) for n in sizes] + [(1000, 5000, 10), (1000, 50, 1000)]:
            v, f = t.get((op, n, env, path, media)), floor(n, env, path)
            cells.append(f"{v:.3f} ms ({v / f:.1f}x)" if v and f else "-")
        print(f"| {op} | {'tmpfs' if media else 'disk'} | " + " | ".join(cells) + " |")

    print()
    growth_table(t)
    if default_malloc:
        print()
        print("With glibc's default (moving) mmap and trim thresholds:")
        print()
        growth_table(load(default_malloc))
    if heap:
        print()
        print(open(heap).read().strip())
    if tool:
        print()
        tool_table(tool)


if __name__ == "__main__":
    main(*sys.argv[1:])
