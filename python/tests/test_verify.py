"""logtools.verify on the bundled sample: genuine, changed, renamed, with other keys."""

from __future__ import annotations

import json
import math

import pytest

import logtools

OK_FLIGHT = "OK! Die Flugdaten wurden nicht geändert!"
OK_TASK = "OK! Die Flugaufgabe wurde nicht geändert!"
NAME = "91JD0011.igc"


def lines_of(igc: bytes) -> list[bytes]:
    return igc.split(b"\r\n")


def with_line(igc: bytes, number: int, line: bytes) -> bytes:
    lines = lines_of(igc)
    lines[number - 1] = line
    return b"\r\n".join(lines)


def number_of_line(igc: bytes, start: bytes, occurrence: int = 0) -> int:
    numbers = [n for n, line in enumerate(lines_of(igc), 1) if line.startswith(start)]
    return numbers[occurrence]


def fix_lines(igc: bytes) -> list[tuple[bytes, bool]]:
    """The B lines of fixes and photo marks (with True for a photo mark): a B line after
    a switch event's E line is that event's position, not a fix."""
    fixes, after = [], b""
    for line in lines_of(igc):
        if line.startswith(b"B") and not (after.startswith(b"E") and after[7:10] != b"PEV"):
            fixes.append((line, after[7:10] == b"PEV"))
        after = line
    return fixes


def b_line_of(fix: logtools.Fix) -> bytes:
    def angle(value: float, degree_digits: int, positive: str, negative: str) -> str:
        thousandths = round(abs(value) * 60000)
        return f"{thousandths // 60000:0{degree_digits}d}{thousandths % 60000:05d}{negative if value < 0 else positive}"

    time = f"{fix.seconds // 3600:02d}{fix.seconds // 60 % 60:02d}{fix.seconds % 60:02d}"
    position = angle(fix.latitude, 2, "N", "S") + angle(fix.longitude, 3, "E", "W")
    altitudes = f"{fix.pressure_altitude:05d}{fix.gps_altitude:05d}"
    return f"B{time}{position}{'A' if fix.valid else 'V'}{altitudes}".encode()


def test_genuine_file_passes_with_its_signed_facts_and_fixes(sample):
    verdict = logtools.verify(sample.igc, NAME, sample.keys)
    assert (verdict.exit_code, verdict.passed, verdict.result) == (0, True, "PASSED")
    assert verdict.message == f"{OK_FLIGHT} {OK_TASK}"
    assert verdict.message_en == "OK! The flight data have not been changed! OK! The task has not been changed!"
    assert verdict.line is None and verdict.warnings == []
    assert verdict.stderr == b""
    assert verdict.stdout.startswith(b"*" * 79 + b"\n* LOGVERIF v")
    assert verdict.stdout.endswith(OK_TASK.encode("cp437") + b"\n\n")
    assert verdict.signed == json.loads(verdict.json)["signed"]
    signed = verdict.signed
    assert (signed["date"], signed["serial"], signed["pilot"], signed["records"]) == (
        "1999-01-19",
        1,
        "Erika Mustermann",
        39,
    )
    assert [point["role"] for point in signed["task"]["points"]] == ["takeoff", "start"] + ["turnpoint"] * 2 + [
        "finish"
    ]

    fixes = verdict.fixes(as_numpy=False)
    assert [(b_line_of(fix), fix.event_mark) for fix in fixes] == [
        (line[:35], photo) for line, photo in fix_lines(sample.igc)
    ]
    assert sum(fix.event_mark for fix in fixes) == 2


def test_fixes_as_numpy_are_the_tuples(sample):
    numpy = pytest.importorskip("numpy")
    verdict = logtools.verify(sample.igc, NAME, sample.keys)
    array = verdict.fixes()
    assert isinstance(array, numpy.ndarray)
    as_rows = [
        logtools.Fix(
            int(row["seconds"]),
            float(row["latitude"]),
            float(row["longitude"]),
            int(row["pressure_altitude"]),
            None if math.isnan(row["gps_altitude"]) else int(row["gps_altitude"]),
            bool(row["valid"]),
            bool(row["event_mark"]),
        )
        for row in array
    ]
    assert as_rows == verdict.fixes(as_numpy=False)


def test_fixes_without_numpy_are_the_tuples(sample, monkeypatch):
    verdict = logtools.verify(sample.igc, NAME, sample.keys)
    monkeypatch.setattr(logtools, "_numpy", lambda: None)
    assert verdict.fixes() == verdict.fixes(as_numpy=False)
    with pytest.raises(ImportError):
        verdict.fixes(as_numpy=True)


def changed_fix_digit(igc: bytes) -> bytes:
    number = number_of_line(igc, b"B", 5)
    line = lines_of(igc)[number - 1]
    digit = line[13:14]
    return with_line(igc, number, line[:13] + (b"1" if digit != b"1" else b"2") + line[14:])


