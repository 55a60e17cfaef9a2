#!/usr/bin/env python3
"""The Python module against the core: a full-capacity run through zorvanta.run against the same run from bytes in
C++ in one process (BM_FullCapacityFromBytes; target 1.2), and a sweep of 64 values of L on two threads against 64
single calls (target 0.6), fastest of REPEATS; then a study's sweep of 1,000 values of L at 1920x1080 that keeps
the table alone (pictures=False), on two threads in a process of its own: its peak memory (target under 200 MB) and
its time against the same sweep on a dask cluster of two worker processes (where python3-distributed is there; the
cluster's start not counted).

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

# The study's sweep, each in a fresh process so that its peak is its own.
STUDY = """
import sys, time
import zorvanta
points, commands = open(sys.argv[1] + "/Axyz.txt", "rb").read(), open(sys.argv[1] + "/Cmd.txt", "rb").read()
executor = None
if sys.argv[2] == "dask":
    import distributed
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    executor = distributed.Client(cluster)
    zorvanta.sweep([0, 1], points, commands, executor=executor, pictures=False)  # the workers import the module
start = time.perf_counter()
table = zorvanta.sweep(range(-500, 500), points, commands, size=(1920, 1080), pictures=False, workers=2,
                       executor=executor)
elapsed = time.perf_counter() - start
assert table.P.shape == (1000, 2000) and (table.ends == "drew").sum() > 900, table.ends
# The peak of this process's own memory: VmHWM, unlike ru_maxrss, starts afresh at exec and so leaves the
# parent's out.
peak = next(int(line.split()[1]) for line in open("/proc/self/status") if line.startswith("VmHWM:"))
print(elapsed * 1000, peak / 1024)
"""


def study(kind):
    env = dict(os.environ, PYTHONPATH=str(build / "python"))
    done = subprocess.run([sys.executable, "-c", STUDY, str(folder), kind], capture_output=True, text=True, env=env)
    if done.returncode != 0:
        raise SystemExit(done.stderr)
    return [float(v) for v in done.stdout.split()]


threads, peak = study("threads")
print(f"{'sweep of 1,000 L, 1920x1080, table':32s} {threads:7.0f} ms  peak {peak:5.0f} MB  (target 200) "
      f"{'ok' if peak < 200 else 'OVER'}")
try:
    import distributed  # noqa: F401
except ImportError:
    print("the same on dask: python3-distributed is not installed")
else:
    cluster, _ = study("dask")
    print(f"{'the same, 2 dask worker processes':32s} {cluster:7.0f} ms  threads {threads:7.0f} ms  "
          f"ratio {cluster / threads:4.2f}")
