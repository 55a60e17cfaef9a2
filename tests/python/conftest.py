# The module under test is the one in the build tree (ZORVANTA_PYTHON_DIR), held to the batch runner of the same
# build (ZORVANTA_BATCH); both are set by ctest.
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

sys.path.insert(0, os.environ.get("ZORVANTA_PYTHON_DIR", ""))

SOURCE = pathlib.Path(os.environ.get("ZORVANTA_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
BATCH = os.environ.get("ZORVANTA_BATCH", "")


@pytest.fixture
def batch(tmp_path):
    """Runs zorvanta-batch in a copy of the given files; returns (exit status, stderr, folder)."""
    if not BATCH:
        pytest.skip("ZORVANTA_BATCH is not set")

    def call(points: bytes, commands: bytes, *args: str, name: str = "case"):
        folder = tmp_path / name
        folder.mkdir()
        (folder / "Axyz.txt").write_bytes(points)
        (folder / "Cmd.txt").write_bytes(commands)
        done = subprocess.run([BATCH, *args, str(folder)], capture_output=True, cwd=tmp_path, timeout=120)
        return done.returncode, done.stderr.decode("utf-8"), folder

    return call


def example(name: str):
    folder = SOURCE / "examples" / name
    return (folder / "Axyz.txt").read_bytes(), (folder / "Cmd.txt").read_bytes()


def golden_cases():
    """The golden runs: (name, points, commands, L, nomera, size) from tests/golden/*/case.txt."""
    cases = []
    for case in sorted((SOURCE / "tests" / "golden").glob("*/case.txt")):
        lines = case.read_text().split("\n")
        example_name, L, nomera, size = lines[0], lines[1], lines[2] == "1", lines[3]
        width, height = (int(v) for v in size.split("x"))
        cases.append((case.parent.name, *example(example_name), L, nomera, (width, height)))
    return cases
