# The module as a study uses it: the caller's mistakes in the module's own words, numpy in, tables out, results that
# travel to other processes and back equal.
import copy
import errno
import multiprocessing
import os
import pickle
import subprocess
import sys
import threading
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

import numpy as np
import pytest

import zorvanta
from conftest import SOURCE, example

HOUSE = example("house")
CORRIDOR = example("corridor")


def printed(findings):
    return [f"{f.file}:{f.line}:{f.column}: {f.severity}: {f.text}" for f in findings]


@pytest.mark.parametrize("points,commands,L", [
    # A byte that is no UTF-8 in a token the checker quotes.
    (b"T\n1 0 10 0\n\xff5 0 0 0\n0\n", b"C\n1 1\n0\n", "0"),
    # Control characters in a token and in L.
    (b"T\n1 0 10 0\n1\x7f15 0 0 0\n0\n", b"C\n1 1\n0\n", "\t3"),
    (b"T\n1 0 10 0 \xc0\xff\x01\n0\n", b"C\n1 1\n1 1\xff 1\n0\n", "7"),
], ids=["xff", "controls", "label-and-command"])
def test_findings_never_raise_and_are_printed_as_the_batch_runner_prints_them(points, commands, L, batch):
    found = zorvanta.check(points, commands, L=L)
    assert zorvanta.run(points, commands, L=L).findings == found
    _, _, folder = batch(points, commands, name="f")
    done = subprocess.run([os.environ["ZORVANTA_BATCH"], "--check", "-L", L, "f"], capture_output=True,
                          cwd=folder.parent, timeout=60)
    told = [line.removeprefix("f/") for line in done.stdout.decode("utf-8").splitlines()]
    assert printed(found) == told
    assert any("\\x" in line or "\\t" in line for line in told)


def test_paths_with_nul_bytes_or_any_bytes(tmp_path):
    for name, data in zip(("Axyz.txt", "Cmd.txt"), HOUSE):
        (tmp_path / name).write_bytes(data)
    # A NUL ends the name for the system: refused instead of reading the folder before it.
    with pytest.raises(ValueError, match="NUL"):
        zorvanta.run_folder(f"{tmp_path}\x00/does/not/exist")
    r = zorvanta.run(*HOUSE)
    with pytest.raises(ValueError, match="NUL"):
        r.save(f"{tmp_path}/p.png\x00.txt")
    # Names that are no UTF-8, as bytes and as the str Python makes of them.
    odd = os.fsencode(tmp_path) + b"/odd\xff"
    os.mkdir(odd)
    for name, data in zip((b"Axyz.txt", b"Cmd.txt"), HOUSE):
        with open(odd + b"/" + name, "wb") as f:
            f.write(data)
    assert zorvanta.run_folder(odd) == r
    assert zorvanta.run_folder(os.fsdecode(odd)).report == r.report
    r.save(odd + b"/p\xfe.png")
    r.save(os.fsdecode(odd + b"/q\xfe.bmp"))
    assert sorted(os.listdir(odd)) == [b"Axyz.txt", b"Cmd.txt", b"p\xfe.png", b"q\xfe.bmp"]


