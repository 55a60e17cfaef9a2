# The module where researchers work: results and tables that show themselves in a notebook, the sweep's sheet,
# executors that cancel and refuse cleanly, reproducible PDFs, and the caller's mistakes named by item and point.
import base64
import errno
import os
import signal
import subprocess
import sys
import threading
import warnings
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

import numpy as np
import pytest

import zorvanta
from conftest import BATCH, example

HOUSE = example("house")
CORRIDOR = example("corridor")
# A point in the plane of the eye: its run ends with the error box.
ERROR_BOX = (b"T\n1 0 10 0 a\n2 5 0 0 b\n0\n", b"C\n1 1\n1 2 1\n0\n")


def batch_in(folder, *args, name="."):
    """zorvanta-batch in `folder` (files named relative to it) on the folder `name`; its exit status and standard
    error."""
    if not BATCH:
        pytest.skip("ZORVANTA_BATCH is not set")
    done = subprocess.run([BATCH, *args, name], capture_output=True, cwd=folder, timeout=120)
    return done.returncode, done.stderr.decode("utf-8")


def folder_of(tmp_path, name, files):
    folder = tmp_path / name
    folder.mkdir()
    for file, data in zip(("Axyz.txt", "Cmd.txt"), files):
        (folder / file).write_bytes(data)
    return folder


# --- a result in a notebook ---

def test_a_result_shows_the_png_that_save_writes_and_a_line_of_what_it_did(tmp_path):
    r = zorvanta.run(*CORRIDOR, L=40, size=(300, 200), nomera=True)
    r.save(tmp_path / "p.png")
    assert r._repr_png_() == (tmp_path / "p.png").read_bytes()
    page = r._repr_html_()
    assert f"base64,{base64.b64encode(r._repr_png_()).decode()}" in page
    assert r.summary() == "drew at L = 40, 300x200: 40 of 40 points drawn; no box" and r.summary() in page
    again = zorvanta.run(*CORRIDOR, L=40, size=(300, 200), nomera=True, pictures=False)
    assert again._repr_png_() is None and "40 of 40 points drawn" in again._repr_html_()
    bad = zorvanta.run(*HOUSE, L="x")
    assert bad._repr_png_() is None and bad.rgb is None and bad.ink is None
    assert bad.summary() == f"{zorvanta.ENDS['error_box'].means} at L 'x' (not converted), 512x384: 0 of 0 points " \
                            "drawn; 1 box: ''x'' is not a valid integer value."
    assert bad._repr_html_() == '<div class="zorvanta-result"><p>' + bad.summary().replace("'", "&#x27;") + "</p></div>"


def test_the_picture_as_rgb_and_as_ink():
    r = zorvanta.run(*HOUSE, L=0, nomera=True, size=(160, 120))
    rgb, ink, pic = r.rgb, r.ink, r.picture
    assert rgb.shape == (120, 160, 3) and rgb.dtype == np.uint8 and ink.shape == (120, 160) and ink.dtype == bool
    assert np.array_equal(rgb[..., 0].astype(np.uint32) << 16 | rgb[..., 1].astype(np.uint32) << 8 | rgb[..., 2], pic)
    assert np.array_equal(ink, pic != 0xFFFFFF) and 0 < ink.sum() < ink.size
    pts = r.points
    assert ink[pts["Y"], pts["X"]].all()
    rgb[:] = 7  # a copy: the result's own pixels stay
    assert np.array_equal(r.picture, pic) and not (r.rgb == 7).all()


def test_a_table_as_html_and_as_a_dataframe():
    pd = pytest.importorskip("pandas")
    table = zorvanta.sweep(list(range(-20, 20)) + ["x"], *CORRIDOR, pictures=False)
    page = table._repr_html_()
    assert page.count("<tr>") == 1 + 10 + 1 + 10 and "<th>P 1</th>" in page and "41 runs, 40 points" in page
    assert "<td>x</td><td>error_box</td>" in page
    frame = table.to_pandas()
    assert isinstance(frame, pd.DataFrame) and len(frame) == 41
    assert list(frame["L_text"]) == table.L_text and list(frame["end"]) == list(table.ends)
    for n in (1, 20, 40):
        np.testing.assert_array_equal(frame["P"][n].to_numpy(), table.P[:, table.column(n)])
        np.testing.assert_array_equal(frame["Y"][n].to_numpy(), table.Y[:, table.column(n)])


