#!/usr/bin/env python3
"""Rendering a rectangle of about ten million points from Python, against the library's own rendering time.

The rectangle spans the whole DAC field 0..65535 on both axes at pitch 20.5 / 65535: s = trunc(20.5) = 20 DAC,
trunc(65535 / 20) = 3276 steps, so 3277 x 3277 = 10,738,729 points plus 3 blanking points, in one sub pattern.

Each round renders once and reads:
  - the C++ rendering time: the Render call alone, timed inside the library's report (render_seconds);
  - render + points(): pattern.render() and scan.points(), the one structured array, timed from Python;
  - render + views: pattern.render() and every sub pattern's records as a numpy view (no copy).
Prints the medians of the rounds and each Python time over the C++ time.

Usage: PYTHONPATH=build/bench/python /usr/bin/python3 bench/python_points.py [ROUNDS]
"""

import statistics
import sys
import time

import beamweaver as bw

PITCH = 20.5 / 65535
POINTS = 3277 * 3277 + 3


def rectangle():
    full_field = {"Range": (0, 65535)}
    return bw.PatternRectangle(
        RenderingProperties={"PatternAlignmentsX": full_field, "PatternAlignmentsY": full_field},
        ScanStrategy={"PitchX": PITCH, "PitchY": PITCH, "ScanType": "ScanType_Raster"})


def render_and_points(pattern):
    scan = pattern.render()
    return scan, scan.points()


def render_and_views(pattern):
    return [sub.points for sub in pattern.render().sub_patterns]


def one_round(pattern):
    start = time.perf_counter()
    scan, points = render_and_points(pattern)
    points_seconds = time.perf_counter() - start
    cpp_seconds = scan.summary()["render_seconds"]
    if len(points) != POINTS:
        raise SystemExit(f"expected {POINTS} points, rendered {len(points)}")
    del scan, points
    start = time.perf_counter()
    views = render_and_views(pattern)
    views_seconds = time.perf_counter() - start
    del views
    return cpp_seconds, points_seconds, views_seconds


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    pattern = rectangle()
    one_round(pattern)  # the first round also faults the allocator's pages in
    results = [one_round(pattern) for _ in range(rounds)]
    cpp, points, views = (statistics.median(column) for column in zip(*results))
    print(f"rectangle of {POINTS:,} points, medians of {rounds} rounds")
    print(f"{'C++ Render':<28}{cpp * 1e3:9.1f} ms")
    print(f"{'Python render + points()':<28}{points * 1e3:9.1f} ms   ratio {points / cpp:.2f}")
    print(f"{'Python render + views':<28}{views * 1e3:9.1f} ms   ratio {views / cpp:.2f}")


if __name__ == "__main__":
    main()
