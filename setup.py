"""Builds the Python module `zorvanta` with the repository's CMake build, for pip (see pyproject.toml).

The compiled part is the CMake target _zorvanta, configured without the window, the tests and the benchmarks, for
the interpreter that runs pip; the package's Python files come from python/zorvanta/.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(Zorvanta VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    """Configures and builds the module's target in the build's temporary folder, and puts it into the package."""

    def build_extension(self, ext: Extension) -> None:
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     f"-DPython3_EXECUTABLE={sys.executable}", "-DZORVANTA_BUILD_APP=OFF",
                     "-DZORVANTA_BUILD_TESTS=OFF", "-DZORVANTA_BUILD_BENCH=OFF"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(8, os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "_zorvanta", "-j", jobs], check=True)
        built = next((build / "python" / "zorvanta").glob("_zorvanta*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)


setup(
    version=VERSION,
    packages=["zorvanta"],
    package_dir={"": "python"},
    package_data={"zorvanta": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("zorvanta._zorvanta", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
