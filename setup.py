"""The compiled module vaptab._vaptab for `pip install .` (pyproject.toml).

Built as CMake builds python/: the library's objects (lib/ and props/, with
a failing math call thrown to the library's boundary) and the module's own
sources in one extension, every name hidden but the module's entry, and
-ffp-contract=off -fno-fast-math, so that every number is bit for bit the
program's and the CMake-built module's.
"""
import os
import re
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup

ROOT = Path(__file__).resolve().parent


def project_version():
    """The version of CMakeLists.txt's project(), the one the library's header must carry."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"^project\(vaptab\s+VERSION\s+([0-9.]+)", text, re.MULTILINE)
    if match is None:
        raise RuntimeError("CMakeLists.txt names no project(vaptab VERSION ...)")
    return match.group(1)


def sources(folder, names):
    return [f"{folder}/{name}.cc" for name in names]


LIBRARY_SOURCES = sources("lib", [
    "command_line_sequence", "points", "rows", "saturation_temperature", "status", "table", "table_alloc",
    "version"])
PROPS_SOURCES = sources("props", [
    "liquid_volume_radicand", "row_sequence", "saturation_pressure", "saturation_temperature",
    "saturation_line_inverse", "saturated_liquid_volume", "saturated_vapour_volume", "saturation_energies",
    "checked_math", "correctly_rounded_exp", "correctly_rounded_exp_quick_table", "correctly_rounded_log",
    "correctly_rounded_log_table", "wide_fixed", "wide_ln2"])
MODULE_SOURCES = sources("python", ["vaptab_module", "chunked_rows", "columns", "table_arguments"])

module = Pybind11Extension(
    "vaptab._vaptab",
    MODULE_SOURCES + LIBRARY_SOURCES + PROPS_SOURCES,
    include_dirs=["."],
    cxx_std=20,
    define_macros=[("VAPTAB_MATH_FAILURE_THROWS", None)],
    extra_compile_args=["-Wall", "-Wextra", "-ffp-contract=off", "-fno-fast-math", "-fno-gnu-unique",
                        "-fvisibility-inlines-hidden"],
    extra_link_args=["-Wl,-z,relro", "-Wl,-z,now", "-Wl,--as-needed"],
)

# setuptools' own build folder is build/ by default, which is the CMake
# tree of `make build`: its objects go to build-python/ instead, or where
# VAPTAB_PYTHON_BUILD_DIR says (the CTest test's own folder).
build_base = os.environ.get("VAPTAB_PYTHON_BUILD_DIR", "build-python")
os.makedirs(build_base, exist_ok=True)
setup(
    version=project_version(),
    packages=["vaptab"],
    package_dir={"": "python"},
    package_data={"vaptab": ["__init__.pyi", "py.typed"]},
    include_package_data=False,
    ext_modules=[module],
    options={"build": {"build_base": build_base}, "egg_info": {"egg_base": build_base}},
)