def test_pandas_is_imported_only_when_asked():
    code = ("import sys, zorvanta\n"
            "t = zorvanta.sweep([0, 1], zorvanta.points_text([(1, 0, 10, 0)]), [(1, 1)], pictures=False)\n"
            "t._repr_html_()\nassert 'pandas' not in sys.modules, 'imported'\n")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=dict(os.environ, PYTHONPATH=os.environ.get("ZORVANTA_PYTHON_DIR", "")))
    assert done.returncode == 0, done.stderr


@pytest.mark.parametrize("construction,Ls,columns", [
    (CORRIDOR, [-15, 0, 40], None),
    (CORRIDOR, [-15, 0, 40, 60, 5], 2),
    (ERROR_BOX, [1, 2], None),
], ids=["three", "five-in-two-columns", "error-boxes"])
def test_the_sheet_is_the_batch_runners_byte_for_byte(construction, Ls, columns, tmp_path):
    results = zorvanta.sweep(Ls, *construction, size=(200, 150))
    folder = folder_of(tmp_path, "f", construction)
    args = ["--sweep", ",".join(map(str, Ls)), "--size", "200x150"] + (["--columns", str(columns)] if columns else [])
    for kind in ("svg", "png", "pdf"):
        args += ["--sheet", f"b.{kind}"]
    status, stderr = batch_in(folder, *args)
    assert status == 0, stderr
    made = zorvanta.sheet(results, tmp_path / "m.svg", columns=columns)
    for kind in ("png", "pdf"):
        made.save(tmp_path / f"m.{kind}")
    for kind in ("svg", "png", "pdf"):
        assert (tmp_path / f"m.{kind}").read_bytes() == (folder / f"b.{kind}").read_bytes(), kind
    assert b"/CreationDate" not in (tmp_path / "m.pdf").read_bytes()
    assert made._repr_png_() == (folder / "b.png").read_bytes()
    assert made.size == (int.from_bytes((folder / "b.png").read_bytes()[16:20], "big"),
                         int.from_bytes((folder / "b.png").read_bytes()[20:24], "big"))


@pytest.mark.parametrize("call,kind,words", [
    (lambda: zorvanta.sheet([]), ValueError, "at least one run"),
    (lambda: zorvanta.sheet([1]), TypeError, "item 0 must be a zorvanta result"),
    (lambda: zorvanta.sheet(zorvanta.sweep([1, "x"], *HOUSE)), ValueError, "item 1 has no L"),
    (lambda: zorvanta.sheet([zorvanta.run(*HOUSE), zorvanta.run(*HOUSE, size=(10, 10))]), ValueError, "one size"),
    (lambda: zorvanta.sheet([zorvanta.run(*HOUSE, pictures=False)]), ValueError, "keeps no picture"),
    (lambda: zorvanta.sheet([zorvanta.run(*HOUSE)], columns=2), ValueError, "columns must be from 1 to 1"),
    (lambda: zorvanta.sheet([zorvanta.run(*HOUSE)], "s.gif"), ValueError, r"\.svg, \.pdf or \.png"),
    (lambda: zorvanta.sheet([zorvanta.run(*HOUSE)], "/nonexistent/s.png"), FileNotFoundError, "Cannot create"),
])
def test_sheet_refuses_in_the_modules_words(call, kind, words):
    with pytest.raises(kind, match=words):
        call()


# --- the faults a tester met ---

class Recording:
    """An executor in front of a pool, saying it has 8 workers (16 chunks of a sweep), keeping every future, and
    calling `at_last` when the sweep hands over its last chunk."""

    def __init__(self, pool, at_last):
        self.pool, self._max_workers, self.futures, self.at_last = pool, 8, [], at_last

    def submit(self, *args):
        if len(self.futures) == 2 * self._max_workers - 1:
            self.at_last()
        self.futures.append(self.pool.submit(*args))
        return self.futures[-1]


def test_ctrl_c_while_the_results_are_awaited_cancels_what_the_executor_has_not_started():
    # The pool's one worker is held busy, so that every chunk waits; Ctrl-C (a real SIGINT to this thread) comes
    # once the sweep waits for its first chunk, and every chunk is cancelled: the pool's shutdown waits for none.
    held = threading.Event()
    before = signal.signal(signal.SIGINT, signal.default_int_handler)
    main = threading.main_thread().ident
    try:
        with ThreadPoolExecutor(1) as pool:
            busy = pool.submit(held.wait)
            recording = Recording(pool, lambda: threading.Timer(0.2, signal.pthread_kill, (main, signal.SIGINT)).start())
            with pytest.raises(KeyboardInterrupt):
                zorvanta.sweep(range(400), *CORRIDOR, pictures=False, executor=recording)
            held.set()
            assert busy.result() is True and len(recording.futures) == 16
            assert all(f.cancelled() for f in recording.futures)
    finally:
        held.set()
        signal.signal(signal.SIGINT, before)