@pytest.mark.parametrize("call,kind,words", [
    (lambda: zorvanta.run(*HOUSE, size=(2**31, 10)), ValueError, "bad size: \"2147483648x10\""),
    (lambda: zorvanta.run(*HOUSE, size=(10, -2**70)), ValueError, "bad size"),
    (lambda: zorvanta.run(*HOUSE, size="\udcffx10"), ValueError, r'bad size: "\\xFFx10"'),
    (lambda: zorvanta.run(*HOUSE, L="\udcff"), ValueError, "no character"),
    (lambda: zorvanta.run(*HOUSE, L="5\x00junk"), ValueError, "NUL"),
    (lambda: zorvanta.run([(1, 10**400, 1, 1)], HOUSE[1]), ValueError, "point 1: x = 1000.* too large"),
    (lambda: zorvanta.run([(1, 1, 1, 1), (2, 1, 2, 3, "日本")], HOUSE[1]), ValueError, "point 2: label '日本'"),
    (lambda: zorvanta.run([(2**40, 1, 1, 1)], HOUSE[1]), ValueError, "record 1: number"),
    (lambda: zorvanta.run(np.zeros((3, 3)), HOUSE[1]), TypeError, r"\(N, 4\) or \(N, 5\)"),
    (lambda: zorvanta.run(np.array([[1.5, 0, 1, 0]]), HOUSE[1]), ValueError, "whole numbers"),
    (lambda: zorvanta.run(str(SOURCE / "examples/corridor/Axyz.txt"), HOUSE[1]), ValueError, "run_folder"),
    (lambda: zorvanta.run(SOURCE / "examples/corridor/Axyz.txt", HOUSE[1]), TypeError, "run_folder"),
    (lambda: zorvanta.run(*HOUSE, nomera=np.int64(1)), TypeError, "nomera"),
    (lambda: zorvanta.run(*HOUSE, pictures="no"), TypeError, "pictures"),
    (lambda: zorvanta.sweep("12", *HOUSE), TypeError, "Ls"),
    (lambda: zorvanta.sweep([1, 2.5], *HOUSE), TypeError, "L must be"),
    (lambda: zorvanta.map([(HOUSE[0],)]), TypeError, "run 0: expected"),
    (lambda: zorvanta.map([HOUSE, (*HOUSE, 0, (0, 1))]), ValueError, "run 1: bad size"),
    (lambda: zorvanta.sweep([1], *HOUSE, executor=object()), TypeError, "executor"),
    (lambda: zorvanta.sweep(40, *HOUSE), TypeError, "Ls must be a sequence, not int"),
    (lambda: zorvanta.sweep(np.array(40), *HOUSE), TypeError, "Ls must be a sequence, not a 0-d array"),
    (lambda: zorvanta.map(None), TypeError, "runs must be a sequence, not NoneType"),
    (lambda: zorvanta.run(HOUSE[0], np.array(5)), TypeError, "commands must be a sequence, not a 0-d array"),
    (lambda: zorvanta.Table.of([1]), TypeError, "results must be zorvanta results"),
], ids=["size-2**31", "size-huge", "size-undecodable", "L-surrogate", "L-nul", "10**400", "label-not-1251", "number-40-bits",
        "array-3-columns", "array-number-not-whole", "str-names-a-file", "path", "nomera-int", "pictures-str",
        "Ls-str", "L-float", "map-short", "map-size", "executor-object", "Ls-int", "Ls-0-d", "runs-none",
        "commands-0-d", "table-of-ints"])
def test_caller_mistakes_in_the_modules_own_words(call, kind, words):
    with pytest.raises(kind, match=words) as raised:
        call()
    assert type(raised.value) is kind and len(str(raised.value)) < 300


def test_save_raises_the_oserror_of_its_errno(tmp_path):
    r = zorvanta.run(*HOUSE)
    (tmp_path / "d.svg").mkdir()
    for path, error, kind in ((tmp_path / "none" / "p.png", errno.ENOENT, FileNotFoundError),
                              (tmp_path / "d.svg", errno.EISDIR, IsADirectoryError),
                              (str(tmp_path / "none" / "p.bmp"), errno.ENOENT, FileNotFoundError)):
        with pytest.raises(kind) as raised:
            r.save(path)
        assert raised.value.errno == error and raised.value.filename == os.fspath(path)
        assert "Cannot create file" in raised.value.strerror


