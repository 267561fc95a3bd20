#!/bin/sh
# The package as `pip install .` builds it from the project's pyproject.toml
# with Debian's python3, setuptools and pybind11, into a fresh venv that
# sees Debian's numpy: the module's tests run against the installed
# package, not the build tree's; its numbers are those of the CMake-built
# module, bit for bit; and `pip wheel` builds a wheel of the package's
# files from a source archive of the tree.
# Skipped (77) where venv, pip, setuptools or pybind11 for this python3 are
# missing.
# Usage: pip_install_test.sh PYTHON SOURCE_DIR WORK_DIR CMAKE_MODULE_DIR C_LIBRARY
set -eu
python=$1
source=$2
work=$3
cmake_module=$4
export VAPTAB_LIBRARY="$5"

for module in venv ensurepip setuptools pybind11 wheel; do
  "$python" -c "import $module" 2>/dev/null || {
    echo "SKIP: $python has no module $module (apt-get install python3-venv python3-setuptools python3-pybind11 python3-wheel)"
    exit 77
  }
done

rm -rf "$work"
mkdir -p "$work"
"$python" -m venv --system-site-packages "$work/venv"
venv_python=$work/venv/bin/python
# setuptools' objects in the test's folder, none in the source tree; no
# package index is asked: the build tools and numpy are Debian's.
export VAPTAB_PYTHON_BUILD_DIR="$work/setuptools"
export PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
unset PYTHONPATH
"$venv_python" -m pip install --quiet --no-index --no-build-isolation "$source"

# The installed package, from the venv's own site-packages.
site=$("$venv_python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
for file in __init__.py __init__.pyi py.typed; do
  cmp "$source/python/vaptab/$file" "$site/vaptab/$file"
done
(cd "$work" && "$venv_python" -c 'import vaptab, sys; print(vaptab.__file__, vaptab.__version__)') >"$work/imported"
read -r imported version <"$work/imported"
[ "$imported" = "$site/vaptab/__init__.py" ] || { echo "FAIL: vaptab imported from $imported, not $site"; exit 1; }
echo "installed vaptab $version at $site/vaptab"

# The module's own tests, against the installed package.
(cd "$source/tests/python" && "$venv_python" -m unittest test_vaptab)

# The same bits as the module that CMake built beside the library.
(cd "$work" && "$venv_python" "$source/tests/python/module_digest.py") >"$work/installed.digest"
(cd "$work" && PYTHONPATH="$cmake_module" "$python" "$source/tests/python/module_digest.py") >"$work/cmake.digest"
cmp "$work/installed.digest" "$work/cmake.digest" ||
  { echo "FAIL: the installed module's rows are not the CMake-built module's"; exit 1; }

# A source archive of the tree, and the wheel that pip builds from it
# alone: the package's files and the compiled module, nothing else.
(cd "$source" && "$venv_python" setup.py sdist -d "$work/sdist") >"$work/sdist.log" 2>&1 ||
  { cat "$work/sdist.log"; echo "FAIL: no source archive"; exit 1; }
set -- "$work"/sdist/vaptab-*.tar.gz
# Compiled anew, in a folder of its own, from the archive's sources alone.
VAPTAB_PYTHON_BUILD_DIR=$work/setuptools-sdist "$venv_python" -m pip wheel --quiet --no-index --no-build-isolation --no-deps -w "$work/wheel" "$1"
set -- "$work"/wheel/vaptab-*.whl
[ "$#" -eq 1 ] && [ -f "$1" ] || { echo "FAIL: not one wheel of vaptab in $work/wheel: $*"; exit 1; }
"$venv_python" - "$1" <<'PYTHON'
import re
import sys
import zipfile

names = sorted(name for name in zipfile.ZipFile(sys.argv[1]).namelist() if not name.startswith("vaptab-"))
package = [name for name in names if not re.fullmatch(r"vaptab/_vaptab\..*\.so", name)]
if package != ["vaptab/__init__.py", "vaptab/__init__.pyi", "vaptab/py.typed"] or len(names) != 4:
    sys.exit(f"FAIL: the wheel holds {names}")
PYTHON
echo "wheel $(basename "$1")"
