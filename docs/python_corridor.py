#!/usr/bin/env python3
"""How L moves the corridor's far end: P of its farthest post against L, one run per value of L.

    python3 docs/python_corridor.py [FIGURE]      default: corridor-P.svg in the current folder
"""
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import zorvanta  # noqa: E402

examples = pathlib.Path(__file__).resolve().parents[1] / "examples"
folder = examples / "corridor"
points = (folder / "Axyz.txt").read_bytes()
commands = (folder / "Cmd.txt").read_bytes()

Ls = list(range(-15, 61))
runs = zorvanta.sweep(Ls, points, commands)  # one run a value, on every core
drew = [(L, r) for L, r in zip(Ls, runs) if r.end == "drew"]

# The point that lies farthest into the depth (largest y): the one whose place L changes most.
first = drew[0][1].points
far = int(first["number"][first["y"].argmax()])


def P_of(result, field):
    row = result.points[result.points["number"] == far][0]
    return row[field]


fig, (before, fitted) = plt.subplots(1, 2, figsize=(8, 3.2), constrained_layout=True)
before.plot([L for L, _ in drew], [P_of(r, "P0") for _, r in drew], marker=".")
before.set(title=f"point {far} before the fit", xlabel="L", ylabel="P")
fitted.plot([L for L, _ in drew], [P_of(r, "X") for _, r in drew], marker=".", color="tab:red")
fitted.set(title=f"point {far} on the 512 x 384 picture", xlabel="L", ylabel="column X")
for ax in (before, fitted):
    ax.grid(True, alpha=0.3)

out = sys.argv[1] if len(sys.argv) > 1 else "corridor-P.svg"
# No date and fixed ids, so that the same runs make the same file.
plt.rcParams["svg.hashsalt"] = "zorvanta"
fig.savefig(out, metadata={"Date": None})
print(out)