def test_numpy_in_runs_as_the_same_files():
    base = zorvanta.sweep(list(range(-30, 101, 13)), *CORRIDOR)
    assert zorvanta.sweep(np.arange(-30, 101, 13), *CORRIDOR) == base
    assert zorvanta.sweep(range(-30, 101, 13), *CORRIDOR) == base
    assert zorvanta.sweep([np.int32(v) for v in range(-30, 101, 13)], *CORRIDOR) == base
    assert [r.L for r in base] == list(range(-30, 101, 13))

    records = [(1, -10, 20, -5, "left"), (2, 10, 20, -5, "right"), (3, -10, 60.25, -5, "far"), (4, 0.5, 1e3, 2.5, "")]
    commands = [(1, 1), (1, 2, 1), (1, 3, 1), (2, 4, 2, 3)]
    want = zorvanta.run(records, commands, L=5, size=(640, 480), nomera=True)
    numpy_records = [(np.int64(n), np.float32(x), np.float64(y), np.float16(z), label) for n, x, y, z, label in records]
    four = np.array([r[:4] for r in records], dtype=float)
    five = np.array(records, dtype=object)
    structured = np.array(records, dtype=[("number", "i4"), ("x", "f8"), ("y", "f8"), ("z", "f8"), ("label", "U8")])
    plain = np.array([r[:4] for r in records], dtype=[("number", "i8"), ("x", "f4"), ("y", "f8"), ("z", "f8")])
    size, nomera = (np.int64(640), np.int64(480)), np.bool_(True)
    numpy_commands = [tuple(np.int64(v) for v in c) for c in commands]
    assert zorvanta.run(numpy_records, numpy_commands, L=np.int8(5), size=size, nomera=nomera).report == want.report
    assert zorvanta.commands_text(np.array(commands[1:3])) == b"Cmd.txt\n1 2 1\n1 3 1\n0\n"
    assert zorvanta.run(five, commands, L=5, size=size, nomera=nomera) == want
    assert zorvanta.run(structured, commands, L=5, size=size, nomera=nomera) == want
    # The rows of a structured array, given one by one as records.
    assert zorvanta.run(list(structured), commands, L=5, size=size, nomera=nomera) == want
    no_labels = zorvanta.run(four, commands, L=5, size=np.array([640, 480]), nomera=nomera)
    assert np.array_equal(no_labels.points, want.points) and no_labels.report != want.report
    # float32 values are written as the doubles they are.
    assert zorvanta.points_text(plain) == b"Axyz.txt\n1 -10.0 20.0 -5.0\n2 10.0 20.0 -5.0\n3 -10.0 60.25 -5.0\n" \
                                          b"4 0.5 1000.0 2.5\n0\n"


def test_result_attributes_as_the_stubs_say():
    fatal = zorvanta.run(b"T\n1 0 10 0 a\n", b"C\n1 1\n0\n", L=7)
    bad_L = zorvanta.run(*HOUSE, L="x")
    zero = zorvanta.run(*HOUSE, L=0)
    parallel = zorvanta.run(b"T\n1 0 10 0 a\n2 5 10 0 b\n3 0 20 0 c\n4 5 20 0 d\n5 1 1 1 e\n0\n",
                            b"C\n1 1\n1 2 1\n1 3 1\n1 4 3\n2 5 1 3\n0\n", L=3)
    assert (fatal.end, fatal.L, bad_L.L, zero.L, parallel.end, parallel.L) == ("fatal", None, None, 0, "parallel", 3)
    assert all(type(b) is zorvanta.Box for b in fatal.boxes)
    assert (zero.L_text, zero.size, zero.nomera) == ("0", (512, 384), False)
    for name in ("L", "L_text", "size", "nomera", "end", "report", "points", "picture", "boxes", "findings"):
        with pytest.raises(AttributeError):
            setattr(zero, name, 1)
    assert zero.point(3) == zero.points[zero.points["number"] == 3][-1] and zero.point(np.int64(3))["number"] == 3
    with pytest.raises(KeyError):
        zero.point(999)


def test_stubs_match_the_module(tmp_path):
    # mypy's stubtest reads the module and its stubs and names every difference.
    stubtest = pytest.importorskip("mypy.stubtest")
    env = dict(os.environ, PYTHONPATH=os.environ.get("ZORVANTA_PYTHON_DIR", ""), MYPY_CACHE_DIR=str(tmp_path))
    allowlist = os.path.join(os.path.dirname(__file__), "stubtest_allowlist.txt")
    done = subprocess.run([sys.executable, "-m", stubtest.__name__, "zorvanta", "--allowlist", allowlist],
                          capture_output=True, text=True, env=env, timeout=300, cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr
    # And a script that uses the module as documented passes mypy against them.
    script = ("import zorvanta, numpy as np, numpy.typing as npt\n"
              "r = zorvanta.run(b'', b'', L=np.int64(3), size=(640, 480))\n"
              "n: int = r.L if r.L is not None else 0\n"
              "t = zorvanta.sweep(np.arange(3), b'', b'', pictures=False)\n"
              "p: npt.NDArray[np.float64] = t.P\n"
              "rs = zorvanta.sweep(range(3), b'', b'')\n"
              "e: str = rs[0].end\n"
              "r.save(b'x.png')\n")
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "-c", script],
                          capture_output=True, text=True, env=env, timeout=300, cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