def test_ctrl_c_while_the_chunks_are_handed_over_cancels_what_a_process_pool_has_not_started():
    def interrupted():
        raise KeyboardInterrupt

    with ProcessPoolExecutor(1) as pool:
        busy = pool.submit(sum, range(10**7))
        recording = Recording(pool, interrupted)
        with pytest.raises(KeyboardInterrupt):
            zorvanta.sweep(range(400), *CORRIDOR, pictures=False, executor=recording)
        assert len(recording.futures) == 15 and busy.result() == sum(range(10**7))
        # The pool has moved a chunk or two to its worker's queue already; the rest wait, and are cancelled.
        assert sum(f.cancelled() for f in recording.futures) >= 13


@pytest.mark.parametrize("make", [lambda: ThreadPoolExecutor(2), lambda: ProcessPoolExecutor(1)],
                         ids=["threads", "processes"])
def test_a_shut_down_executor_is_refused_in_the_modules_words(make):
    pool = make()
    pool.shutdown()
    with pytest.raises(ValueError, match="executor: it takes no more work .*shutdown.*; give one that is running"):
        zorvanta.sweep([1, 2], *HOUSE, executor=pool)
    with pytest.raises(ValueError, match="executor: it takes no more work"):
        zorvanta.map([HOUSE], executor=pool)


def test_runs_go_to_an_executor_in_chunks_in_order():
    class Counting(ThreadPoolExecutor):
        submitted = 0

        def submit(self, *args, **kwargs):
            self.submitted += 1
            return super().submit(*args, **kwargs)

    Ls = list(range(-30, 46))
    with Counting(3) as pool:
        table = zorvanta.sweep(Ls, *CORRIDOR, pictures=False, executor=pool)
        assert pool.submitted == 6
        runs = [(*CORRIDOR, L) for L in Ls] + [(*HOUSE, L) for L in Ls]
        mapped = zorvanta.map(runs, executor=pool)
        assert pool.submitted == 12
    assert table == zorvanta.sweep(Ls, *CORRIDOR, pictures=False)
    assert mapped == zorvanta.map(runs)


def test_sweeps_of_several_constructions_are_the_sweeps_of_each_handed_over_at_once():
    class Counting(ThreadPoolExecutor):
        submitted = 0

        def submit(self, *args, **kwargs):
            self.submitted += 1
            return super().submit(*args, **kwargs)

    Ls = [-15, 0, "x", 40]
    constructions = [CORRIDOR, HOUSE, ERROR_BOX]
    tables = zorvanta.sweeps(Ls, constructions, size=(200, 150), pictures=False)
    assert tables == [zorvanta.sweep(Ls, *c, size=(200, 150), pictures=False) for c in constructions]
    full = zorvanta.sweeps(Ls, constructions, size=(200, 150), nomera=True, workers=2)
    assert full == [zorvanta.sweep(Ls, *c, size=(200, 150), nomera=True) for c in constructions]
    with Counting(2) as pool:
        assert zorvanta.sweeps(Ls, constructions, size=(200, 150), pictures=False, executor=pool) == tables
        assert pool.submitted == 4  # 12 runs in two chunks a worker, not a round trip a construction
    with pytest.raises(TypeError, match=r"^constructions: item 1 must be a pair \(points, commands\)"):
        zorvanta.sweeps(Ls, [CORRIDOR, CORRIDOR[0]])
    with pytest.raises(TypeError, match=r"^constructions: item 0: points must be bytes"):
        zorvanta.sweeps(Ls, [(1, CORRIDOR[1])])


def test_workers_past_the_bitmap_budget_run_on_fewer_with_a_word(monkeypatch):
    monkeypatch.setattr(zorvanta, "BITMAP_BUDGET", 3 * 200 * 150 * 4)
    with pytest.warns(RuntimeWarning, match="workers=8: 8 bitmaps .* the runs go on 3 workers"):
        table = zorvanta.sweep(range(10), *CORRIDOR, size=(200, 150), workers=8, pictures=False)
    assert table == zorvanta.sweep(range(10), *CORRIDOR, size=(200, 150), workers=1, pictures=False)
    with pytest.warns(RuntimeWarning, match="go on 1 worker$"):
        zorvanta.map([(*CORRIDOR, 0, (400, 300))] * 2, workers=2)
    # The default workers too (four, on a machine of eight cores).
    monkeypatch.setattr(os, "cpu_count", lambda: 8)
    with pytest.warns(RuntimeWarning, match="workers=4: .* the runs go on 3 workers"):
        zorvanta.sweep(range(10), *CORRIDOR, size=(200, 150), pictures=False)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        zorvanta.sweep(range(10), *CORRIDOR, size=(200, 150), workers=3)  # within it: no word


