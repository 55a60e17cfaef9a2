#!/usr/bin/env python3
"""The Python module against the core: a full-capacity run through zorvanta.run against the same run from bytes in
C++ in one process (BM_FullCapacityFromBytes; target 1.2), and a sweep of 64 values of L on two threads against 64
single calls (target 0.6). Fastest of REPEATS.

    bench/python_ratio.py BUILD_DIR FOLDER_WITH_FULL_CAPACITY_FILES [REPEATS]
"""
import json
import pathlib
import subprocess
import sys
import time

build, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 10
sys.path.insert(0, str(build / "python"))
import zorvanta  # noqa: E402

points, commands = (folder / "Axyz.txt").read_bytes(), (folder / "Cmd.txt").read_bytes()


def fastest(call, times=repeats):
    best = float("inf")
    for _ in range(times):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best * 1000


assert zorvanta.run(points, commands, L=7).end == "drew"
module = fastest(lambda: zorvanta.run(points, commands, L=7))
out = subprocess.run([str(build / "bench" / "zorvanta_bench"), "--benchmark_filter=BM_FullCapacityFromBytes$",
                      f"--benchmark_repetitions={repeats}", "--benchmark_format=json"],
                     capture_output=True, check=True, text=True).stdout
core = min(b["real_time"] for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration")
ratio = module / core
print(f"{'zorvanta.run, full capacity':32s} {module:7.2f} ms  C++ {core:7.2f} ms  ratio {ratio:4.2f}  (target 1.2) "
      f"{'ok' if ratio <= 1.2 else 'OVER'}")

Ls = list(range(-32, 32))
single = fastest(lambda: [zorvanta.run(points, commands, L=L) for L in Ls], max(3, repeats // 3))
sweep = fastest(lambda: zorvanta.sweep(Ls, points, commands, workers=2), max(3, repeats // 3))
ratio = sweep / single
print(f"{'zorvanta.sweep, 64 L, 2 threads':32s} {sweep:7.2f} ms  single {single:7.2f} ms  ratio {ratio:4.2f}  "
      f"(target 0.6) {'ok' if ratio <= 0.6 else 'OVER'}")