def test_help_says_what_each_function_raises():
    for function in (zorvanta.run, zorvanta.run_folder, zorvanta.check, zorvanta.sweep, zorvanta.map,
                     zorvanta.points_text, zorvanta.commands_text, zorvanta.Result.save, zorvanta.Result.point,
                     zorvanta.Table.point):
        assert "Raises" in function.__doc__, function.__name__


def test_a_result_pickles_and_copies_whole(tmp_path):
    for r in (zorvanta.run(*CORRIDOR, L=40, nomera=True), zorvanta.run(*HOUSE, L="x"),
              zorvanta.run(*HOUSE, pictures=False)):
        # Every protocol, the oldest too (whose objects are made without their constructors).
        pickled = [pickle.loads(pickle.dumps(r, protocol)) for protocol in range(pickle.HIGHEST_PROTOCOL + 1)]
        for other in (*pickled, copy.deepcopy(r), copy.copy(r)):
            assert other == r and other.report == r.report and other.boxes == r.boxes and other.L == r.L
            assert np.array_equal(other.points, r.points) and other.findings == r.findings
            assert (other.picture is None) == (r.picture is None)
    r = zorvanta.run(*CORRIDOR, L=40, nomera=True, size=(300, 200))
    loaded = pickle.loads(pickle.dumps(r))
    assert np.array_equal(loaded.picture, r.picture) and loaded.picture.base is not r.picture.base
    for ext in ("bmp", "svg", "pdf"):
        r.save(tmp_path / f"a.{ext}")
        loaded.save(tmp_path / f"b.{ext}")
        assert (tmp_path / f"a.{ext}").read_bytes() == (tmp_path / f"b.{ext}").read_bytes()
    assert zorvanta.run(*CORRIDOR, L=41) != r
    # A state cut short is refused.
    core = type(r._r).__new__(type(r._r))
    with pytest.raises(ValueError, match="pickled"):
        core.__setstate__((r._r.__getstate__()[0][:-40],))


@pytest.mark.parametrize("method", multiprocessing.get_all_start_methods())
def test_results_and_tables_travel_by_every_start_method(method):
    r = zorvanta.run(*CORRIDOR, L=40)
    table = zorvanta.sweep([0, 40, "x"], *CORRIDOR, pictures=False)
    with multiprocessing.get_context(method).Pool(1) as pool:
        assert pool.apply(copy.deepcopy, (r,)) == r
        assert pool.apply(copy.deepcopy, (table,)) == table


def test_a_table_of_many_runs():
    Ls = [-20, 0, "x", 40, 2**40]
    full = zorvanta.sweep(Ls, *CORRIDOR, size=(320, 240))
    table = zorvanta.sweep(Ls, *CORRIDOR, size=(320, 240), pictures=False)
    assert table == zorvanta.Table.of(full) and len(table) == 5
    assert list(table.ends) == [r.end for r in full] == ["drew", "drew", "error_box", "drew", "error_box"]
    assert table.L_text == ["-20", "0", "x", "40", str(2**40)]
    assert np.array_equal(table.L, [-20, 0, np.nan, 40, np.nan], equal_nan=True)
    assert table.P.shape == table.X.shape == (5, 40) and list(table.numbers) == list(full[0].points["number"])
    assert np.isnan(table.P[2]).all() and not np.isnan(table.P[[0, 1, 3]]).any()
    for row, r in enumerate(full):
        for point in r.points:
            at = table.column(point["number"])
            assert (table.P[row, at], table.Q[row, at], table.X[row, at], table.Y[row, at]) == \
                   (point["P"], point["Q"], point["X"], point["Y"])
    far = table.point(full[0].points["number"][-1])
    assert np.array_equal(far["X"], table.X[:, -1], equal_nan=True)
    assert table.boxes[2] == full[2].boxes
    # No result of the table's runs keeps a picture.
    assert zorvanta.run(*CORRIDOR, pictures=False).picture is None
    with pytest.raises(ValueError, match="keeps no picture"):
        zorvanta.run(*CORRIDOR, pictures=False).save("p.png")


def test_map_runs_any_constructions():
    runs = [(HOUSE[0], HOUSE[1], 3), {"points": CORRIDOR[0], "commands": CORRIDOR[1], "L": "40", "nomera": True},
            (*HOUSE, "x", (100, 80))]
    many = zorvanta.map(runs, workers=2)
    assert many == [zorvanta.run(*HOUSE, L=3), zorvanta.run(*CORRIDOR, L="40", nomera=True),
                    zorvanta.run(*HOUSE, L="x", size=(100, 80))]
    with ThreadPoolExecutor(2) as pool:
        assert zorvanta.map(runs, executor=pool) == many


