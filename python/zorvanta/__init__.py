"""Zorvanta for research scripts: runs, pictures and sweeps of L as Python objects and numpy arrays.

A run here is the very run of the program and of ``zorvanta-batch``: the same readers, commands, fit, drawing and
report, byte for byte. The input is the two files' bytes (``Axyz.txt`` and ``Cmd.txt``), given as bytes, as str,
or as data that this module writes in the file format the program reads::

    import zorvanta
    points = [(1, -10, 20, -5, "left"), (2, 10, 20, -5, "right"), (3, -10, 60, -5, "far")]
    commands = [(1, 1), (1, 2, 1), (1, 3, 1)]
    r = zorvanta.run(points, commands, L=40)
    r.end            # "drew"
    r.points["P"]    # the fitted P of every built point
    r.picture        # the bitmap as a (height, width) array
    r.save("corridor.png")

What the files hold never raises: a bad file ends the run the way the program ends it, and the result says how
(``end``, ``boxes``, ``findings``). A wrong call raises ``TypeError`` or ``ValueError``.
"""

from __future__ import annotations

import math
import os
import threading
from concurrent.futures import ThreadPoolExecutor
from typing import Any, Iterable, NamedTuple, Optional, Sequence, Tuple, Union

from . import _zorvanta as _core

__all__ = ["run", "run_folder", "sweep", "check", "Result", "Box", "Finding", "points_text", "commands_text",
           "DEFAULT_SIZE", "MAX_SIDE", "MAX_BITMAP_BYTES", "__version__"]

__version__: str = _core.__version__
#: The picture control's size when none is given, as the window is designed.
DEFAULT_SIZE: Tuple[int, int] = tuple(_core.DEFAULT_SIZE)  # type: ignore[assignment]
#: The largest side of a picture, and the largest bitmap in bytes (4 bytes a pixel).
MAX_SIDE: int = _core.MAX_SIDE
MAX_BITMAP_BYTES: int = _core.MAX_BITMAP_BYTES



class Box(NamedTuple):
    """A box the run showed: ``kind`` "message" or "error" (the error box that ended the run), its ``text`` as
    shown, and its English ``meaning`` ("" where the text is English already)."""
    kind: str
    text: str
    meaning: str


class Finding(NamedTuple):
    """One finding of the checker, as ``zorvanta-batch --check`` prints it: FILE:LINE:COLUMN: SEVERITY: TEXT
    (lines counted at each LF, columns in bytes; severity "error", "warning" or "note")."""
    file: str
    line: int
    column: int
    severity: str
    text: str


# The title lines written above data given as tuples; the program reads a title line and ignores it.
_POINTS_TITLE = "Axyz.txt"
_COMMANDS_TITLE = "Cmd.txt"
# Text given as str is encoded as the program's own files are: Windows-1251.
_ENCODING = "cp1251"


def _real(value: Any, what: str) -> str:
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError(f"{what} must be a number, not {type(value).__name__}")
    x = float(value)
    if not math.isfinite(x):
        raise ValueError(f"{what} is {x!r}: the file format has no words for infinity or not-a-number")
    # repr is the shortest text that reads back as the same double; the reader rounds correctly.
    return repr(x)


def _whole(value: Any, what: str) -> str:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    if not -2147483648 <= value <= 2147483647:
        raise ValueError(f"{what} = {value} does not fit in 32 bits")
    return str(value)


def _label(value: Any, what: str) -> bytes:
    if isinstance(value, str):
        data = value.encode(_ENCODING)
    elif isinstance(value, (bytes, bytearray)):
        data = bytes(value)
    else:
        raise TypeError(f"{what} must be str or bytes, not {type(value).__name__}")
    if b"\n" in data or b"\r" in data or b"\x1a" in data:
        raise ValueError(f"{what} {value!r} holds a line end or the end mark: a label is the rest of its line")
    return data


def points_text(points: Iterable[Sequence[Any]], title: str = _POINTS_TITLE) -> bytes:
    """``Axyz.txt`` for a sequence of ``(number, x, y, z)`` or ``(number, x, y, z, label)``: a title line, one
    record a line, the end record ``0``; LF line ends."""
    lines = [_label(title, "the title")]
    for i, record in enumerate(points):
        if isinstance(record, (str, bytes)) or not isinstance(record, Sequence) or len(record) not in (4, 5):
            raise TypeError(f"point {i}: expected (number, x, y, z[, label]), not {record!r}")
        fields = [_whole(record[0], f"point {i}: number").encode(),
                  *(_real(v, f"point {i}: {axis}").encode() for v, axis in zip(record[1:4], "xyz"))]
        if len(record) == 5 and record[4] not in ("", b""):
            fields.append(_label(record[4], f"point {i}: label"))
        lines.append(b" ".join(fields))
    lines.append(b"0")
    return b"\n".join(lines) + b"\n"


