# zorvanta.compare and Result.step against the batch runner of the same build: the table and the overlay's files
# byte for byte, the overlay's and the steps' pixels against the run's picture.
import numpy as np
import pytest

import zorvanta
from conftest import example


def test_compare_is_the_batch_runners(batch):
    points, commands = example("corridor")
    c = zorvanta.compare(points, commands, L=40, L2=0, nomera=True)
    assert (c.L, c.L2) == (40, 0)
    status, errors, folder = batch(points, commands, "-L", "40", "--nomera", "--compare", "0", "--arrows",
                                   "--moves", "m.csv", "--svg", "o.svg", "--png", "o.png", "--pdf", "o.pdf")
    assert (status, errors) == (0, "")
    folder = folder.parent  # the files are named from where the runner started
    assert c.csv == (folder / "m.csv").read_bytes()
    # The same comparison of two results made apart.
    a, b = zorvanta.run(points, commands, L=40, nomera=True), zorvanta.run(points, commands, L=0, nomera=True)
    same = zorvanta.compare(a, b)
    assert same.csv == c.csv and np.array_equal(same.moves, c.moves)
    # One record a point, the largest move first; the place of the picture's own points is the run's.
    moves = c.moves
    assert sorted(moves["number"]) == sorted(set(a.points["number"]))
    assert np.all(np.diff(moves["dpixel"]) <= 0)
    assert np.array_equal(moves["dP"], moves["P"] - moves["ghost_P"])
    for row in moves:
        assert row["P"] == a.point(row["number"])["P"] and row["Q"] == a.point(row["number"])["Q"]
    assert c.labels[0] == "right top" and len(c.labels) == len(moves)
    assert not moves["ghost_drawn"].all() and moves["ghost_drawn"].any()
    for ext in ("svg", "png", "pdf"):
        c.save(folder / f"py.{ext}", arrows=True)
    assert (folder / "py.svg").read_bytes() == (folder / "o.svg").read_bytes()
    assert (folder / "py.png").read_bytes() == (folder / "o.png").read_bytes()
    assert (folder / "py.pdf").read_bytes()[:5] == b"%PDF-"


def test_overlay_keeps_the_picture():
    points, commands = example("corridor")
    a = zorvanta.run(points, commands, L=0)
    c = zorvanta.compare(a, zorvanta.run(points, commands, L=40))
    for arrows in (False, True):
        overlay = c.picture(arrows=arrows)
        black = a.picture == 0
        assert np.array_equal(overlay[black], a.picture[black])
        others = set(np.unique(overlay[~black]).tolist())
        assert others <= {0xFFFFFF, 0xA8C4E8, 0xD04020}
        assert (0xD04020 in others) == arrows and 0xA8C4E8 in others


def test_steps_keep_the_whole_runs_positions():
    points, commands = example("house")
    r = zorvanta.run(points, commands, L=0, nomera=True)
    n = len(r.points)
    last = r.step(n)
    marked = last == 0xD02020
    assert np.array_equal(last[~marked], r.picture[~marked])
    first = r.step(1)
    assert (first == 0xC8C8C8).any() and not (r.step(1, hide=True) == 0xC8C8C8).any()
    for k in (0, n + 1):
        with pytest.raises(IndexError):
            r.step(k)


@pytest.mark.parametrize("call, kind", [
    (lambda: zorvanta.compare(zorvanta.run(*example("house")), zorvanta.run(*example("corridor"))), ValueError),
    (lambda: zorvanta.compare(zorvanta.run(*example("house")), b""), TypeError),
    (lambda: zorvanta.compare(*example("house"), L="x"), ValueError),
    (lambda: zorvanta.compare(*example("house")).save("o.bmp"), ValueError),
    (lambda: zorvanta.compare(*example("house")).picture(arrows=1), TypeError),
    (lambda: zorvanta.run(*example("house"), pictures=False).step(1), ValueError),
])
def test_compare_refuses(call, kind):
    with pytest.raises(kind):
        call()


def test_to_pandas():
    pandas = pytest.importorskip("pandas")
    c = zorvanta.compare(*example("corridor"), L=40)
    frame = c.to_pandas()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.index) == list(c.moves["number"])
    assert list(frame["label"]) == c.labels
    assert frame.loc[31, "dpixel"] == c.moves["dpixel"][0]