def test_sweep_on_processes_equals_the_runs_in_process():
    Ls = list(range(-40, 60, 7)) + ["x"]
    here = zorvanta.sweep(Ls, *CORRIDOR, nomera=True)
    with ProcessPoolExecutor(2, mp_context=multiprocessing.get_context("spawn")) as pool:
        there = zorvanta.sweep(Ls, *CORRIDOR, nomera=True, executor=pool)
        table = zorvanta.sweep(Ls, *CORRIDOR, nomera=True, executor=pool, pictures=False)
        mapped = zorvanta.map([(*HOUSE, 5), (*CORRIDOR, 5)], executor=pool)
    assert [r.report for r in there] == [r.report for r in here] and there == here
    assert table == zorvanta.Table.of(here)
    assert mapped == [zorvanta.run(*HOUSE, L=5), zorvanta.run(*CORRIDOR, L=5)]


@pytest.mark.filterwarnings("ignore::DeprecationWarning")  # tornado's, under dask
def test_sweep_on_a_dask_cluster_equals_the_runs_in_process(monkeypatch):
    distributed = pytest.importorskip("distributed")
    # The workers are new processes: they find the module where this one does.
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(p for p in sys.path if p))
    Ls = list(range(-30, 90, 9))
    here = zorvanta.sweep(Ls, *CORRIDOR)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as \
            cluster, distributed.Client(cluster) as client:
        there = zorvanta.sweep(Ls, *CORRIDOR, executor=client)
        table = zorvanta.sweep(Ls, *CORRIDOR, executor=client, pictures=False)
        assert len(client.nthreads()) == 2
    assert [r.report for r in there] == [r.report for r in here] and there == here
    assert table == zorvanta.Table.of(here)


def test_ctrl_c_stops_a_sweep_on_threads():
    import _thread
    import signal
    # Ctrl-C as an interactive interpreter has it, also where the test's parent ignores it.
    before = signal.signal(signal.SIGINT, signal.default_int_handler)
    timer = threading.Timer(0.5, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            # Far longer than the half second before the interrupt (5,000 runs without pictures take a quarter).
            zorvanta.sweep(range(100000), *CORRIDOR, size=(1920, 1080), pictures=False, workers=2)
    finally:
        timer.cancel()
        signal.signal(signal.SIGINT, before)
    # The module goes on as before.
    assert zorvanta.sweep([1, 2], *CORRIDOR, workers=2) == [zorvanta.run(*CORRIDOR, L=1), zorvanta.run(*CORRIDOR, L=2)]


@pytest.mark.parametrize("points,commands,L", [
    (*HOUSE, "0"),
    (*HOUSE, "x"),
    (b"T\n1 0 10 0 a\n2 5 10 0 b\n3 0 20 0 c\n4 5 20 0 d\n5 1 1 1 e\n0\n", b"C\n1 1\n1 2 1\n1 3 1\n1 4 3\n2 5 1 3\n0\n",
     "0"),
    (b"T\n1 0 10 0 a\n", b"C\n1 1\n0\n", "0"),
], ids=["drew", "error_box", "parallel", "fatal"])
def test_ends_and_their_exit_statuses_from_the_programs_table(points, commands, L, batch):
    r = zorvanta.run(points, commands, L=L)
    status, _, _ = batch(points, commands, "-L", L)
    assert zorvanta.ENDS[r.end].exit_status == status and zorvanta.ENDS[r.end].name == r.end
    assert list(zorvanta.ENDS) == ["drew", "error_box", "parallel", "fatal"]


def test_labels_come_with_the_built_points():
    # Each label in its own encoding, as the report's lines are read: Windows-1251, or UTF-8 where it is that.
    points = "T\n1 0 10 0 левый\n2 5 10 0\n".encode("cp1251") + "3 0 20 5 дальний\n0\n".encode("utf-8")
    r = zorvanta.run(points, b"C\n1 1\n1 2 1\n1 3 1\n0\n")
    assert r.end == "drew" and r.labels == ["левый", "", "дальний"]
    assert pickle.loads(pickle.dumps(r)).labels == r.labels