def test_stubs_take_a_plain_bool_and_numpy_bool_for_pictures(tmp_path):
    pytest.importorskip("mypy")
    script = ("import numpy as np, zorvanta\n"
              "def study(keep: bool) -> None:\n"
              "    a = zorvanta.sweep(range(3), b'', b'', pictures=keep)\n"
              "    b = zorvanta.sweep(range(3), b'', b'', pictures=np.bool_(keep))\n"
              "    c = zorvanta.map([(b'', b'')], pictures=keep)\n"
              "    t = a if isinstance(a, zorvanta.Table) else zorvanta.Table.of(a)\n"
              "    s: zorvanta.Sheet = zorvanta.sheet(c, 's.svg', columns=1)\n"
              "    png: bytes | None = c[0]._repr_png_()\n"
              "    rgb = c[0].rgb\n"
              "    print(t.to_pandas(), b, s.size, png, rgb, zorvanta.BITMAP_BUDGET)\n")
    env = dict(os.environ, PYTHONPATH=os.environ.get("ZORVANTA_PYTHON_DIR", ""), MYPY_CACHE_DIR=str(tmp_path))
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "-c", script],
                          capture_output=True, text=True, env=env, timeout=300, cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


def test_a_dict_keyed_by_other_than_names_is_refused_in_the_modules_words():
    with pytest.raises(TypeError, match=r"^run 0: a dict of run's arguments is keyed by their names \(str\), not 1 "
                                        r"\(int\)$"):
        zorvanta.map([{"points": HOUSE[0], "commands": HOUSE[1], 1: 2}])


def test_a_run_that_draws_no_point_says_why_as_the_batch_runner_does(tmp_path):
    empty = tmp_path / "empty"
    empty.mkdir()
    status, stderr = batch_in(tmp_path, name=str(empty))
    assert status == 0
    note = stderr.strip().removeprefix("zorvanta-batch: note: ").split("; zorvanta-batch --check")[0]
    with pytest.warns(zorvanta.NothingDrawn) as told:
        r = zorvanta.run_folder(empty)
    assert r.end == "drew" and len(told) == 1
    assert str(told[0].message) == note + "; zorvanta.check explains the files line by line"
    # A str that was meant as a file's name.
    with pytest.warns(zorvanta.NothingDrawn, match=r"^the run drew no point \(.*\); points 'exmples/corridor/Axyz"
                                                   r"\.txt' and commands 'exmples/corridor/Cmd\.txt' are the files' "
                                                   r"text, not files' names"):
        zorvanta.run("exmples/corridor/Axyz.txt", "exmples/corridor/Cmd.txt")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        zorvanta.run(*CORRIDOR)  # a run that drew: no word


def test_save_onto_a_pipe_is_the_oserror_of_its_errno_naming_the_file_once(tmp_path):
    r = zorvanta.run(*HOUSE)
    os.mkfifo(tmp_path / "p.png")
    (tmp_path / "d.svg").mkdir()
    for name, kind, code in (("p.png", FileExistsError, errno.EEXIST), ("d.svg", IsADirectoryError, errno.EISDIR),
                             ("none/p.bmp", FileNotFoundError, errno.ENOENT)):
        with pytest.raises(kind) as raised:
            r.save(tmp_path / name)
        assert raised.value.errno == code and raised.value.filename == os.fspath(tmp_path / name)
        assert str(raised.value).count(name) == 1, str(raised.value)


def test_one_runs_pdf_is_the_same_file_from_the_module_and_the_batch_runner(tmp_path, monkeypatch):
    folder = folder_of(tmp_path, "f", CORRIDOR)
    r = zorvanta.run(*CORRIDOR, L=40)
    r.save(tmp_path / "m.pdf")
    status, stderr = batch_in(folder, "-L", "40", "--pdf", "b.pdf")
    assert status == 0, stderr
    made = (tmp_path / "m.pdf").read_bytes()
    assert made == (folder / "b.pdf").read_bytes() and b"/CreationDate" not in made
    # A PDF made under SOURCE_DATE_EPOCH says that date, in the module and the batch runner alike.
    monkeypatch.setenv("SOURCE_DATE_EPOCH", "1700000000")
    r.save(tmp_path / "d.pdf")
    status, stderr = batch_in(folder, "-L", "40", "--pdf", "d.pdf")
    dated = (tmp_path / "d.pdf").read_bytes()
    assert status == 0 and dated == (folder / "d.pdf").read_bytes() and b"/CreationDate (20231114221320Z)" in dated
    if subprocess.run(["which", "pdfinfo"], capture_output=True).returncode == 0:
        shown = subprocess.run(["pdfinfo", str(tmp_path / "d.pdf")], capture_output=True, text=True).stdout
        assert "Nov 14 22:13:20 2023" in shown and "Zorvanta" in shown


