"""Signed glider flight logs: verify IGC files as logverif does, convert DSF containers as
logtrans does, from Python.

    import logtools

    keys = logtools.TrustedKeys.from_file("trusted-keys.txt")
    verdict = logtools.verify(open("91JD0011.igc", "rb").read(), "91JD0011.igc", keys)
    verdict.passed, verdict.result, verdict.message_en, verdict.signed["pilot"]

Each call runs the library the programs are built on, on the bytes given: the exit code,
both console streams and the verdict are the program's own. The calls release the
interpreter's lock while they run, so threads (concurrent.futures.ThreadPoolExecutor) check
files side by side.
"""

from __future__ import annotations

import json
import math
import os
import struct
from functools import cached_property
from typing import Any, Literal, NamedTuple, Optional, Union, overload

from . import _native

__all__ = ["Conversion", "Fix", "TrustedKeys", "Verdict", "convert", "verify"]

KEY_FILE_NAME = "trusted-keys.txt"


class TrustedKeys:
    """The keys whose signatures count, read as the programs read their trusted-keys.txt.

    `TrustedKeys(text)` takes the file's text (str or bytes); `name` is what the warnings
    about its lines call it. The warnings (code page 437 bytes, as the programs print them on
    standard error) begin the standard error of every run with these keys that gets past
    the name check, as they do in the programs' runs.
    """

    __slots__ = ("_set",)

    def __init__(self, text: Union[str, bytes, bytearray, memoryview], name: str = KEY_FILE_NAME) -> None:
        self._set = _native.KeySet(text, name)

    @classmethod
    def from_file(cls, path: Union[str, os.PathLike[str]]) -> TrustedKeys:
        """The keys of a key file; OSError when it cannot be read."""
        with open(path, "rb") as file:
            return cls(file.read(), os.fspath(path))

    @classmethod
    def from_key_places(cls) -> TrustedKeys:
        """The keys of the first of the programs' key places whose file is there (key_places())."""
        keys = cls.__new__(cls)
        keys._set = _native.KeySet.of_key_places()
        return keys

    @staticmethod
    def key_places() -> list[str]:
        """Where keys=None looks, in order: trusted-keys.txt in the folder of the running
        interpreter, then the system-wide file the package was built with."""
        return _native.KeySet.key_places()

    def __len__(self) -> int:
        return len(self._set)

    @property
    def labels(self) -> list[str]:
        """The labels of the keys, in the file's order."""
        return self._set.labels

    @property
    def warnings(self) -> bytes:
        return self._set.warnings

    def __repr__(self) -> str:
        return f"TrustedKeys({self.labels!r})"


KeysArgument = Union[TrustedKeys, bytes, str, None]


def _key_set(keys: KeysArgument) -> Optional[_native.KeySet]:
    if keys is None:
        return None
    if isinstance(keys, TrustedKeys):
        return keys._set
    return TrustedKeys(keys)._set


class Fix(NamedTuple):
    """One fix as the flight carries it."""

    seconds: int  # of the day (UTC)
    latitude: float  # degrees, south negative
    longitude: float  # degrees, west negative
    pressure_altitude: int  # metres
    gps_altitude: Optional[int]  # metres; None in the older form, which carries none
    valid: bool  # a 3-D fix
    event_mark: bool  # a photo mark (pilot event) at this fix


# The rows of _native.VerifyRun.fix_rows(): latitude, longitude, GPS altitude (NaN where
# none is carried), seconds of the day, pressure altitude, valid, photo mark.
_FIX_ROW = struct.Struct("=dddIhBB")
assert _FIX_ROW.size == _native.FIX_ROW_BYTES
_FIX_FIELDS = {
    "seconds": ("u4", 24),
    "latitude": ("f8", 0),
    "longitude": ("f8", 8),
    "pressure_altitude": ("i2", 28),
    "gps_altitude": ("f8", 16),
    "valid": ("?", 30),
    "event_mark": ("?", 31),
}


def _fix_dtype(numpy: Any) -> Any:
    return numpy.dtype(
        {
            "names": list(_FIX_FIELDS),
            "formats": ["=" + kind for kind, _ in _FIX_FIELDS.values()],
            "offsets": [offset for _, offset in _FIX_FIELDS.values()],
            "itemsize": _FIX_ROW.size,
        }
    )


def _fix_of(row: tuple[Any, ...]) -> Fix:
    latitude, longitude, gps_altitude, seconds, pressure_altitude, valid, event_mark = row
    return Fix(
        seconds,
        latitude,
        longitude,
        pressure_altitude,
        None if math.isnan(gps_altitude) else int(gps_altitude),
        bool(valid),
        bool(event_mark),
    )


class _ProgramRun:
    """The exit code and the console text of a run of one of the programs."""

    __slots__ = ("_run",)

    def __init__(self, run: _native.ProgramRun) -> None:
        self._run = run

    @property
    def exit_code(self) -> int:
        return self._run.exit_code

    @property
    def stdout(self) -> bytes:
        """Standard output byte for byte (code page 437)."""
        return self._run.stdout

    @property
    def stderr(self) -> bytes:
        """Standard error byte for byte (code page 437)."""
        return self._run.stderr


