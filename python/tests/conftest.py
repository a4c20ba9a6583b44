"""Fixtures of the package's tests: the bundled sample (examples/), the test keys
(tests/data/keys/) and the native programs of a build folder of the repository.

LOGTOOLS_BUILD names the build folder that holds bin/logtrans, bin/logverif,
bin/verifier_tests, bin/make-dsf and bin/make-largest; without it the repository's build/
is used, and the tests that compare with the programs are skipped when it has none of
them. A LOGTOOLS_BUILD without them is an error (CI sets it).
"""

from __future__ import annotations

import os
import shutil
import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

import pytest

import logtools

REPOSITORY = Path(__file__).resolve().parents[2]
EXAMPLES = REPOSITORY / "examples"
TEST_KEYS = REPOSITORY / "tests" / "data" / "keys"
NATIVE_PROGRAMS = ["logtrans", "logverif", "verifier_tests", "make-dsf", "make-largest"]


@dataclass(frozen=True)
class Sample:
    """The bundled sample: its containers, its key file and the IGC file made of them."""

    flight: bytes
    task: bytes
    keys: logtools.TrustedKeys
    keys_text: bytes
    igc: bytes


@pytest.fixture(scope="session")
def sample() -> Sample:
    keys_text = (EXAMPLES / "trusted-keys.txt").read_bytes()
    keys = logtools.TrustedKeys(keys_text)
    flight = (EXAMPLES / "91JD0011.dsf").read_bytes()
    task = (EXAMPLES / "91JD0011.dfo").read_bytes()
    conversion = logtools.convert(flight, task, "91JD0011.dsf", keys)
    assert conversion.exit_code == 0 and conversion.igc is not None, conversion.stderr
    return Sample(flight, task, keys, keys_text, conversion.igc)


@pytest.fixture(scope="session")
def other_key_line() -> str:
    """The trusted-keys.txt line of a test key that did not sign the sample."""
    fields = {}
    for line in (TEST_KEYS / "test512-e3.txt").read_text().splitlines():
        words = line.split()
        if len(words) == 2 and not line.startswith("#"):
            fields[words[0]] = words[1]
    return f"{fields['modulus']} {fields['publicExponent']} test512-e3\n"


@dataclass(frozen=True)
class ProgramRun:
    exit_code: int
    stdout: bytes
    stderr: bytes


class NativePrograms:
    """The programs of the build folder, each run as a user runs it: copied into a folder
    with the trusted-keys.txt beside it and the input files, named as given."""

    def __init__(self, bin_dir: Path) -> None:
        self.bin_dir = bin_dir

    def program(self, name: str) -> Path:
        return self.bin_dir / name

    def run_in(self, folder: Path, program: str, argument: str) -> ProgramRun:
        local = folder / program
        if not local.exists():
            shutil.copy2(self.program(program), local)
        done = subprocess.run([f"./{program}", argument], cwd=folder, capture_output=True, check=False)
        return ProgramRun(done.returncode, done.stdout, done.stderr)


@pytest.fixture(scope="session")
def native() -> NativePrograms:
    given: Optional[str] = os.environ.get("LOGTOOLS_BUILD")
    bin_dir = Path(given or REPOSITORY / "build") / "bin"
    missing = [name for name in NATIVE_PROGRAMS if not (bin_dir / name).is_file()]
    if missing and given:
        pytest.fail(f"LOGTOOLS_BUILD={given} lacks {', '.join(missing)}: build them first (README, section Python)")
    if missing:
        pytest.skip(f"no native programs to compare with in {bin_dir} (build the repository, or set LOGTOOLS_BUILD)")
    return NativePrograms(bin_dir)


@dataclass(frozen=True)
class RecordedRun:
    """The input of one of logverif's end-to-end runs in the verifier's tests."""

    label: str
    name: str
    data: bytes
    keys_text: Optional[bytes]


@pytest.fixture(scope="session")
def recorded_runs(native: NativePrograms, tmp_path_factory: pytest.TempPathFactory) -> list[RecordedRun]:
    """The files logverif checks in the verifier's tests (round trips, tamper tables,
    driver cases), recorded by verifier_tests with LOGVERIF_RECORD_DIR."""
    folder = tmp_path_factory.mktemp("recorded")
    environment = dict(os.environ, LOGVERIF_RECORD_DIR=str(folder))
    done = subprocess.run(
        [native.program("verifier_tests")], cwd=folder, env=environment, capture_output=True, check=False
    )
    assert done.returncode == 0, done.stdout.decode(errors="replace")
    runs = []
    for case in sorted(folder.iterdir()):
        keys = case / "trusted-keys.txt"
        runs.append(
            RecordedRun(
                case.name,
                (case / "name").read_text(),
                (case / "flight").read_bytes(),
                keys.read_bytes() if keys.exists() else None,
            )
        )
    assert len(runs) > 100, "verifier_tests recorded too few runs"
    return runs
