"""Builds the compiled part of the Python module with the project's CMake
build, so that pip installs it without a CMake-aware build backend.

POLYCOVER_BUILD_DIR names a build directory to configure and build in (and to
reuse when it is already built); by default a fresh one under setuptools'
build_temp. The extension is built for the interpreter that runs pip.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = pathlib.Path(os.environ.get("POLYCOVER_BUILD_DIR") or pathlib.Path(self.build_temp) / "cmake")
        build_dir = build_dir.resolve()
        # A build directory already configured keeps its settings, its
        # interpreter included: the copy below fails if that is another one.
        if not (build_dir / "CMakeCache.txt").exists():
            configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release"]
            configure += ["-DPOLYCOVER_PYTHON=ON", "-DBUILD_TESTING=OFF", "-DPOLYCOVER_BENCHMARKS=OFF"]
            configure += [f"-DPython_EXECUTABLE={sys.executable}"]
            if shutil.which("ninja"):
                configure += ["-G", "Ninja"]
            subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(4, os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "polycover_python", "-j", jobs], check=True)
        suffix = sysconfig.get_config_var("EXT_SUFFIX")
        built = build_dir / "python" / "polycover" / f"_native{suffix}"
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        if not built.exists():
            sys.exit(f"setup.py: {build_dir} built no {built.name}; is it configured for another Python?")
        shutil.copyfile(built, target)


setup(ext_modules=[CMakeExtension("polycover._native")], cmdclass={"build_ext": CMakeBuild})