@pytest.mark.parametrize("call,kind,words", [
    (lambda: zorvanta.points_text(5), TypeError, r"^points must be a sequence, not int$"),
    (lambda: zorvanta.points_text(b"abc"), TypeError, r"^points must be a sequence, not bytes$"),
    (lambda: zorvanta.Table(5), TypeError, r"^L_texts must be a sequence, not int$"),
    (lambda: zorvanta.points_text([(1, 0, 10, 0), (2, 0, 10)]), TypeError, r"^point 2: expected \(number"),
    (lambda: zorvanta.points_text([(7, 0, "a", 0)]), TypeError, r"^point 7: y must be a number, not str$"),
    (lambda: zorvanta.points_text([(1.5, 0, 10, 0)]), TypeError, r"^record 1: number must be an integer"),
    (lambda: zorvanta.points_text([(1, 0, 10, 0), "abc"]), TypeError, r"^record 2: expected"),
    (lambda: zorvanta.commands_text([(1, 1), (1, "2", 1)]), TypeError, r"^command 2: field 2 must be an integer"),
    (lambda: zorvanta.sweep([1, 2, 1.5], *HOUSE), TypeError, r"^Ls: item 2: L must be an integer"),
    (lambda: zorvanta.sweep([1, "5\x00"], *HOUSE), ValueError, r"^Ls: item 1: L '5\\x00' holds a NUL"),
], ids=["int", "bytes", "table-int", "short-record", "y-str", "number-float", "str-record", "command-field",
        "L-float", "L-nul"])
def test_items_and_points_are_named_by_place_and_number(call, kind, words):
    with pytest.raises(kind, match=words):
        call()


def test_a_structured_array_with_float_numbers_is_taken_as_an_array_of_floats():
    records = [(1, -10, 20, -5), (2, 10, 20, -5), (3, -10, 60.25, -5)]
    commands = [(1, 1), (1, 2, 1), (1, 3, 1)]
    four = np.array(records, dtype=float)
    structured = np.array(records, dtype=[("number", "f8"), ("x", "f8"), ("y", "f8"), ("z", "f8")])
    assert zorvanta.points_text(structured) == zorvanta.points_text(four) == zorvanta.points_text(records)
    assert zorvanta.run(structured, commands, L=5) == zorvanta.run(four, commands, L=5)
    structured["number"][1] = 2.5
    four[1, 0] = 2.5
    for array in (structured, four):
        with pytest.raises(ValueError, match="whole numbers"):
            zorvanta.points_text(array)


def test_a_tables_arrays_are_read_only_as_a_results_are():
    import pickle
    table = zorvanta.sweep([0, 40, "x"], *CORRIDOR, pictures=False)
    full = zorvanta.Table.of(zorvanta.sweep([0, 40, "x"], *CORRIDOR))
    for t in (table, full, pickle.loads(pickle.dumps(table))):
        for name in ("L", "ends", "numbers", "P", "Q", "X", "Y"):
            with pytest.raises(ValueError, match="read-only"):
                getattr(t, name)[0] = 0


def test_the_star_import_leaves_the_builtin_map_alone():
    space: dict = {}
    exec("from zorvanta import *", space)
    assert "map" not in space and "sweep" in space and "sheet" in space
    assert set(zorvanta.__all__) <= set(dir(zorvanta)) and "map" not in zorvanta.__all__


def test_an_l_slider_shows_the_run_at_its_l(tmp_path):
    pytest.importorskip("ipywidgets")
    box = zorvanta.slider(*CORRIDOR, Ls=range(-15, 61, 5), size=(200, 150))
    control, picture, words = box.children
    assert (control.min, control.max, control.step, control.value) == (-15, 60, 5, -15)
    for L in (-15, 40, 0, 40):
        control.value = L
        r = zorvanta.run(*CORRIDOR, L=L, size=(200, 150))
        r.save(tmp_path / "p.png")
        assert picture.value == (tmp_path / "p.png").read_bytes() and words.value == r.summary()
    with pytest.raises(TypeError, match="Ls must be a non-empty range"):
        zorvanta.slider(*CORRIDOR, Ls=[1, 2])
