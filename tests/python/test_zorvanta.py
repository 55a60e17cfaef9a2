# The Python module against the batch runner and the golden runs: the same bytes, pictures and points.
import random
import re
import threading

import numpy as np
import pytest

import zorvanta
from conftest import SOURCE, example, golden_cases

HOUSE = example("house")
CORRIDOR = example("corridor")


@pytest.mark.parametrize("name,points,commands,L,nomera,size", golden_cases(), ids=lambda v: str(v)[:20])
def test_golden_runs(name, points, commands, L, nomera, size, tmp_path):
    r = zorvanta.run(points, commands, L=L, nomera=nomera, size=size)
    golden = SOURCE / "tests" / "golden" / name
    assert r.end == "drew"
    assert r.report == (golden / "Otvet.txt").read_bytes()
    r.save(tmp_path / "p.bmp")
    assert (tmp_path / "p.bmp").read_bytes() == (golden / "OtvetBMP.bmp").read_bytes()


def bmp_pixels(data: bytes) -> np.ndarray:
    """The pixels of a 24-bit bottom-up BMP as 0x00RRGGBB, row 0 at the top."""
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    bits = int.from_bytes(data[28:30], "little")
    stride = (width * bits // 8 + 3) // 4 * 4
    rows = np.frombuffer(data, np.uint8, stride * abs(height), offset).reshape(abs(height), stride)
    px = rows[:, : width * bits // 8].reshape(abs(height), width, bits // 8).astype(np.uint32)
    value = px[:, :, 2] << 16 | px[:, :, 1] << 8 | px[:, :, 0]
    return value[::-1] if height > 0 else value


def test_picture_is_the_bitmap_without_a_copy(batch):
    r = zorvanta.run(*HOUSE, L=0, nomera=True, size=(300, 200))
    status, _, folder = batch(*HOUSE, "--nomera", "--size", "300x200", "--bmp")
    assert status == 0
    pic = r.picture
    assert pic.shape == (200, 300) and pic.dtype == np.uint32
    assert not pic.flags.writeable and not pic.flags.owndata
    assert np.array_equal(pic, bmp_pixels((folder / "OtvetBMP.bmp").read_bytes()))
    assert set(np.unique(pic)) == {0x000000, 0xFFFFFF}
    # Every drawn point's pixel is black, where the table says it is.
    pts = r.points
    inside = (pts["X"] >= 0) & (pts["X"] < 300) & (pts["Y"] >= 0) & (pts["Y"] < 200)
    assert inside.all() and (pic[pts["Y"], pts["X"]] == 0).all()


def test_points_table(batch):
    r = zorvanta.run(*CORRIDOR, L=40)
    pts = r.points
    assert pts.dtype.names == ("number", "P", "Q", "X", "Y", "P0", "Q0", "x", "y", "z", "command", "kind")
    assert list(pts["command"]) == list(range(1, len(pts) + 1)) and len(pts) == 40
    assert (pts["P0"][0], pts["Q0"][0]) == (0.0, 0.0)
    # The SVG places each point's unit square at its exact fitted position: x = P, y = H - Q (H = 383 here).
    status, _, folder = batch(*CORRIDOR, "-L", "40", "--svg", "c.svg")
    assert status == 0
    svg = (folder.parent / "c.svg").read_text()
    for row in pts:
        m = re.search(rf'<rect id="p{row["number"]}" data-point="\d+" x="([^"]+)" y="([^"]+)"', svg)
        assert m, row["number"]
        assert float(m.group(1)) == pytest.approx(row["P"], abs=1e-9)
        assert float(m.group(2)) == pytest.approx(383 - row["Q"], abs=1e-9)
    # The pixel: X = ceiling(P), Y = H - ceiling(Q), counted from the top.
    assert (pts["X"] == np.ceil(pts["P"])).all() and (pts["Y"] == 383 - np.ceil(pts["Q"])).all()


def sides(rng: random.Random):
    return rng.choice([(512, 384), (200, 150), (97, 61), (1, 1)])


def generated(seed: int):
    """A construction of random points and commands; every few a hostile one (bytes the reader forgives)."""
    rng = random.Random(seed)
    if seed % 5 == 4:
        junk = bytes(rng.choice(b"0123456789 -+.,eE$x\n\r\t\x1aab") for _ in range(rng.randint(0, 120)))
        return b"T\n" + junk, b"C\n1 1\n" + junk[::-1], rng.choice(["0", "x", "-3", "99999999999"]), sides(rng)
    n = rng.randint(2, 12)
    pts = [(i, rng.uniform(-50, 50), rng.choice([rng.uniform(1, 200), 0.0]) if seed % 7 == 3 else rng.uniform(1, 200),
            rng.uniform(-50, 50), f"p{i}") for i in range(1, n + 1)]
    cmds = [(1, 1)]
    for i in range(2, n + 1):
        if i >= 3 and rng.random() < 0.4:
            cmds.append((2, i, rng.randint(1, i - 1), rng.randint(1, i - 1)))
        else:
            cmds.append((1, i, rng.randint(1, i - 1)))
    return (zorvanta.points_text(pts), zorvanta.commands_text(cmds), str(rng.choice([0, 0, 40, -15, -500, 7])),
            sides(rng))


END_STATUS = {"drew": 0, "error_box": 1, "parallel": 3, "fatal": 4}


@pytest.mark.parametrize("seed", range(40))
def test_generated_constructions_equal_the_batch_runner(seed, batch, tmp_path):
    points, commands, L, (w, h) = generated(seed)
    r = zorvanta.run(points, commands, L=L, size=(w, h), nomera=seed % 2 == 0)
    args = ["-L", L, "--size", f"{w}x{h}", "--bmp", "--svg", "s.svg"] + (["--nomera"] if seed % 2 == 0 else [])
    status, stderr, folder = batch(points, commands, *args)
    assert END_STATUS[r.end] == status, stderr
    assert r.report == (folder / "Otvet.txt").read_bytes()
    told = [line for line in stderr.splitlines() if not line.startswith("zorvanta-batch:")]
    assert [b.text for b in r.boxes] == told[: len(r.boxes)]
    if r.end == "drew":
        r.save(tmp_path / "m.bmp")
        r.save(tmp_path / "m.svg")
        assert (tmp_path / "m.bmp").read_bytes() == (folder / "OtvetBMP.bmp").read_bytes()
        assert (tmp_path / "m.svg").read_bytes() == (folder.parent / "s.svg").read_bytes()


def test_tuples_run_as_the_same_text_files():
    pts = [(1, -10, 20, -5, "left"), (2, 10, 20, -5, "right"), (3, -10, 60.25, -5, "far"), (4, 1e-7, 1e3, 2.5)]
    cmds = [(1, 1), (1, 2, 1), (1, 3, 1), (2, 4, 2, 3)]
    text_points = b"Axyz.txt\n1 -10.0 20.0 -5.0 left\n2 10.0 20.0 -5.0 right\n3 -10.0 60.25 -5.0 far\n" \
                  b"4 1e-07 1000.0 2.5\n0\n"
    text_commands = b"Cmd.txt\n1 1\n1 2 1\n1 3 1\n2 4 2 3\n0\n"
    assert zorvanta.points_text(pts) == text_points
    assert zorvanta.commands_text(cmds) == text_commands
    a = zorvanta.run(pts, cmds, L=5)
    b = zorvanta.run(text_points, text_commands.decode(), L="5")
    assert a.report == b.report and a.end == b.end
    assert np.array_equal(a.picture, b.picture) and np.array_equal(a.points, b.points)


STOPPED = "The program has stopped. See the file Otvet.txt"
THREE = b"T\n1 0 10 0 a\n2 5 10 0 b\n3 0 20 5 c\n0\n"


@pytest.mark.parametrize("points,commands,L,end,boxes", [
    (*HOUSE, 0, "drew", []),
    # A point built twice: the box, and the run goes on.
    (THREE, b"C\n1 1\n1 2 1\n1 2 1\n1 3 1\n0\n", 0, "drew",
     [("message", "Point number i1 will be built again. The program goes on. See the file Otvet.txt")]),
    # No end record in Axyz.txt: its box, then the fatal stop.
    (b"T\n1 0 10 0 a\n2 5 10 0 b\n", b"C\n1 1\n1 2 1\n0\n", 0, "fatal",
     [("message", "Put 0 at the end of the file Axyz. The program goes on."), ("message", STOPPED)]),
    # A command names a point that Axyz.txt does not have.
    (THREE, b"C\n1 1\n1 4 1\n0\n", 0, "fatal", [("message", STOPPED)]),
    # A point in the plane of the eye: the error box, in English.
    (b"T\n1 0 10 0 a\n2 5 0 0 b\n0\n", b"C\n1 1\n1 2 1\n0\n", 0, "error_box",
     [("error", "")]),
    (*HOUSE, "x", "error_box", [("error", "")]),
    # Two picture lines that are parallel.
    (b"T\n1 0 10 0 a\n2 5 10 0 b\n3 0 20 0 c\n4 5 20 0 d\n5 1 1 1 e\n0\n",
     b"C\n1 1\n1 2 1\n1 3 1\n1 4 3\n2 5 1 3\n0\n", 0, "parallel", [("message", STOPPED)]),
], ids=["drew", "built-again", "no-end-record", "no-such-point", "y=0", "bad-L", "parallel"])
def test_every_end_and_box(points, commands, L, end, boxes):
    r = zorvanta.run(points, commands, L=L)
    assert r.end == end
    assert [(b.kind, b.meaning) for b in r.boxes] == boxes
    assert (r.picture is not None) == (end == "drew") and (len(r.points) > 0) == (end == "drew")


def test_error_box_texts():
    assert [b.text for b in zorvanta.run(*HOUSE, L="x").boxes] == ["''x'' is not a valid integer value."]
    assert [b.text for b in zorvanta.run(b"T\n1 0 10 0 a\n2 5 0 0 b\n0\n", b"C\n1 1\n1 2 1\n0\n").boxes] == [
        "Floating point division by zero."]


@pytest.mark.parametrize("call,kind,words", [
    (lambda: zorvanta.run(*HOUSE, size=(0, 10)), ValueError, "size"),
    (lambda: zorvanta.run(*HOUSE, size=(20000, 10)), ValueError, "16384"),
    (lambda: zorvanta.run(*HOUSE, size="12x"), ValueError, "size"),
    (lambda: zorvanta.run(*HOUSE, size=(1.5, 10)), TypeError, "size"),
    (lambda: zorvanta.run(*HOUSE, L=1.5), TypeError, "L"),
    (lambda: zorvanta.run(*HOUSE, L=np.array([40])), TypeError, "L must be an integer or the L box's text"),
    (lambda: zorvanta.run(*HOUSE, nomera=1), TypeError, "nomera"),
    (lambda: zorvanta.run(3, HOUSE[1]), TypeError, "points"),
    (lambda: zorvanta.run([(1, 0, 1)], HOUSE[1]), TypeError, "point 1: expected"),
    (lambda: zorvanta.run([(1, float("nan"), 1, 1)], HOUSE[1]), ValueError, "not-a-number"),
    (lambda: zorvanta.run("Точки ✓", HOUSE[1]), ValueError, "Windows-1251"),
    (lambda: zorvanta.run_folder("/nonexistent/folder"), ValueError, "cannot work in the folder"),
    (lambda: zorvanta.sweep([1, 2], *HOUSE, workers=0), ValueError, "workers"),
    (lambda: zorvanta.sweep([1, 2], *HOUSE, workers=2**70), ValueError, "workers must be from 1 to 1024"),
    (lambda: zorvanta.map([HOUSE], workers=2**31), ValueError, "workers must be from 1 to 1024"),
    (lambda: zorvanta.sweep([1, 2], *HOUSE, workers=1.5), TypeError, "workers must be a whole number"),
    (lambda: zorvanta.map(["abc"]), TypeError, "run 0: expected a dict or a tuple"),
    (lambda: zorvanta.map([HOUSE + (40, (512, 384), False, 7)]), TypeError, "run 0: expected 2 to 5"),
])
def test_caller_errors_raise(call, kind, words):
    with pytest.raises(kind, match=words):
        call()


def test_run_folder_reads_as_the_program_and_writes_nothing(tmp_path):
    for name, data in zip(("Axyz.txt", "Cmd.txt"), HOUSE):
        (tmp_path / name).write_bytes(data)
    r = zorvanta.run_folder(tmp_path, L=3)
    assert r.report == zorvanta.run(*HOUSE, L=3).report
    assert sorted(p.name for p in tmp_path.iterdir()) == ["Axyz.txt", "Cmd.txt"]
    import os
    os.remove(tmp_path / "Axyz.txt")
    os.mkfifo(tmp_path / "Axyz.txt")  # a pipe reads as a missing file, without waiting for a writer
    assert zorvanta.run_folder(tmp_path).end != "drew"


def test_sweep_on_threads_equals_single_runs():
    Ls = list(range(-20, 44, 1))
    many = zorvanta.sweep(Ls, *CORRIDOR, workers=2)
    assert [r.L for r in many] == Ls
    for L, r in zip(Ls, many):
        one = zorvanta.run(*CORRIDOR, L=L)
        assert r.report == one.report and np.array_equal(r.picture, one.picture)


def test_sweep_releases_the_interpreter():
    # While a long sweep runs on two workers, this thread keeps counting.
    ticks = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks.append(1)

    t = threading.Thread(target=count)
    t.start()
    zorvanta.sweep(range(0, 16), *CORRIDOR, size=(1920, 1080), nomera=True, workers=2)
    stop.set()
    t.join()
    assert len(ticks) > 1000


def test_findings_and_check():
    points = b"T\n1 0 10 0 a\n2 -5,5 10 0 b\n0\n"
    commands = b"C\n1 1\n1 3 1\n0\n"
    found = zorvanta.check(points, commands)
    assert ("Axyz.txt", 3, 3, "warning") in [f[:4] for f in found]
    assert any(f.severity == "error" and f.file == "Cmd.txt" and f.line == 3 for f in found)
    assert zorvanta.run(points, commands).findings == found


@pytest.mark.parametrize("ext,magic", [("bmp", b"BM"), ("png", b"\x89PNG"), ("svg", b"<?xml"), ("pdf", b"%PDF")])
def test_save_by_extension(ext, magic, tmp_path):
    r = zorvanta.run(*HOUSE, nomera=True)
    r.save(tmp_path / f"p.{ext}")
    assert (tmp_path / f"p.{ext}").read_bytes().startswith(magic)


def test_save_fails_whole(tmp_path):
    r = zorvanta.run(*HOUSE)
    target = tmp_path / "p.png"
    target.write_bytes(b"old")
    with pytest.raises(ValueError, match="extension"):
        r.save(tmp_path / "p.gif")
    (tmp_path / "d.svg").mkdir()
    with pytest.raises(OSError):
        r.save(tmp_path / "d.svg")
    with pytest.raises(ValueError, match="drew"):
        zorvanta.run(*HOUSE, L="x").save(target)
    assert target.read_bytes() == b"old"


def test_report_text_and_help():
    r = zorvanta.run(*HOUSE)
    assert "Точки" in r.report_text and "\r\n" in r.report.decode("cp1251")
    assert "PUSK" in zorvanta.run.__doc__