@pytest.mark.parametrize(
    "change, exit_code, message, line",
    [
        # a signed digit: the signature no longer matches, so no line can be named
        (changed_fix_digit, 9, "ACHTUNG! Die Flugdaten wurden geändert!", None),
        # an unsigned line that logtrans writes otherwise: the line is named
        (
            lambda igc: with_line(igc, 11, b"HFDTM100GPSDATUM: WGS-72"),
            9,
            "ACHTUNG! Die Flugdaten wurden geändert! Zeile 11 weicht ab, erwartet: HFDTM100GPSDATUM: WGS-84",
            (11, "HFDTM100GPSDATUM: WGS-84"),
        ),
        (
            lambda igc: with_line(igc, 3, b"HFPLTPILOT:Max Mustermann"),
            10,
            "ACHTUNG! Die Flugaufgabe wurde geändert!",
            None,
        ),
    ],
    ids=["fix digit", "datum line", "pilot"],
)
def test_changed_file_fails_and_names_the_line_where_it_can(sample, change, exit_code, message, line):
    verdict = logtools.verify(change(sample.igc), NAME, sample.keys)
    assert (verdict.exit_code, verdict.passed, verdict.result) == (exit_code, False, "FAILED")
    assert verdict.message == message
    assert verdict.line == line
    assert verdict.signed is None and verdict.fixes(as_numpy=False) == []
    headline, _, described = message.partition(" Zeile")
    detail = f"Zeile{described}\n" if described else ""
    assert verdict.stderr == f"\a\n{headline}\n{detail}".encode("cp437")


def test_renamed_file_passes_with_a_warning(sample):
    verdict = logtools.verify(sample.igc, "91JD0021.igc", sample.keys)
    assert verdict.passed
    [(code, text)] = verdict.warnings
    assert code == "renamed_file"
    assert text.startswith("Warnung: Der Dateiname 91JD0021.igc passt nicht zu den signierten Daten")
    assert verdict.stderr == text.encode("cp437") + b"\n"


def test_keys_not_trusted_are_an_error(sample, other_key_line):
    for keys in [other_key_line, other_key_line.encode(), logtools.TrustedKeys(other_key_line)]:
        verdict = logtools.verify(sample.igc, NAME, keys)
        assert (verdict.exit_code, verdict.result) == (7, "ERROR")
        assert verdict.message_en == "Error! The signature cannot be decrypted."
        assert verdict.stderr == "\aFehler! Entschlüsselung der Signatur nicht möglich.\n".encode("cp437")
        assert verdict.signed is None


def test_key_file_warnings_start_standard_error_after_the_name_check(sample):
    keys = logtools.TrustedKeys(b"# no key here\nnot a key\n", "keys/trusted-keys.txt")
    assert len(keys) == 0
    assert keys.warnings == (
        "Warnung: keys/trusted-keys.txt, Zeile 2: Modulus ist keine Hexadezimalzahl - die Zeile wird ignoriert.\n"
        "Warnung: keys/trusted-keys.txt enthält keinen gültigen Schlüssel - kein Schlüssel gilt als "
        "vertrauenswürdig.\n"
    ).encode("cp437")
    verdict = logtools.verify(sample.igc, NAME, keys)
    assert verdict.exit_code == 7 and verdict.stderr.startswith(keys.warnings)
    # A name that is not a flight's ends the run before the keys are read.
    refused = logtools.verify(sample.igc, "flight.igc", keys)
    assert refused.exit_code == 5
    assert refused.stderr == (
        "\aFehler! Ungültiger Dateiname flight.igc.\n"
        "Erwartet: kurz wie 91JD0011.igc oder lang wie 2019-01-19-DRV-00001-01.igc.\n"
    ).encode("cp437")
    assert refused.message_en == "Error! Invalid file name flight.igc."


def test_keys_none_reads_the_key_places_at_each_call(sample):
    searched = logtools.TrustedKeys.from_key_places()
    verdict = logtools.verify(sample.igc, NAME)
    assert verdict.stderr.startswith(searched.warnings)
    assert verdict.exit_code == logtools.verify(sample.igc, NAME, searched).exit_code
    assert all(place.endswith("trusted-keys.txt") for place in logtools.TrustedKeys.key_places())


def test_key_file_read_from_a_path(sample, tmp_path):
    path = tmp_path / "trusted-keys.txt"
    path.write_bytes(b"\xef\xbb\xbf" + sample.keys_text.replace(b"\n", b"\r\n"))
    keys = logtools.TrustedKeys.from_file(path)
    assert keys.labels == ["test512-e65537"] and keys.warnings == b""
    assert logtools.verify(sample.igc, NAME, keys).passed
    with pytest.raises(FileNotFoundError):
        logtools.TrustedKeys.from_file(tmp_path / "missing.txt")


@pytest.mark.parametrize(
    "data, name, error",
    [("text, not bytes", NAME, TypeError), (b"A", "91JD0011.igc\0.txt", ValueError)],
    ids=["str data", "zero byte in name"],
)
def test_arguments_a_program_cannot_get_are_refused(data, name, error):
    with pytest.raises(error):
        logtools.verify(data, name, None)
