#!/usr/bin/env python3
"""The Python module against the core: a full-capacity run through zorvanta.run against the same run from bytes in
C++ in one process (BM_FullCapacityFromBytes; target 1.2), and a sweep of 64 values of L on two threads against 64
single calls (target 0.6), fastest of REPEATS. Then, each in a process of its own: a study's sweep of 1,000 values
of L at 1920x1080 of the full-capacity construction that keeps the table alone (pictures=False), on the default
workers: its peak memory (target under 150 MB); and, on a process pool of two workers and on a dask cluster of two
worker processes (where python3-distributed is there; the cluster's start not counted), the sweeps of five small
constructions over 76 L handed over at once (zorvanta.sweeps, fastest of REPEATS; dask's target at most 1.3 times
the pool's) and the same 1,000-L sweep.

    bench/python_ratio.py BUILD_DIR FOLDER_WITH_FULL_CAPACITY_FILES [REPEATS]
"""
import json
import os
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

# The study's sweeps, each in a fresh process so that its peak is its own: "threads" on the default workers of this
# machine's threads; "pool" and "dask" on two worker processes, a ProcessPoolExecutor and a dask LocalCluster (whose
# start, and the workers' first import of the module, are not counted).
STUDY = """
import multiprocessing, sys, time, warnings
sys.path.insert(0, sys.argv[3])
import zorvanta
from python_corridor import corridor
warnings.simplefilter("ignore", DeprecationWarning)
points, commands = open(sys.argv[1] + "/Axyz.txt", "rb").read(), open(sys.argv[1] + "/Cmd.txt", "rb").read()
executor = None
if sys.argv[2] == "dask":
    import distributed
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    executor = distributed.Client(cluster)
elif sys.argv[2] == "pool":
    from concurrent.futures import ProcessPoolExecutor
    executor = ProcessPoolExecutor(2, mp_context=multiprocessing.get_context("forkserver"))
if executor is not None:
    zorvanta.sweep([0, 1], points, commands, executor=executor, pictures=False)  # the workers import the module
# Five small constructions, 76 L each, handed over at once: the fastest of REPEATS.
small = [corridor(w) for w in (5, 10, 15, 20, 25)]
best = float("inf")
for _ in range(int(sys.argv[4])):
    start = time.perf_counter()
    tables = zorvanta.sweeps(range(-15, 61), small, pictures=False, executor=executor)
    best = min(best, time.perf_counter() - start)
assert [len(t) for t in tables] == [76] * 5
start = time.perf_counter()
table = zorvanta.sweep(range(-500, 500), points, commands, size=(1920, 1080), pictures=False, executor=executor)
elapsed = time.perf_counter() - start
assert table.P.shape == (1000, 2000) and (table.ends == "drew").sum() > 900, table.ends
# The peak of this process's own memory: VmHWM, unlike ru_maxrss, starts afresh at exec and so leaves the
# parent's out.
peak = next(int(line.split()[1]) for line in open("/proc/self/status") if line.startswith("VmHWM:"))
print(best * 1000, elapsed * 1000, peak / 1024)
"""


def study(kind):
    env = dict(os.environ, PYTHONPATH=str(build / "python"))
    docs = pathlib.Path(__file__).resolve().parents[1] / "docs"
    done = subprocess.run([sys.executable, "-c", STUDY, str(folder), kind, str(docs), str(repeats)],
                          capture_output=True, text=True, env=env)
    if done.returncode != 0:
        raise SystemExit(done.stderr)
    return [float(v) for v in done.stdout.split()]


small, threads, peak = study("threads")
print(f"{'sweep of 1,000 L, 1920x1080, table':32s} {threads:7.0f} ms  peak {peak:5.0f} MB with the default workers "
      f"(target 150) {'ok' if peak < 150 else 'OVER'}")
pool_small, pool_big, _ = study("pool")
try:
    import distributed  # noqa: F401
except ImportError:
    print("the same on dask: python3-distributed is not installed")
else:
    dask_small, dask_big, _ = study("dask")
    ratio = dask_small / pool_small
    print(f"{'5 constructions x 76 L, table':32s} {dask_small:7.1f} ms on 2 dask workers  process pool of 2 "
          f"{pool_small:7.1f} ms  ratio {ratio:4.2f}  (target 1.3) {'ok' if ratio <= 1.3 else 'OVER'}")
    print(f"{'sweep of 1,000 L, full capacity':32s} {dask_big:7.0f} ms on 2 dask workers  process pool of 2 "
          f"{pool_big:7.0f} ms  ratio {dask_big / pool_big:4.2f}  (threads here {threads:.0f} ms)")