def commands_text(commands: Iterable[Sequence[int]], title: str = _COMMANDS_TITLE) -> bytes:
    """``Cmd.txt`` for a sequence of command tuples as the file holds them: ``(1, i1)`` first (the point where the
    picture starts), then ``(1, i1, i2)`` and ``(2, i1, i2, i3)``; a title line before them, the end record ``0``
    after them."""
    lines = [_label(title, "the title")]
    for i, record in enumerate(commands):
        if isinstance(record, (str, bytes)) or not isinstance(record, Sequence) or not 2 <= len(record) <= 4:
            raise TypeError(f"command {i}: expected (Cmd, i1[, i2[, i3]]), not {record!r}")
        lines.append(b" ".join(_whole(v, f"command {i}: field {j + 1}").encode() for j, v in enumerate(record)))
    lines.append(b"0")
    return b"\n".join(lines) + b"\n"


def _file_bytes(value: Any, what: str, to_text) -> bytes:
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    if isinstance(value, str):
        try:
            return value.encode(_ENCODING)
        except UnicodeEncodeError as error:
            raise ValueError(f"{what} as str must be Windows-1251 text ({error.reason} at {error.start}); "
                             "give bytes for other encodings") from None
    if isinstance(value, Iterable):
        return to_text(value)
    raise TypeError(f"{what} must be bytes, str or a sequence of records, not {type(value).__name__}")


def _l_text(L: Any) -> str:
    # L is the text of the L box: an int is written as the program's box would hold it; a str is taken as it
    # stands, so that "0x10" or " 5" run as typed.
    if isinstance(L, bool) or not isinstance(L, (int, str)):
        raise TypeError(f"L must be an int or the L box's text (str), not {type(L).__name__}")
    return str(L)


def _size(size: Any) -> Tuple[int, int]:
    if isinstance(size, str):
        return _core.parse_size(size)
    if not isinstance(size, Sequence) or len(size) != 2 or not all(
            isinstance(v, int) and not isinstance(v, bool) for v in size):
        raise TypeError(f"size must be (width, height) of two ints, not {size!r}")
    return _core.check_size(int(size[0]), int(size[1]))


class Result:
    """One run's result. ``end`` is ``"drew"``, ``"error_box"``, ``"parallel"`` or ``"fatal"``."""

    __slots__ = ("_r", "_check", "_lock", "_findings", "L_text", "size")

    def __init__(self, core_result: Any, check_args: Tuple[Any, ...], L_text: str, size: Tuple[int, int]):
        self._r = core_result
        self._check = check_args
        self._lock = threading.Lock()
        self._findings = None
        self.L_text = L_text
        self.size = size

    @property
    def end(self) -> str:
        """How the run ended: "drew", "error_box", "parallel" or "fatal"."""
        return self._r.end

    @property
    def boxes(self):
        """The boxes the run showed, in order: each a Box with its ``text`` as shown and its English ``meaning``."""
        return [Box._make(b) for b in self._r.boxes]

    @property
    def report(self) -> bytes:
        """``Otvet.txt`` byte for byte (Windows-1251, CR LF)."""
        return self._r.report

    @property
    def report_text(self) -> str:
        """The report decoded: lines in UTF-8 (a UTF-8 label) as such, the others from Windows-1251."""
        return self._r.report_text

    @property
    def L(self) -> int:
        """L as the run converted it; 0 when the run ended before it converted L."""
        return self._r.L

    @property
    def points(self):
        """The built points as a numpy structured array, in the order of the command table: ``number``; ``P``,
        ``Q`` fitted (the report's values, full doubles); ``X``, ``Y`` the pixel (row 0 at the top); ``P0``, ``Q0``
        before the fit; ``x``, ``y``, ``z`` in space; ``command`` the command's place, ``kind`` 1 or 2. Empty
        unless the run drew."""
        return self._r.points

    @property
    def picture(self):
        """The picture bitmap as a (height, width) uint32 array of 0x00RRGGBB pixels: 0 black, 0xFFFFFF white. A view of
        the result's own pixels, no copy (read-only). None unless the run drew."""
        return self._r.picture

    @property
    def findings(self):
        """What the checker says of the same files with the same L and size, as Finding tuples
        (file, line, column, severity, text); worked out on first use."""
        with self._lock:
            if self._findings is None:
                self._findings = [Finding._make(f) for f in _core.check(*self._check)]
            return self._findings

    def save(self, path: Union[str, os.PathLike]) -> None:
        """Writes the picture as BMP, PNG, SVG or PDF by the name's extension, whole or not at all (the old file
        stays when a write fails). The BMP is byte for byte ``OtvetBMP.bmp``. Raises OSError when the file cannot be
        written, ValueError for an unknown extension or a run that did not draw."""
        self._r.save(os.fsdecode(os.fspath(path)))

    def __repr__(self) -> str:
        return f"<zorvanta.Result end={self.end!r} L={self.L!r} points={len(self.points)} boxes={len(self.boxes)}>"


