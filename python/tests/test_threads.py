"""Calls on several threads at once give what they give one after another."""

from __future__ import annotations

from concurrent.futures import ThreadPoolExecutor

import logtools


def outcome(run) -> tuple:
    keys = logtools.TrustedKeys(run.keys_text) if run.keys_text is not None else logtools.TrustedKeys(b"")
    verdict = logtools.verify(run.data, run.name, keys)
    return verdict.exit_code, verdict.stdout, verdict.stderr, verdict.json, verdict.fixes(as_numpy=False)


def test_threads_give_the_serial_results(recorded_runs, sample):
    runs = recorded_runs * 2
    serial = [outcome(run) for run in runs]
    with ThreadPoolExecutor(max_workers=8) as pool:
        parallel = list(pool.map(outcome, runs))
    assert [run.label for run, a, b in zip(runs, serial, parallel) if a != b] == []

    def conversion(_: int) -> tuple:
        done = logtools.convert(sample.flight, sample.task, "91JD0011.dsf", sample.keys)
        return done.exit_code, done.stdout, done.stderr, done.igc

    with ThreadPoolExecutor(max_workers=8) as pool:
        assert set(pool.map(conversion, range(64))) == {conversion(0)}