class Verdict(_ProgramRun):
    """What logverif says of one IGC file.

    exit_code, stdout and stderr are the program's; result, message, message_en, line,
    warnings and signed are the fields of its verdict as JSON (the form `json` holds).
    """

    __slots__ = ("__dict__",)
    _run: _native.VerifyRun

    @property
    def passed(self) -> bool:
        """True when the flight data (and the task) are unchanged (exit code 0)."""
        return self._run.exit_code == 0

    # The JSON form is made at the first look at it: a caller that wants only the exit code
    # does not pay for it.
    @cached_property
    def json(self) -> str:
        """The verdict as one JSON object (UTF-8 text, one line)."""
        return self._run.verdict_json()

    @cached_property
    def _fields(self) -> dict[str, Any]:
        fields: dict[str, Any] = json.loads(self.json)
        return fields

    @property
    def result(self) -> str:
        """"PASSED", "FAILED" (flight or task changed) or "ERROR" (the file could not be checked)."""
        result: str = self._fields["result"]
        return result

    @property
    def message(self) -> str:
        """The verdict in German, as logverif prints it."""
        message: str = self._fields["message"]
        return message

    @property
    def message_en(self) -> str:
        message: str = self._fields["message_en"]
        return message

    @property
    def line(self) -> Optional[tuple[int, str]]:
        """The line a changed file is told by: its number (from 1, over all lines) and the
        line expected there ("" for a line too many); None where no line is named."""
        line = self._fields["line"]
        return None if line is None else (line["number"], line["expected"])

    @property
    def warnings(self) -> list[tuple[str, str]]:
        """(code, text) of each warning beside the verdict, e.g. ("renamed_file", ...)."""
        return [(warning["code"], warning["text"]) for warning in self._fields["warnings"]]

    @property
    def signed(self) -> Optional[dict[str, Any]]:
        """What the signatures cover, for a file that passed (the JSON's "signed"); else None."""
        signed: Optional[dict[str, Any]] = self._fields["signed"]
        return signed

    @overload
    def fixes(self, as_numpy: Literal[False]) -> list[Fix]: ...

    @overload
    def fixes(self, as_numpy: Optional[Literal[True]] = None) -> Any: ...

    def fixes(self, as_numpy: Optional[bool] = None) -> Any:
        """The fixes of a file that passed, photo marks among them, in order (none otherwise).

        A numpy structured array (fields seconds, latitude, longitude, pressure_altitude,
        gps_altitude (NaN where none is carried), valid, event_mark) when numpy can be
        imported, else a list of Fix tuples; as_numpy=True or False chooses.
        """
        rows = self._run.fix_rows()
        numpy = _numpy() if as_numpy is not False else None
        if as_numpy and numpy is None:
            raise ImportError("numpy cannot be imported")
        if numpy is not None:
            return numpy.frombuffer(rows, dtype=_fix_dtype(numpy))
        return [_fix_of(row) for row in _FIX_ROW.iter_unpack(rows)]

    def __repr__(self) -> str:
        return f"<Verdict {self.result} exit_code={self.exit_code}: {self.message_en}>"


def _numpy() -> Any:
    try:
        import numpy
    except ImportError:
        return None
    return numpy


class Conversion(_ProgramRun):
    """What logtrans makes of one flight container (and its task container)."""

    __slots__ = ()
    _run: _native.ConvertRun

    @property
    def igc(self) -> Optional[bytes]:
        """The IGC file's bytes, when the conversion ended with exit code 0; else None."""
        return self._run.igc

    @property
    def warnings(self) -> list[tuple[str, str]]:
        """(code, text) of each warning, e.g. ("renamed_file", ...)."""
        return self._run.warnings

    def __repr__(self) -> str:
        return f"<Conversion exit_code={self.exit_code}>"


def verify(data: bytes, file_name: str, keys: KeysArgument = None) -> Verdict:
    """Checks an IGC file as `logverif FILE_NAME` checks it, `data` being the file's bytes.

    keys: a TrustedKeys, or the text of a trusted-keys.txt (str or bytes; its text, not
    its path: TrustedKeys.from_file reads a file); None reads the key file of the
    programs' key places (TrustedKeys.key_places()) at each call.
    """
    return Verdict(_native.verify(data, file_name, _key_set(keys)))


def convert(flight: bytes, task: Optional[bytes], file_name: str, keys: KeysArgument = None) -> Conversion:
    """Converts a flight container as `logtrans FILE_NAME` does, `flight` being its bytes
    and `task` those of the task container beside it (None: there is none). The IGC file
    is handed back (Conversion.igc), not written."""
    return Conversion(_native.convert(flight, task, file_name, _key_set(keys)))