def _prepare(points, commands, L, size, nomera):
    if not isinstance(nomera, bool):
        raise TypeError(f"nomera must be a bool, not {type(nomera).__name__}")
    return (_file_bytes(points, "points", points_text), _file_bytes(commands, "commands", commands_text),
            _l_text(L), _size(size), nomera)


def run(points, commands, L: Union[int, str] = 0, size=DEFAULT_SIZE, nomera: bool = False) -> Result:
    """Carries out one run, as one press of PUSK on a fresh window with these files, L and picture size.

    ``points`` and ``commands`` are the files' bytes, their text (str, written as Windows-1251) or data: a
    sequence of ``(number, x, y, z[, label])`` and of command tuples (see ``points_text`` and ``commands_text``).
    ``L`` is an int or the L box's text; ``size`` is ``(width, height)`` or ``"WIDTHxHEIGHT"``."""
    p, c, l_text, (w, h), nomera = _prepare(points, commands, L, size, nomera)
    return Result(_core.run(p, c, l_text, w, h, nomera), (p, c, l_text, w, h), l_text, (w, h))


def run_folder(path: Union[str, os.PathLike], L: Union[int, str] = 0, size=DEFAULT_SIZE,
               nomera: bool = False) -> Result:
    """The run of ``zorvanta-batch`` in a folder: reads its ``Axyz.txt`` and ``Cmd.txt`` as the program reads them
    (a missing file, a pipe or a device reads as empty) and leaves the folder as it was (no report is written: it is
    in the result). A folder that cannot be entered raises ValueError."""
    folder = os.fsdecode(os.fspath(path))
    if not isinstance(nomera, bool):
        raise TypeError(f"nomera must be a bool, not {type(nomera).__name__}")
    p, c = _core.read_folder(folder)
    return run(p, c, L=L, size=size, nomera=nomera)


def check(points, commands, L: Union[int, str] = 0, size=DEFAULT_SIZE):
    """The checker's findings alone, as ``zorvanta-batch --check`` gives them: Finding tuples
    (file, line, column, severity, text)."""
    p, c, l_text, (w, h), _ = _prepare(points, commands, L, size, False)
    return [Finding._make(f) for f in _core.check(p, c, l_text, w, h)]


def sweep(Ls: Iterable[Union[int, str]], points, commands, size=DEFAULT_SIZE, nomera: bool = False,
          workers: Optional[int] = None):
    """Runs of the same files for each L of ``Ls``, on ``workers`` threads (default: one a core), the interpreter
    lock released while each run goes on; the results in the order of ``Ls``."""
    p, c, _, (w, h), nomera = _prepare(points, commands, 0, size, nomera)
    values = [_l_text(L) for L in Ls]
    if workers is None:
        workers = os.cpu_count() or 1
    if isinstance(workers, bool) or not isinstance(workers, int) or workers < 1:
        raise ValueError(f"workers must be a whole number of at least 1, not {workers!r}")

    def one(l_text: str) -> Result:
        return Result(_core.run(p, c, l_text, w, h, nomera), (p, c, l_text, w, h), l_text, (w, h))

    if workers == 1 or len(values) <= 1:
        return [one(v) for v in values]
    with ThreadPoolExecutor(max_workers=min(workers, len(values))) as pool:
        return list(pool.map(one, values))
