"""The package prints, writes and ends as the native programs do: logverif on the inputs
the verifier's tests record, logtrans on the sample, its changed forms and the flights of
make-dsf and make-largest. Each program runs from a folder of its own with the key file
beside it; the package gets the same key file, read under the same path."""

from __future__ import annotations

import re
import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

import pytest
from conftest import EXAMPLES, TEST_KEYS, NativePrograms

import logtools


def places_text() -> bytes:
    return ", dann ".join(logtools.TrustedKeys.key_places()).encode()


def test_verify_prints_what_logverif_prints_on_the_recorded_inputs(native, recorded_runs, tmp_path):
    folder = tmp_path.resolve()
    keys_file = folder / "trusted-keys.txt"
    python_places_exist = any(Path(place).exists() for place in logtools.TrustedKeys.key_places())
    differing, compared = [], 0
    for run in recorded_runs:
        if run.keys_text is None and python_places_exist:
            continue  # keys=None would read a key file of this machine
        keys_file.unlink(missing_ok=True)
        if run.keys_text is not None:
            keys_file.write_bytes(run.keys_text)
        file = folder / run.name
        file.write_bytes(run.data)
        try:
            expected = native.run_in(folder, "logverif", run.name)
        finally:
            file.unlink()
        keys = logtools.TrustedKeys.from_file(keys_file) if run.keys_text is not None else None
        verdict = logtools.verify(run.data, run.name, keys)
        # Without a key file each names the places it looked in, which differ.
        expected_stderr = re.sub(rb"gesucht: .*?\) - ", b"gesucht: " + places_text() + b") - ", expected.stderr)
        if (verdict.exit_code, verdict.stdout, verdict.stderr) != (expected.exit_code, expected.stdout, expected_stderr):
            differing.append((run.label, expected.exit_code, verdict.exit_code))
        compared += 1
    assert differing == []
    assert compared > 100


@dataclass(frozen=True)
class ConversionInput:
    label: str
    name: str
    flight: bytes
    task: Optional[bytes]
    keys_text: bytes


def flipped(data: bytes, offset: int) -> bytes:
    return data[:offset] + bytes([data[offset] ^ 0x01]) + data[offset + 1 :]


def made_by_make_dsf(native: NativePrograms, folder: Path, key: str, version: int) -> tuple[bytes, bytes, bytes]:
    """The sample's flight and task signed with another test key, in the given form."""
    description = (EXAMPLES / "91JD0011.txt").read_text()
    description = re.sub(r"(?m)^key .*$", f"key {TEST_KEYS / key}.txt", description)
    description = re.sub(r"(?m)^version .*$", f"version {version}", description)
    (folder / "flight.txt").write_text(description)
    make_dsf = native.program("make-dsf")
    subprocess.run([make_dsf, folder / "flight.txt", folder / "91JD0011.dsf"], check=True, capture_output=True)
    line = subprocess.run(
        [make_dsf, "--trusted-line", TEST_KEYS / f"{key}.txt"], check=True, capture_output=True
    ).stdout
    return (folder / "91JD0011.dsf").read_bytes(), (folder / "91JD0011.dfo").read_bytes(), line


@pytest.fixture(scope="module")
def conversion_inputs(native, sample, other_key_line, tmp_path_factory) -> list[ConversionInput]:
    folder = tmp_path_factory.mktemp("inputs")
    subprocess.run([native.program("make-largest"), folder], check=True, capture_output=True)
    largest = ConversionInput(
        "largest",
        "91JDZZZ1.dsf",
        (folder / "91JDZZZ1.dsf").read_bytes(),
        (folder / "91JDZZZ1.dfo").read_bytes(),
        (folder / "trusted-keys.txt").read_bytes(),
    )
    wide = made_by_make_dsf(native, folder, "test1024-e65537", 257)
    older = made_by_make_dsf(native, folder, "test512-e3", 256)
    flight, task, keys = sample.flight, sample.task, sample.keys_text
    return [
        ConversionInput("sample", "91JD0011.dsf", flight, task, keys),
        ConversionInput("copy's name", "91JD0011 (1).dsf", flight, task, keys),
        ConversionInput("without task", "91JD0011.dsf", flight, None, keys),
        ConversionInput("flight changed", "91JD0011.dsf", flipped(flight, len(flight) // 2), task, keys),
        ConversionInput("task changed", "91JD0011.dsf", flight, flipped(task, len(task) // 2), keys),
        ConversionInput("cut flight", "91JD0011.dsf", flight[: len(flight) - 40], task, keys),
        ConversionInput("other key", "91JD0011.dsf", flight, task, other_key_line.encode()),
        ConversionInput("key file without key", "91JD0011.dsf", flight, task, b"# none\n"),
        ConversionInput("bad name", "flight.dsf", flight, task, keys),
        ConversionInput("IGC name", "91JD0011.igc", flight, task, keys),
        largest,
        ConversionInput("wide key", "91JD0011.dsf", *wide),
        ConversionInput("older form", "91JD0011.dsf", *older),
    ]


def test_convert_prints_and_writes_what_logtrans_does(native, conversion_inputs, tmp_path):
    differing = []
    for number, case in enumerate(conversion_inputs):
        folder = (tmp_path / str(number)).resolve()
        folder.mkdir()
        stem = case.name.rsplit(".", 1)[0]
        if not case.name.endswith(".igc"):
            (folder / case.name).write_bytes(case.flight)
            if case.task is not None:
                (folder / f"{stem}.dfo").write_bytes(case.task)
        (folder / "trusted-keys.txt").write_bytes(case.keys_text)
        expected = native.run_in(folder, "logtrans", case.name)
        written = folder / f"{stem}.igc"
        expected_igc = written.read_bytes() if written.exists() and not case.name.endswith(".igc") else None

        keys = logtools.TrustedKeys.from_file(folder / "trusted-keys.txt")
        conversion = logtools.convert(case.flight, case.task, case.name, keys)
        got = (conversion.exit_code, conversion.stdout, conversion.stderr, conversion.igc)
        if got != (expected.exit_code, expected.stdout, expected.stderr, expected_igc):
            differing.append((case.label, expected.exit_code, conversion.exit_code))
    assert differing == []


def test_wide_key_and_older_form_as_the_library_tells_them(conversion_inputs):
    cases = {case.label: case for case in conversion_inputs}
    wide = cases["wide key"]
    conversion = logtools.convert(wide.flight, wide.task, wide.name, wide.keys_text)
    # Written, but logverif cannot check it: the G records carry the key's first 512 bits.
    assert conversion.exit_code == 18 and conversion.igc is not None
    assert "1024 Bit" in conversion.stderr.decode("cp437")

    # Without its task: logverif holds an older-form file with a task as a changed task.
    older = cases["older form"]
    conversion = logtools.convert(older.flight, None, older.name, older.keys_text)
    verdict = logtools.verify(conversion.igc, "91JD0011.igc", older.keys_text)
    assert verdict.passed and verdict.signed["date"] is None
    fixes = verdict.fixes(as_numpy=False)
    assert fixes and all(fix.gps_altitude is None for fix in fixes)
