#!/usr/bin/env python3
"""Writes the formulas of the muparser benchmark (versus.cpp): 100,000
expression trees of bench.py's arith generator, each as zorm reads it
(OUT.zorm, with the fewest brackets zorm needs) and fully bracketed for
muparser (OUT.muparser), one a line, in the same order.

usage: formulas.py OUT [COUNT]"""

import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import bench  # noqa: E402


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    rng = random.Random(4)
    trees = [bench.gen(rng, rng.randint(3, 12)) for _ in range(count)]
    # muparser's names and ^ are those of the calc dialect: sqrt sin cos ln exp.
    bench.write_lines(out + ".zorm", (bench.zorm_text(t)[0] for t in trees))
    bench.write_lines(out + ".muparser", (bench.peer_text(t, "calc") for t in trees))


if __name__ == "__main__":
    main()
