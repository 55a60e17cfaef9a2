#!/usr/bin/env python3
"""How L narrows a corridor's far end: corridors of five widths, each for every L from -15 to 60, on a dask cluster
(a LocalCluster of two worker processes standing in for a real one; the runs on this machine's threads where
python3-distributed is not installed, which gives the same figure).

    python3 docs/python_corridor.py [FIGURE]      default: corridor-P.svg in the current folder
"""
import sys
from typing import Any, List, Optional, Tuple

import numpy as np
import numpy.typing as npt

import zorvanta

Command = Tuple[int, ...]


def corridor(half_width: float) -> Tuple[npt.NDArray[np.void], List[Command]]:
    """Posts every 20 from y = 20 to 200: rails at z = -8 (numbers 1-10 left, 11-20 right), tops at z = 6 (21-40)."""
    depth = np.arange(1, 11)
    y = 20.0 * depth
    points = np.zeros(40, dtype=[("number", "i4"), ("x", "f8"), ("y", "f8"), ("z", "f8")])
    for block, (x, z) in enumerate(((-half_width, -8), (half_width, -8), (-half_width, 6), (half_width, 6))):
        rows = points[10 * block:10 * block + 10]
        rows["number"], rows["x"], rows["y"], rows["z"] = depth + 10 * block, x, y, z
    # Each rail from its nearer post, each top from the post below it.
    commands: List[Command] = [(1, 1)]
    commands += [(1, n, n - 1) for n in range(2, 11)] + [(1, 11, 1)] + [(1, n, n - 1) for n in range(12, 21)]
    commands += [(1, n, n - 20) for n in range(21, 41)]
    return points, commands


def executor() -> Optional[Any]:
    try:
        import distributed
    except ImportError:
        return None
    cluster = distributed.LocalCluster(  # type: ignore[no-untyped-call]
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    return distributed.Client(cluster)  # type: ignore[no-untyped-call]


def main() -> None:
    # Imported here, so that a notebook that imports corridor() keeps its own backend.
    import matplotlib  # type: ignore[import]

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt  # type: ignore[import]

    widths = [5, 10, 15, 20, 25]
    Ls = np.arange(-15, 61)
    client = executor()
    # One table a construction: every L's fitted points, no picture kept.
    # The five sweeps handed to the cluster at once, so that its round trip is paid once a chunk.
    tables = dict(zip(widths, zorvanta.sweeps(Ls, [corridor(w) for w in widths], pictures=False, executor=client)))
    if client is not None:
        client.close()
        client.cluster.close()

    fig, (span, far) = plt.subplots(1, 2, figsize=(8, 3.2), constrained_layout=True)
    for w, table in tables.items():
        # The far end's width on the picture (the left rail's last post, 10, to the right one's, 20) against the
        # near end's (1 to 11): the fit scales both alike, so their ratio is the picture's own.
        P = table.P
        ratio = (P[:, table.column(20)] - P[:, table.column(10)]) / (P[:, table.column(11)] - P[:, table.column(1)])
        span.plot(table.L, ratio, label=f"half width {w}")
        far.plot(table.L, table.point(10)["X"], label=f"half width {w}")
    span.set(title="far end's width / near end's", xlabel="L", ylabel="(P20 - P10) / (P11 - P1)")
    far.set(title="post 10 on the 512 x 384 picture", xlabel="L", ylabel="column X")
    span.legend(fontsize="small")
    for ax in (span, far):
        ax.grid(True, alpha=0.3)

    out = sys.argv[1] if len(sys.argv) > 1 else "corridor-P.svg"
    # No date and fixed ids, so that the same runs make the same file.
    plt.rcParams["svg.hashsalt"] = "zorvanta"
    fig.savefig(out, metadata={"Date": None})
    print(out)


if __name__ == "__main__":
    main()
