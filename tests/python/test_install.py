# pip install as Python users install things, from a fresh clone of this repository's last commit: a venv that sees
# the system's packages, `pip install --no-build-isolation .` with no package index, and the installed module runs
# the golden runs byte for byte and holds to its stubs.
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

from conftest import SOURCE, golden_cases


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    if not (SOURCE / ".git").exists() or shutil.which("git") is None:
        pytest.skip("not a git checkout: nothing to clone")
    work = tmp_path_factory.mktemp("install")
    clone, env_dir = work / "clone", work / "env"
    subprocess.run(["git", "clone", "--quiet", str(SOURCE), str(clone)], check=True, timeout=300)
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(env_dir)], check=True, timeout=300)
    # No index: everything the build needs is the system's (setuptools), and numpy is there already.
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PYTHON", "ZORVANTA_"))}
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1", CMAKE_BUILD_PARALLEL_LEVEL="8")
    done = subprocess.run([str(env_dir / "bin" / "pip"), "install", "--no-build-isolation", "."], cwd=clone,
                          capture_output=True, text=True, env=env, timeout=1800)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    return env_dir / "bin" / "python", env, work


def test_the_installed_module_runs_the_golden_runs(venv):
    python, env, work = venv
    name, points, commands, L, nomera, size = golden_cases()[0]
    golden = SOURCE / "tests" / "golden" / name
    (work / "a").write_bytes(points)
    (work / "c").write_bytes(commands)
    code = ("import pathlib, sys, zorvanta\n"
            "r = zorvanta.run(pathlib.Path('a').read_bytes(), pathlib.Path('c').read_bytes(), "
            f"L={L!r}, nomera={nomera!r}, size={size!r})\n"
            "r.save('p.bmp')\nsys.stdout.buffer.write(r.report)\nprint(zorvanta.__file__, file=sys.stderr)\n")
    done = subprocess.run([str(python), "-c", code], cwd=work, capture_output=True, env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout == (golden / "Otvet.txt").read_bytes()
    assert (work / "p.bmp").read_bytes() == (golden / "OtvetBMP.bmp").read_bytes()
    installed = pathlib.Path(done.stderr.decode().strip())
    assert installed.is_relative_to(python.parent.parent) and (installed.parent / "py.typed").exists()


def test_the_installed_module_holds_to_its_stubs(venv):
    python, env, work = venv
    pytest.importorskip("mypy")
    allowlist = pathlib.Path(__file__).with_name("stubtest_allowlist.txt")
    done = subprocess.run([str(python), "-m", "mypy.stubtest", "zorvanta", "--allowlist", str(allowlist)],
                          cwd=work, capture_output=True, text=True, env=dict(env, MYPY_CACHE_DIR=str(work / "mc")),
                          timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
