# The study's notebook (docs/python-study.ipynb) run as a reader runs it, from docs/, by nbclient on an ipykernel:
# every cell runs, and each picture a cell shows is the very PNG file save() and the batch runner write.
import base64
import os
import subprocess
import sys

import numpy as np
import pytest

import zorvanta
from conftest import SOURCE, example

nbformat = pytest.importorskip("nbformat")
nbclient = pytest.importorskip("nbclient")
pytest.importorskip("ipykernel")

NOTEBOOK = SOURCE / "docs" / "python-study.ipynb"
FIGURES = SOURCE / "docs" / "figures"


@pytest.fixture(scope="module")
def cells():
    """The notebook's code cells after a run: each cell's outputs."""
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    # The kernel finds the module under test, as the reader's finds the one they built or installed.
    env = dict(os.environ, PYTHONPATH=os.environ.get("ZORVANTA_PYTHON_DIR", ""), PYDEVD_DISABLE_FILE_VALIDATION="1",
               MPLBACKEND="module://matplotlib_inline.backend_inline")
    old = dict(os.environ)
    os.environ.update(env)
    try:
        nbclient.NotebookClient(notebook, timeout=300, kernel_name="python3",
                                resources={"metadata": {"path": str(SOURCE / "docs")}}).execute()
    finally:
        os.environ.clear()
        os.environ.update(old)
    return [cell for cell in notebook.cells if cell.cell_type == "code"]


def shown(cell, mime):
    return [o["data"][mime] for o in cell.outputs if o.output_type in ("execute_result", "display_data")
            and mime in o["data"]]


def test_every_cell_runs_and_says_nothing_amiss(cells):
    for cell in cells:
        assert not [o for o in cell.outputs if o.output_type == "error"], cell.source
        assert not [o for o in cell.outputs if o.output_type == "stream" and o.name == "stderr"], cell.source


def test_the_result_shown_is_the_png_that_save_writes(cells, tmp_path):
    r = zorvanta.run(*example("corridor"), L=40, nomera=True, size=(320, 240))
    r.save(tmp_path / "r.png")
    [png] = shown(cells[0], "image/png")
    assert base64.b64decode(png) == (tmp_path / "r.png").read_bytes() == (FIGURES / "python-notebook-result.png") \
        .read_bytes()
    [page] = shown(cells[0], "text/html")
    assert page == r._repr_html_()
    assert cells[1].outputs[0].text == r.summary() + "\n"
    assert shown(cells[1], "text/plain") == ["((240, 320, 3), dtype('uint8'), %d)" % r.ink.sum()]


def test_the_table_and_the_dataframe_shown(cells):
    table = zorvanta.sweep(np.arange(-15, 61), *example("corridor"), pictures=False)
    assert shown(cells[2], "text/html") == [table._repr_html_()]
    [frame] = shown(cells[3], "text/html")
    assert frame.count("<tr>") == 2 + 5 and "drew" in frame


def test_the_plots_and_the_sheet_shown(cells):
    for at in (4, 6):
        [png] = shown(cells[at], "image/png")
        assert base64.b64decode(png).startswith(b"\x89PNG\r\n\x1a\n")
    # The sheet is the batch runner's of the same sweep (docs/figures.list makes the figure with it).
    [sheet] = shown(cells[5], "image/png")
    assert base64.b64decode(sheet) == (FIGURES / "python-notebook-sheet.png").read_bytes()


def test_the_notebooks_code_and_the_docs_script_pass_mypy_strict(tmp_path):
    pytest.importorskip("mypy")
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    code = "\n".join(cell.source for cell in notebook.cells if cell.cell_type == "code")
    (tmp_path / "study.py").write_text(code + "\n")
    # matplotlib and dask carry no types: only their own imports are let through.
    (tmp_path / "mypy.ini").write_text("[mypy]\n[mypy-matplotlib.*]\nignore_missing_imports = True\n"
                                       "[mypy-python_corridor]\nwarn_unused_ignores = False\n")
    # The notebook's own python_corridor.py beside it is read as source (MYPYPATH), the module as installed.
    env = dict(os.environ, PYTHONPATH=os.environ.get("ZORVANTA_PYTHON_DIR", ""), MYPYPATH=str(SOURCE / "docs"),
               MYPY_CACHE_DIR=str(tmp_path / "c"))
    for script, config in ((tmp_path / "study.py", ["--config-file", str(tmp_path / "mypy.ini")]),
                           (SOURCE / "docs" / "python_corridor.py", [])):
        done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", *config, str(script)],
                              capture_output=True, text=True, env=env, timeout=300, cwd=tmp_path)
        assert done.returncode == 0, done.stdout + done.stderr
