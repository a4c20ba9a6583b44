"""logtools.convert on the bundled sample's containers."""

from __future__ import annotations

import pytest

import logtools

NAME = "91JD0011.dsf"


def flipped(data: bytes, offset: int) -> bytes:
    return data[:offset] + bytes([data[offset] ^ 0x01]) + data[offset + 1 :]


def test_flight_and_task_convert_into_a_file_that_verifies(sample):
    conversion = logtools.convert(sample.flight, sample.task, NAME, sample.keys)
    assert conversion.exit_code == 0 and conversion.warnings == [] and conversion.stderr == b""
    assert conversion.stdout.endswith(b"Konvertierung der Flugdaten: -\bOK\n")
    assert conversion.igc.startswith(b"ADRV00001Dravinko Variometer GmbH\r\n")
    verdict = logtools.verify(conversion.igc, "91JD0011.igc", sample.keys)
    assert verdict.passed and verdict.signed["task"] is not None


def test_flight_without_its_task_converts_without_task_records(sample):
    conversion = logtools.convert(sample.flight, None, NAME, sample.keys)
    assert conversion.exit_code == 0
    assert "Öffne Aufgabe 91JD0011.dfo: Failed".encode("cp437") in conversion.stdout
    assert b"\r\nC" not in conversion.igc
    verdict = logtools.verify(conversion.igc, "91JD0011.igc", sample.keys)
    assert verdict.passed and verdict.signed["task"] is None


@pytest.mark.parametrize(
    "flight_change, task_change, name, keys_text, exit_code",
    [
        (lambda flight: flipped(flight, len(flight) // 2), None, NAME, None, 9),
        (None, lambda task: flipped(task, len(task) // 2), NAME, None, 9),
        (None, None, NAME, "", 7),
        (None, None, "flight.dsf", None, 5),
        (None, None, "91JD0011.igc", None, 13),
        (lambda flight: flight[:10], None, NAME, None, 6),
    ],
    ids=["flight changed", "task changed", "no trusted key", "bad name", "igc name", "short container"],
)
def test_refused_conversion_hands_back_no_file(sample, flight_change, task_change, name, keys_text, exit_code):
    flight = flight_change(sample.flight) if flight_change else sample.flight
    task = task_change(sample.task) if task_change else sample.task
    keys = sample.keys if keys_text is None else keys_text
    conversion = logtools.convert(flight, task, name, keys)
    assert conversion.exit_code == exit_code
    assert conversion.igc is None
    assert conversion.stderr.count(b"\a") == 1
