"""Builds logtools._native from the library's C++ sources in this repository.

The extension is compiled from the sources of the layers the library is made of (files,
console, crypto, igc, converter, verifier, core) and the key places of shell/key_file.cpp,
with the bundled nlohmann/json, so the package must be built from the repository checkout:

    /usr/bin/python3 -m venv --system-site-packages V
    V/bin/pip install --no-build-isolation ./python

pybind11 and setuptools come from Debian (python3-pybind11, python3-setuptools,
python3-wheel); nothing is fetched from a package index.

LOGTOOLS_SYSTEM_KEYS (at build time) names the system-wide key file that verify() and
convert() read with keys=None when no trusted-keys.txt is beside the interpreter; the
default is the Debian package's /etc/logtools/trusted-keys.txt. LOGTOOLS_BUILD_JOBS sets
how many sources compile at once (default: the processors).
"""

import os
import re
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
REPOSITORY = HERE.parent
LIBRARY_LAYERS = ["files", "console", "crypto", "igc", "converter", "verifier", "core"]
SHELL_SOURCES = ["shell/key_file.cpp"]
PROGRAM_MAINS = {"main.cpp"}
DEFAULT_SYSTEM_KEYS = "/etc/logtools/trusted-keys.txt"


def repository_version() -> str:
    cmake = REPOSITORY / "CMakeLists.txt"
    if not cmake.is_file():
        raise SystemExit(f"logtools: {cmake} is missing: build the package from the repository checkout")
    match = re.search(r"project\(logtools\s+VERSION\s+([0-9.]+)", cmake.read_text())
    if match is None:
        raise SystemExit(f"logtools: no project version in {cmake}")
    return match.group(1)


def library_sources() -> list[str]:
    # setuptools takes the sources relative to this folder.
    sources = []
    for layer in LIBRARY_LAYERS:
        sources += [f"../{layer}/{path.name}" for path in sorted((REPOSITORY / layer).glob("*.cpp"))
                    if path.name not in PROGRAM_MAINS]
    return sources + [f"../{source}" for source in SHELL_SOURCES]


class ParallelBuildExt(build_ext):
    """Compiles the sources of an extension side by side instead of one after another."""

    def build_extensions(self) -> None:
        compile_sources = self.compiler.compile
        jobs = int(os.environ.get("LOGTOOLS_BUILD_JOBS", "0")) or os.cpu_count() or 1

        def compile_side_by_side(sources, output_dir=None, *args, **kwargs):
            # The folders first: the compiler's own making of them is not safe across threads.
            for path in self.compiler.object_filenames(sources, output_dir=output_dir):
                os.makedirs(os.path.dirname(path), exist_ok=True)
            kwargs["output_dir"] = output_dir
            with ThreadPoolExecutor(max_workers=jobs) as pool:
                objects = pool.map(lambda source: compile_sources([source], *args, **kwargs), sources)
                return [path for group in objects for path in group]

        self.compiler.compile = compile_side_by_side
        super().build_extensions()


system_keys = os.environ.get("LOGTOOLS_SYSTEM_KEYS", DEFAULT_SYSTEM_KEYS)
native = Extension(
    "logtools._native",
    sources=["src/native.cpp"] + library_sources(),
    include_dirs=[str(REPOSITORY / folder) for folder in LIBRARY_LAYERS + ["shell"]]
    + [str(REPOSITORY / "third_party" / "nlohmann_json" / "include"), pybind11.get_include()],
    define_macros=[("LOGTOOLS_SYSTEM_KEYS", '"' + system_keys.replace("\\", "\\\\").replace('"', '\\"') + '"')],
    extra_compile_args=["-std=c++20", "-O2", "-fvisibility=hidden", "-Wall", "-Wextra", "-Wpedantic"],
    language="c++",
)

setup(
    version=repository_version(),
    packages=["logtools"],
    package_data={"logtools": ["py.typed", "*.pyi"]},
    ext_modules=[native],
    cmdclass={"build_ext": ParallelBuildExt},
)
