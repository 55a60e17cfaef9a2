"""Zorvanta for research scripts: runs, pictures and sweeps of L as Python objects and numpy arrays.

A run here is the very run of the program and of ``zorvanta-batch``: the same readers, commands, fit, drawing and
report, byte for byte. The input is the two files' bytes (``Axyz.txt`` and ``Cmd.txt``), given as bytes, as str,
or as data that this module writes in the file format the program reads (tuples, numpy arrays)::

    import zorvanta
    points = [(1, -10, 20, -5, "left"), (2, 10, 20, -5, "right"), (3, -10, 60, -5, "far")]
    commands = [(1, 1), (1, 2, 1), (1, 3, 1)]
    r = zorvanta.run(points, commands, L=40)
    r.end            # "drew"
    r.points["P"]    # the fitted P of every built point
    r.picture        # the bitmap as a (height, width) array
    r.save("corridor.png")
    table = zorvanta.sweep(range(-30, 101), points, commands, pictures=False)
    table.P          # (131, 3): P of each point for each L

What the files hold never raises: a bad file ends the run the way the program ends it, and the result says how
(``end``, ``boxes``, ``findings``). A wrong call raises ``TypeError`` or ``ValueError``; a picture that cannot be
written, ``OSError``. Results pickle and copy whole, so that they travel to and from other processes: ``sweep`` and
``map`` take any ``concurrent.futures.Executor`` (a ``ProcessPoolExecutor``, a ``dask.distributed.Client``).
"""

from __future__ import annotations

import base64
import html
import math
import numbers
import operator
import os
import tempfile
import warnings
from typing import Any, Dict, Iterable, List, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np

from . import _zorvanta as _core

# `map` is left out of the star import, which would hide the built-in map: it is zorvanta.map.
__all__ = ["run", "run_folder", "sweep", "sweeps", "check", "compare", "Comparison", "sheet", "Sheet", "slider",
           "Result", "Table", "Box", "Finding", "End", "NothingDrawn", "points_text", "commands_text", "ENDS",
           "DEFAULT_SIZE", "MAX_SIDE", "MAX_BITMAP_BYTES", "BITMAP_BUDGET", "__version__"]

__version__: str = _core.__version__
#: The picture control's size when none is given, as the window is designed.
DEFAULT_SIZE: Tuple[int, int] = tuple(_core.DEFAULT_SIZE)  # type: ignore[assignment]
#: The largest side of a picture, and the largest bitmap in bytes (4 bytes a pixel).
MAX_SIDE: int = _core.MAX_SIDE
MAX_BITMAP_BYTES: int = _core.MAX_BITMAP_BYTES
#: The most bytes of bitmaps that a sweep's or a map's threads draw at once: a size whose bitmaps for all the
#: workers would pass it runs on as many workers as fit (at least one), with a RuntimeWarning that says so.
BITMAP_BUDGET: int = 1 << 30


class NothingDrawn(UserWarning):
    """A run that drew no point: the warning says why, in the checker's first word on the files, as the batch
    runner's note does."""


class End(NamedTuple):
    """A way a run ends: its ``name`` (as ``Result.end`` gives it), the batch runner's ``exit_status`` after such
    a run, and what it ``means``."""
    name: str
    exit_status: int
    means: str


#: The ways a run ends, by name, from the program's own table: "drew", "error_box", "parallel", "fatal".
ENDS: Dict[str, End] = {name: End(name, status, means) for name, status, means in _core.ENDS}


class Box(NamedTuple):
    """A box the run showed: ``kind`` "message" or "error" (the error box that ended the run), its ``text`` as
    shown, and its English ``meaning`` ("" where the text is English already)."""
    kind: str
    text: str
    meaning: str


class Finding(NamedTuple):
    """One finding of the checker, as ``zorvanta-batch --check`` prints it: FILE:LINE:COLUMN: SEVERITY: TEXT
    (lines counted at each LF, columns in bytes; severity "error", "warning" or "note"; bytes that are no UTF-8 and
    control characters written as ``\\xNN``, ``\\t`` and so on, as the batch runner writes them)."""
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
# What a run keeps (the core's Keep): everything, all but the picture, the table alone.
_KEEP_ALL, _KEEP_NO_PICTURE, _KEEP_TABLE = 0, 1, 2


def _shown(value: Any) -> str:
    """The value as a message shows it: its repr, cut short past 40 characters."""
    text = repr(value)
    return text if len(text) <= 40 else f"{text[:20]}...{text[-12:]} ({len(text)} characters)"


def _items(value: Any, what: str) -> Iterable[Any]:
    """The items of an argument that is a sequence (a numpy array's rows as lists), or TypeError in the module's
    words where it is not one (nor str or bytes, whose items are characters)."""
    given = "a 0-d array" if isinstance(value, np.ndarray) and value.ndim == 0 else type(value).__name__
    if isinstance(value, np.ndarray):
        value = value.tolist()
    if not isinstance(value, Iterable) or isinstance(value, (str, bytes, bytearray, memoryview)):
        raise TypeError(f"{what} must be a sequence, not {given}")
    return value


def _core_result(state: bytes) -> Any:
    """A core result from its pickled state: what a pickled result calls when it loads."""
    return _core.result_from_state(state)


def _is_bool(value: Any) -> bool:
    return isinstance(value, (bool, np.bool_))


def _integer(value: Any, what: str) -> int:
    """An int, a numpy integer or anything else with __index__ (not a bool)."""
    if _is_bool(value):
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}")
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None


def _real(value: Any, what: str) -> str:
    if _is_bool(value) or not isinstance(value, numbers.Real):
        raise TypeError(f"{what} must be a number, not {type(value).__name__}")
    try:
        x = float(value)
    except OverflowError:
        raise ValueError(f"{what} = {_shown(value)} is too large for a double") from None
    if not math.isfinite(x):
        raise ValueError(f"{what} is {x!r}: the file format has no words for infinity or not-a-number")
    # repr is the shortest text that reads back as the same double; the reader rounds correctly.
    return repr(x)


def _whole(value: Any, what: str) -> str:
    number = _integer(value, what)
    if not -2147483648 <= number <= 2147483647:
        raise ValueError(f"{what} = {_shown(number)} does not fit in 32 bits")
    return str(number)


def _label(value: Any, what: str) -> bytes:
    if isinstance(value, str):
        try:
            data = value.encode(_ENCODING)
        except UnicodeEncodeError as error:
            raise ValueError(f"{what} {_shown(value)}: {value[error.start:error.end]!r} is not in Windows-1251, the "
                             "files' code page; give the label as bytes for another encoding") from None
    elif isinstance(value, (bytes, bytearray)):
        data = bytes(value)
    else:
        raise TypeError(f"{what} must be str or bytes, not {type(value).__name__}")
    if b"\n" in data or b"\r" in data or b"\x1a" in data:
        raise ValueError(f"{what} {_shown(value)} holds a line end or the end mark: a label is the rest of its line")
    return data


def _point_records(points: Any) -> Iterable[Any]:
    """Records (number, x, y, z[, label]) from a numpy array: (N, 4) or (N, 5), or a structured array with the
    fields number, x, y, z and, if it likes, label."""
    array = np.asarray(points)
    if array.dtype.names is not None:
        missing = [f for f in ("number", "x", "y", "z") if f not in array.dtype.names]
        if missing or array.ndim != 1:
            raise TypeError(f"a structured array of points needs one dimension and the fields number, x, y, z "
                            f"(and label); it has {array.dtype.names} in {array.ndim} dimensions")
        fields = ["number", "x", "y", "z"] + (["label"] if "label" in array.dtype.names else [])
        columns = [array[f].tolist() for f in fields]
        if array["number"].dtype.kind == "f":
            columns[0] = _whole_numbers(array["number"], "the field number of a structured array of points")
        return zip(*columns)
    if array.ndim != 2 or array.shape[1] not in (4, 5):
        raise TypeError(f"an array of points must be (N, 4) or (N, 5), not {array.shape}")
    rows = array.tolist()
    if array.dtype.kind == "f" and len(rows):
        for row, number in zip(rows, _whole_numbers(array[:, 0], "the first column of an array of points")):
            row[0] = number
    return rows


def _whole_numbers(column: np.ndarray, what: str) -> List[int]:
    """A float column of points' numbers as ints: each must be whole, as an (N, 4) array's first column and a
    structured array's field number are taken alike."""
    if not np.all(np.isfinite(column)) or not np.all(column == np.round(column)):
        raise ValueError(f"{what} holds the points' numbers: whole numbers")
    return [int(v) for v in column.tolist()]


def _record_name(record: Any, at: int) -> str:
    """A record as messages call it: by its point number where it has a whole one, else by its place (from 1)."""
    if isinstance(record, Sequence) and not isinstance(record, (str, bytes)) and len(record):
        number = record[0]
        if not _is_bool(number) and hasattr(number, "__index__") and 1 <= operator.index(number) <= 2147483647:
            return f"point {operator.index(number)}"
    return f"record {at + 1}"


def points_text(points: Any, title: Union[str, bytes] = _POINTS_TITLE) -> bytes:
    """``Axyz.txt`` for a sequence of ``(number, x, y, z)`` or ``(number, x, y, z, label)``, an (N, 4) or (N, 5)
    numpy array, or a structured array with fields number, x, y, z (and label): a title line, one record a line,
    the end record ``0``; LF line ends. Numbers may be Python's or numpy's.

    Raises TypeError for a record of the wrong shape or type, ValueError for a value the file cannot hold (a
    number that is not finite or does not fit, a label outside Windows-1251 or with a line end)."""
    if isinstance(points, np.ndarray) and points.ndim > 0:
        points = _point_records(points)
    points = _items(points, "points")
    lines = [_label(title, "the title")]
    for i, record in enumerate(points):
        if isinstance(record, np.void):  # a row of a structured array: its fields
            record = record.item()
        name = _record_name(record, i)
        if isinstance(record, (str, bytes)) or not isinstance(record, Sequence) or len(record) not in (4, 5):
            raise TypeError(f"{name}: expected (number, x, y, z[, label]), not {_shown(record)}")
        fields = [_whole(record[0], f"{name}: number").encode(),
                  *(_real(v, f"{name}: {axis}").encode() for v, axis in zip(record[1:4], "xyz"))]
        if len(record) == 5 and record[4] not in ("", b""):
            fields.append(_label(record[4], f"{name}: label"))
        lines.append(b" ".join(fields))
    lines.append(b"0")
    return b"\n".join(lines) + b"\n"


def commands_text(commands: Any, title: Union[str, bytes] = _COMMANDS_TITLE) -> bytes:
    """``Cmd.txt`` for a sequence of command tuples as the file holds them: ``(1, i1)`` first (the point where the
    picture starts), then ``(1, i1, i2)`` and ``(2, i1, i2, i3)``; a title line before them, the end record ``0``
    after them. A numpy array's rows count as tuples.

    Raises TypeError for a record of the wrong shape or type, ValueError for a number beyond 32 bits."""
    commands = _items(commands, "commands")
    lines = [_label(title, "the title")]
    for i, record in enumerate(commands):
        if isinstance(record, (str, bytes)) or not isinstance(record, Sequence) or not 2 <= len(record) <= 4:
            raise TypeError(f"command {i + 1}: expected (Cmd, i1[, i2[, i3]]), not {_shown(record)}")
        lines.append(b" ".join(_whole(v, f"command {i + 1}: field {j + 1}").encode() for j, v in enumerate(record)))
    lines.append(b"0")
    return b"\n".join(lines) + b"\n"


def _file_bytes(value: Any, what: str, to_text) -> bytes:
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    if isinstance(value, str):
        if "\n" not in value and "\r" not in value and os.path.isfile(value):
            raise ValueError(f"{what} {_shown(value)} names a file, but a str is taken as the file's text: give its bytes "
                             "(pathlib.Path(name).read_bytes()), or run its folder with zorvanta.run_folder")
        try:
            return value.encode(_ENCODING)
        except UnicodeEncodeError as error:
            raise ValueError(f"{what} as str must be Windows-1251 text ({error.reason} at {error.start}); "
                             "give bytes for other encodings") from None
    if isinstance(value, os.PathLike):
        raise TypeError(f"{what} is a path, not the file's bytes: give pathlib.Path(...).read_bytes(), or run its "
                        "folder with zorvanta.run_folder")
    if isinstance(value, (Iterable, np.ndarray)):
        return to_text(value)
    raise TypeError(f"{what} must be bytes, str or a sequence of records, not {type(value).__name__}")


def _l_text(L: Any) -> bytes:
    # L is the text of the L box: an integer is written as the program's box would hold it; a str is taken as it
    # stands, so that "0x10" or " 5" run as typed.
    if isinstance(L, str):
        if "\x00" in L:
            raise ValueError(f"L {_shown(L)} holds a NUL character, which no edit box holds")
        try:
            return L.encode("utf-8")
        except UnicodeEncodeError as error:
            raise ValueError(f"L {_shown(L)}: {L[error.start:error.end]!r} is no character (a lone surrogate)") from None
    try:
        if _is_bool(L):
            raise TypeError
        return str(operator.index(L)).encode()
    except TypeError:  # numpy's own words for an array of one element, say
        raise TypeError(f"L must be an integer or the L box's text (str), not {type(L).__name__}") from None


def _size(size: Any) -> Tuple[int, int]:
    if isinstance(size, str):
        # As the batch runner's --size has it: the bytes of the argument, whatever they are.
        return _core.parse_size(size.encode("utf-8", "surrogateescape"))
    try:
        width, height = size
    except (TypeError, ValueError):
        raise TypeError(f"size must be (width, height) or 'WIDTHxHEIGHT', not {_shown(size)}") from None
    return _core.parse_size(f"{_integer(width, 'size: width')}x{_integer(height, 'size: height')}".encode())


def _nomera(nomera: Any) -> bool:
    if not _is_bool(nomera):
        raise TypeError(f"nomera must be a bool, not {type(nomera).__name__}")
    return bool(nomera)


def _path_bytes(path: Any, what: str) -> bytes:
    try:
        data = os.fsencode(os.fspath(path))
    except TypeError:
        raise TypeError(f"{what} must be str, bytes or os.PathLike, not {type(path).__name__}") from None
    if b"\x00" in data:
        raise ValueError(f"{what} {_shown(path)} holds a NUL byte, which no file name holds")
    return data


class Result:
    """One run's result. ``end`` is ``"drew"``, ``"error_box"``, ``"parallel"`` or ``"fatal"`` (``ENDS``).

    A result pickles and deep-copies whole (its files, L, size, report, points and picture), and one loaded in
    another process is equal (==) to the one that was saved."""

    __slots__ = ("_r", "_inputs", "_findings")

    def __init__(self, core_result: Any, inputs: Tuple[Any, ...]):
        self._r = core_result
        # (points bytes or None, commands bytes or None, L's text as UTF-8, (width, height), nomera)
        self._inputs = inputs
        self._findings: Optional[List[Finding]] = None

    def __getstate__(self):
        return self._r, self._inputs

    def __setstate__(self, state) -> None:
        self._r, self._inputs = state
        self._findings = None

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Result):
            return NotImplemented
        return self._inputs == other._inputs and self._r.state() == other._r.state()

    __hash__ = None  # type: ignore[assignment]

    @property
    def end(self) -> str:
        """How the run ended: "drew", "error_box", "parallel" or "fatal"."""
        return self._r.end

    @property
    def boxes(self) -> List[Box]:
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
    def L(self) -> Optional[int]:
        """L as the run converted it; None when the run ended before it converted L (a bad file or L's text)."""
        return self._r.L

    @property
    def L_text(self) -> str:
        """The L box's text the run had."""
        return self._inputs[2].decode("utf-8")

    @property
    def size(self) -> Tuple[int, int]:
        """The picture control's (width, height)."""
        return self._inputs[3]

    @property
    def nomera(self) -> bool:
        """Whether the points' numbers were drawn."""
        return self._inputs[4]

    @property
    def points(self) -> np.ndarray:
        """The built points as a numpy structured array, in the order of the command table: ``number``; ``P``,
        ``Q`` fitted (the report's values, full doubles); ``X``, ``Y`` the pixel (row 0 at the top); ``P0``, ``Q0``
        before the fit; ``x``, ``y``, ``z`` in space; ``command`` the command's place, ``kind`` its kind
        (1 the walk, 2 where two picture lines meet). Empty unless the run drew."""
        return self._r.points

    @property
    def labels(self) -> List[str]:
        """The label of each row of ``points`` ("" where the point has none), decoded as the report's lines are:
        UTF-8 where its bytes are that, else Windows-1251."""
        return self._r.labels

    def point(self, number: int) -> np.void:
        """The row of ``points`` of the point built under ``number`` (the last, for a number built again).

        Raises KeyError when the run built no point of that number."""
        key = _integer(number, "number")
        points = self._r.points
        found = np.flatnonzero(points["number"] == key)
        if not len(found):
            raise KeyError(key)
        return points[found[-1]]

    def note(self, number: int) -> str:
        """The note on point ``number`` as the window shows it: "Point N  LABEL", its x y z, its P Q before the fit
        and its pixel, and the line of ``Cmd.txt`` that built it; only "Point N" for a number the run did not build."""
        return self._r.note(_integer(number, "number"), self._inputs[1])

    def chain(self, number: int) -> List[int]:
        """The points that built point ``number``: the point, the base points of its command, theirs in turn
        (breadth first), each once; [] for a number the run did not build."""
        return self._r.chain(_integer(number, "number"))

    @property
    def hint(self) -> str:
        """Why the run drew nothing, as the window's hint says it ("" when it drew)."""
        if self._r.drew_a_point:
            return ""
        p, c, l_text, (w, h), _ = self._inputs
        return _core.hint(p, c, l_text, w, h)

    @property
    def picture(self) -> Optional[np.ndarray]:
        """The picture bitmap as a (height, width) uint32 array of 0x00RRGGBB pixels: 0 black, 0xFFFFFF white. A
        view of the result's own pixels, no copy (read-only). None unless the run drew and kept its picture."""
        return self._r.picture

    @property
    def findings(self) -> List[Finding]:
        """What the checker says of the same files with the same L and size, as Finding tuples
        (file, line, column, severity, text); worked out on first use. Never raises."""
        if self._findings is None:
            p, c, l_text, (w, h), _ = self._inputs
            self._findings = [Finding._make(f) for f in _core.check(p, c, l_text, w, h)]
        return self._findings

    def save(self, path: Union[str, bytes, os.PathLike]) -> None:
        """Writes the picture as BMP, PNG, SVG or PDF by the name's extension, whole or not at all (the old file
        stays when a write fails). The BMP is byte for byte ``OtvetBMP.bmp``.

        Raises OSError (with ``errno`` and ``filename``: FileNotFoundError, PermissionError, IsADirectoryError...)
        when the file cannot be written; ValueError for an unknown extension, a name with a NUL, a run that did not
        draw or a result that keeps no picture; TypeError for a path of another type."""
        self._r.save(_path_bytes(path, "the file's name"), os.fspath(path))

    def step(self, k: int, hide: bool = False) -> np.ndarray:
        """The picture at step ``k`` of its construction (1 to the number of commands), as a (height, width)
        uint32 array like ``picture``: the commands 1..k as the picture draws them, the later ones in light grey
        (``hide=True``: left out), command k's point ringed and its lines banded in red where the picture is white.
        Every point stands where the whole run put it, so step N is the picture itself under its marks.

        Raises IndexError for a k out of range; ValueError when the result keeps no picture."""
        if not _is_bool(hide):
            raise TypeError(f"hide must be a bool, not {type(hide).__name__}")
        return _core.step(self._r, _integer(k, "k"), hide)

    @property
    def rgb(self) -> Optional[np.ndarray]:
        """The picture as a (height, width, 3) uint8 array of red, green and blue, ready for ``imshow``; a new array
        each time. None where ``picture`` is."""
        picture = self._r.picture
        if picture is None:
            return None
        return np.stack([(picture >> shift & 0xFF).astype(np.uint8) for shift in (16, 8, 0)], axis=-1)

    @property
    def ink(self) -> Optional[np.ndarray]:
        """The picture's ink as a (height, width) bool array: True where a pixel is not white (the lines, the dots
        and the numbers). None where ``picture`` is."""
        picture = self._r.picture
        return None if picture is None else picture != 0xFFFFFF

    @property
    def points_drawn(self) -> int:
        """How many points the picture shows (built points whose dot fell inside it)."""
        return self._r.points_drawn

    def summary(self) -> str:
        """One line of what the run did: its end, L, the points drawn and built, and its boxes."""
        end = ENDS[self.end].means if self.end != "drew" else "drew"
        L = f"L = {self.L}" if self.L is not None else f"L {self.L_text!r} (not converted)"
        boxes = self.boxes
        told = "no box" if not boxes else f"{len(boxes)} box{'es' if len(boxes) > 1 else ''}: " + \
            " / ".join(b.meaning or b.text for b in boxes)
        return (f"{end} at {L}, {self.size[0]}x{self.size[1]}: {self.points_drawn} of {len(self.points)} points "
                f"drawn; {told}")

    def _repr_png_(self) -> Optional[bytes]:
        # What a notebook shows: the very PNG file save() writes.
        if self._r.picture is None:
            return None
        return _written(self.save, ".png")

    def _repr_html_(self) -> str:
        line = f"<p>{html.escape(self.summary())}</p>"
        png = self._repr_png_()
        if png is None:
            return f"<div class=\"zorvanta-result\">{line}</div>"
        w, h = self.size
        image = (f'<img width="{w}" height="{h}" alt="the picture" '
                 f'src="data:image/png;base64,{base64.b64encode(png).decode()}"/>')
        return f"<div class=\"zorvanta-result\">{image}{line}</div>"

    def __repr__(self) -> str:
        return f"<zorvanta.Result end={self.end!r} L={self.L!r} points={len(self.points)} boxes={len(self.boxes)}>"


def _written(save: Any, suffix: str) -> bytes:
    """The bytes that ``save`` writes into a file of that suffix (in a folder of its own, removed after)."""
    with tempfile.TemporaryDirectory(prefix="zorvanta-") as folder:
        path = os.path.join(folder, "picture" + suffix)
        save(path)
        with open(path, "rb") as file:
            return file.read()


def _prepare(points, commands, L, size, nomera):
    return (_file_bytes(points, "points", points_text), _file_bytes(commands, "commands", commands_text),
            _l_text(L), _size(size), _nomera(nomera))


def _keep(pictures: Any) -> int:
    if not _is_bool(pictures):
        raise TypeError(f"pictures must be a bool, not {type(pictures).__name__}")
    return _KEEP_ALL if pictures else _KEEP_NO_PICTURE


def run(points, commands, L: Union[int, str] = 0, size=DEFAULT_SIZE, nomera: bool = False,
        pictures: bool = True) -> Result:
    """Carries out one run, as one press of PUSK on a fresh window with these files, L and picture size.

    ``points`` and ``commands`` are the files' bytes, their text (str, written as Windows-1251) or data: a
    sequence of ``(number, x, y, z[, label])`` or a numpy array of points, and a sequence of command tuples (see
    ``points_text`` and ``commands_text``). ``L`` is an integer (numpy's too) or the L box's text; ``size`` is
    ``(width, height)`` or ``"WIDTHxHEIGHT"``. With ``pictures=False`` the result keeps no bitmap.

    Raises TypeError for an argument of the wrong type (a path where the file's bytes belong among them);
    ValueError for a size out of range, a value the files cannot hold, an L text with a NUL, or a str that names
    a file (give its bytes, or use ``run_folder``)."""
    p, c, l_text, (w, h), nomera = _prepare(points, commands, L, size, nomera)
    result = Result(_core.run(p, c, l_text, w, h, nomera, _keep(pictures)), (p, c, l_text, (w, h), nomera))
    _tell_nothing_drawn(result, {"points": points, "commands": commands})
    return result


def run_folder(path: Union[str, bytes, os.PathLike], L: Union[int, str] = 0, size=DEFAULT_SIZE,
               nomera: bool = False, pictures: bool = True) -> Result:
    """The run of ``zorvanta-batch`` in a folder: reads its ``Axyz.txt`` and ``Cmd.txt`` as the program reads them
    (a file that is missing, a pipe or a device is missing to the run) and leaves the folder as it was (no report
    is written: it is in the result).

    Raises ValueError for a folder that cannot be entered (with the system's reason) or a name with a NUL byte,
    TypeError for a path of another type."""
    folder = _path_bytes(path, "the folder")
    l_text, (w, h), nomera = _l_text(L), _size(size), _nomera(nomera)
    keep = _keep(pictures)
    p, c = _core.read_folder(folder)
    result = Result(_core.run(p, c, l_text, w, h, nomera, keep), (p, c, l_text, (w, h), nomera))
    _tell_nothing_drawn(result, {}, folder)
    return result


def _tell_nothing_drawn(result: Result, given: Dict[str, Any], folder: Optional[bytes] = None) -> None:
    """The batch runner's note on a run that drew no point, as a NothingDrawn warning: the checker's word on why
    (the explain layer's rule), and a str of one line that was perhaps meant as a file's name."""
    if result.end != "drew" or result._r.drew_a_point:
        return
    p, c, l_text, (w, h), _ = result._inputs
    why = _core.why_nothing_drawn(p, c, l_text, w, h, folder)
    note = "the run drew no point" + (f" ({why})" if why is not None else "")
    names = [f"{what} {_shown(value)}" for what, value in given.items()
             if isinstance(value, str) and "\n" not in value and "\r" not in value]
    if names:
        taken = "is the file's text, not a file's name" if len(names) == 1 else "are the files' text, not files' names"
        note += (f"; {' and '.join(names)} {taken} (there is no such file: give pathlib.Path(name).read_bytes(), or "
                 "the folder to zorvanta.run_folder)")
    warnings.warn(note + "; zorvanta.check explains the files line by line", NothingDrawn, stacklevel=3)


def check(points, commands, L: Union[int, str] = 0, size=DEFAULT_SIZE) -> List[Finding]:
    """The checker's findings alone, as ``zorvanta-batch --check`` gives them: Finding tuples
    (file, line, column, severity, text), escaped as the batch runner prints them.

    Raises TypeError and ValueError for the arguments as ``run`` does; never for what the files hold."""
    p, c, l_text, (w, h), _ = _prepare(points, commands, L, size, False)
    return [Finding._make(f) for f in _core.check(p, c, l_text, w, h)]


class Table:
    """The points of many runs side by side, for plots: one row a run, one column a point number.

    ``L_text`` the L texts given, ``L`` L as each run converted it (NaN where it did not), ``ends`` how each run
    ended, ``boxes`` each run's boxes, ``numbers`` the points' numbers (in the order the runs first built them),
    and ``P``, ``Q``, ``X``, ``Y`` (runs, points) arrays of each point's fitted place and pixel, NaN where a run
    placed no point of that number. Pickles whole; two tables are equal (==) when every array is (NaN as NaN)."""

    __slots__ = ("L_text", "L", "ends", "boxes", "numbers", "P", "Q", "X", "Y", "_columns")

    def __init__(self, L_texts: Sequence[str]):
        self.L_text: List[str] = [str(t) for t in _items(L_texts, "L_texts")]
        count = len(self.L_text)
        self.L = np.full(count, np.nan)
        self.ends = np.zeros(count, dtype=f"<U{max(len(name) for name in ENDS)}")
        self.boxes: List[List[Box]] = [[] for _ in range(count)]
        self.numbers = np.zeros(0, dtype=np.int32)
        self.P, self.Q, self.X, self.Y = (np.full((count, 0), np.nan) for _ in range(4))
        self._columns: dict = {}

    @classmethod
    def of(cls, results: Sequence[Result]) -> "Table":
        """The table of full results (``sweep(...)``, ``map(...)``): equal to that of ``sweep(..., pictures=False)``
        of the same runs."""
        results = list(_items(results, "results"))
        for r in results:
            if not isinstance(r, Result):
                raise TypeError(f"results must be zorvanta results (of run, sweep or map), not {type(r).__name__}")
        table = cls([r.L_text for r in results])
        for row, r in enumerate(results):
            table._add(row, r._r)
        return table._sealed()

    def _sealed(self) -> "Table":
        # Read-only, as a result's arrays are: a table is what the runs gave.
        for name in ("L", "ends", "numbers", "P", "Q", "X", "Y"):
            getattr(self, name).flags.writeable = False
        return self

    def _add(self, row: int, core: Any) -> None:
        self.ends[row] = core.end
        self.L[row] = np.nan if core.L is None else core.L
        self.boxes[row] = [Box._make(b) for b in core.boxes]
        fitted = core.fitted
        new = [n for n in fitted["number"].tolist() if n not in self._columns]
        if new:
            for n in new:
                self._columns[n] = len(self._columns)
            self.numbers = np.concatenate([self.numbers, np.array(new, dtype=np.int32)])
            grow = np.full((len(self.L_text), len(new)), np.nan)
            self.P, self.Q, self.X, self.Y = (np.concatenate([a, grow], axis=1) for a in (self.P, self.Q, self.X, self.Y))
        columns = [self._columns[n] for n in fitted["number"].tolist()]
        for name in ("P", "Q", "X", "Y"):
            getattr(self, name)[row, columns] = fitted[name]

    def column(self, number: int) -> int:
        """The column of the point ``number``. Raises KeyError when no run placed it."""
        key = _integer(number, "number")
        if key not in self._columns:
            raise KeyError(key)
        return self._columns[key]

    def point(self, number: int) -> np.ndarray:
        """The point ``number`` in every run: a structured array (one record a run) of P, Q, X, Y.

        Raises KeyError when no run placed it."""
        at = self.column(number)
        out = np.empty(len(self.L_text), dtype=[("P", "<f8"), ("Q", "<f8"), ("X", "<f8"), ("Y", "<f8")])
        for name in ("P", "Q", "X", "Y"):
            out[name] = getattr(self, name)[:, at]
        return out

    def __len__(self) -> int:
        return len(self.L_text)

    def __getstate__(self):
        return {name: getattr(self, name) for name in self.__slots__}

    def __setstate__(self, state) -> None:
        for name, value in state.items():
            if isinstance(value, np.ndarray):
                value = value.copy()  # an array loaded from a pickle may be a view of the pickle's bytes
            setattr(self, name, value)
        self._sealed()

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Table):
            return NotImplemented
        return (self.L_text == other.L_text and self.boxes == other.boxes and np.array_equal(self.ends, other.ends)
                and np.array_equal(self.numbers, other.numbers)
                and all(np.array_equal(getattr(self, a), getattr(other, a), equal_nan=True)
                        for a in ("L", "P", "Q", "X", "Y")))

    __hash__ = None  # type: ignore[assignment]

    def to_pandas(self) -> Any:
        """The table as a pandas DataFrame, one row a run: the columns ``L_text``, ``L`` and ``end``, then ``P``,
        ``Q``, ``X`` and ``Y`` of each point, as (quantity, number) under a MultiIndex (``df["P"][10]`` is point
        10's P in every run). pandas is imported only here.

        Raises ImportError when pandas is not installed (Debian: python3-pandas)."""
        import pandas as pd  # only when asked: the module needs no pandas

        columns: Dict[Tuple[str, Any], Any] = {("L_text", ""): self.L_text, ("L", ""): self.L, ("end", ""): self.ends}
        for name in ("P", "Q", "X", "Y"):
            values = getattr(self, name)
            for at, number in enumerate(self.numbers.tolist()):
                columns[(name, number)] = values[:, at]
        frame = pd.DataFrame(columns)
        frame.columns = pd.MultiIndex.from_tuples(list(columns), names=["quantity", "number"])
        return frame

    def _repr_html_(self, rows: int = 10, points: int = 4) -> str:
        # The first and last runs, and the first points' P and Q; what is left out is said under the table.
        shown_rows = list(range(len(self))) if len(self) <= 2 * rows else [*range(rows), -1, *range(len(self) - rows,
                                                                                                    len(self))]
        numbers = self.numbers.tolist()[:points]
        head = "".join(f"<th>{html.escape(t)}</th>" for t in
                       ["L", "end", *(f"{q} {n}" for n in numbers for q in ("P", "Q"))])
        body = []
        for row in shown_rows:
            if row < 0:
                body.append(f'<tr><td colspan="{2 + 2 * len(numbers)}">…</td></tr>')
                continue
            cells = [self.L_text[row], str(self.ends[row])]
            for n in numbers:
                at = self._columns[n]
                cells += [f"{self.P[row, at]:.6g}", f"{self.Q[row, at]:.6g}"]
            body.append("<tr>" + "".join(f"<td>{html.escape(c)}</td>" for c in cells) + "</tr>")
        note = f"{len(self)} runs, {len(self.numbers)} points"
        if len(self.numbers) > points:
            note += f" (P and Q of the first {points} shown; to_pandas() for all)"
        return (f'<table class="zorvanta-table"><thead><tr>{head}</tr></thead><tbody>{"".join(body)}</tbody></table>'
                f"<p>{html.escape(note)}</p>")

    def __repr__(self) -> str:
        return f"<zorvanta.Table runs={len(self)} points={len(self.numbers)}>"


_SHEET_KINDS = ("svg", "png", "pdf")


class Sheet:
    """The L sweep's sheet of some results: a grid of their pictures, each captioned "L = 40" (or the box that
    ended its run, with the checker's first error under it), as ``zorvanta-batch --sweep LIST --sheet FILE`` lays
    out the same runs. Shows itself in a notebook (its PNG file); ``save`` writes it as SVG, PNG or PDF."""

    __slots__ = ("_sheet",)

    def __init__(self, core_sheet: Any):
        self._sheet = core_sheet

    @property
    def size(self) -> Tuple[int, int]:
        """The sheet's (width, height) in pixels."""
        return self._sheet.width, self._sheet.height

    @property
    def columns(self) -> int:
        """How many panels a row holds."""
        return self._sheet.columns

    def save(self, path: Union[str, bytes, os.PathLike]) -> None:
        """Writes the sheet as SVG, PNG or PDF by the name's extension, byte for byte the batch runner's file of
        the same runs, whole or not at all.

        Raises OSError (with ``errno`` and ``filename``) when the file cannot be written, ValueError for another
        extension or a name with a NUL, TypeError for a path of another type."""
        data = _path_bytes(path, "the file's name")
        kind = os.path.splitext(data)[1][1:].decode("utf-8", "replace").lower()
        if kind not in _SHEET_KINDS:
            raise ValueError(f"the sheet's name must end in .svg, .pdf or .png, not {_shown(os.fspath(path))}")
        self._sheet.save(kind, data, os.fspath(path))

    def _repr_png_(self) -> bytes:
        return _written(self.save, ".png")

    def __repr__(self) -> str:
        width, height = self.size
        return f"<zorvanta.Sheet {width}x{height} columns={self.columns}>"


def slider(points, commands, Ls: range = range(-15, 61), size=DEFAULT_SIZE, nomera: bool = False) -> Any:
    """An L slider over a construction, for a notebook: an ipywidgets box of a slider over ``Ls`` (a range), the
    picture of the run at the slider's L (the PNG file ``save()`` writes) and its one line (``Result.summary``).
    Each L is run when the slider first comes to it.

    Raises ImportError when ipywidgets is not installed (Debian: python3-ipywidgets), TypeError and ValueError
    for the arguments as ``run`` does and for ``Ls`` that is no non-empty range."""
    p, c, _, (w, h), nomera = _prepare(points, commands, 0, size, nomera)
    if not isinstance(Ls, range) or not len(Ls):
        raise TypeError(f"Ls must be a non-empty range of L, not {_shown(Ls)}")
    try:
        import ipywidgets  # only when asked: the module needs no widgets
    except ImportError:
        raise ImportError("zorvanta.slider needs ipywidgets (Debian: python3-ipywidgets)") from None
    seen: Dict[int, Tuple[bytes, str]] = {}

    def shown(L: int) -> Tuple[bytes, str]:
        if L not in seen:
            text = str(L).encode()
            r = Result(_core.run(p, c, text, w, h, nomera, _KEEP_ALL), (p, c, text, (w, h), nomera))
            seen[L] = (r._repr_png_() or b"", r.summary())
        return seen[L]

    png, line = shown(Ls[0])
    control = ipywidgets.IntSlider(value=Ls[0], min=min(Ls), max=max(Ls), step=abs(Ls.step), description="L",
                                   continuous_update=True)
    picture = ipywidgets.Image(value=png, format="png", width=w, height=h)
    words = ipywidgets.Label(value=line)

    def moved(change: Dict[str, Any]) -> None:
        picture.value, words.value = shown(change["new"])

    control.observe(moved, names="value")
    return ipywidgets.VBox([control, picture, words])


def sheet(results: Sequence[Result], path: Optional[Union[str, bytes, os.PathLike]] = None,
          columns: Optional[int] = None) -> Sheet:
    """The sheet of sweep results (``sweep(Ls, ...)`` with pictures, or any results of one size whose L is a whole
    number), written to ``path`` when one is given (.svg, .png or .pdf), as ``zorvanta-batch --sweep LIST --sheet
    FILE`` writes it for those values of L: the same layout and the same bytes. ``columns``: how many panels a row
    holds (default: about as many as rows).

    Raises TypeError for results that are not zorvanta results or a columns that is no whole number; ValueError
    for no results, results of different sizes, a result with no L (its L did not convert), one that keeps no
    picture, a sheet past 2 GiB of pixels or a bad name; OSError as ``Sheet.save``."""
    results = list(_items(results, "results"))
    if not results:
        raise ValueError("results: a sheet needs at least one run")
    for i, r in enumerate(results):
        if not isinstance(r, Result):
            raise TypeError(f"results: item {i} must be a zorvanta result, not {type(r).__name__}")
        if r.L is None:
            raise ValueError(f"results: item {i} has no L (its L text {r.L_text!r} did not convert): a sheet's panel "
                             "is captioned with its L")
        if r.size != results[0].size:
            raise ValueError(f"results: item {i} is {r.size[0]}x{r.size[1]}, item 0 {results[0].size[0]}x"
                             f"{results[0].size[1]}: a sheet's panels are of one size")
        if r.end == "drew" and r.picture is None:
            raise ValueError(f"results: item {i} keeps no picture (pictures=False)")
    count = 0 if columns is None else _integer(columns, "columns")
    if columns is not None and not 1 <= count <= len(results):
        raise ValueError(f"columns must be from 1 to {len(results)} (the runs), not {count}")
    width, height = results[0].size
    made = Sheet(_core.sheet([r._r for r in results], [(r._inputs[0], r._inputs[1]) for r in results], width,
                             height, count))
    if path is not None:
        made.save(path)
    return made


_MAX_WORKERS = 1024
# The workers of a sweep or a map on this machine's threads when none are asked for: measured fastest here (a
# sweep of 1,000 L at 1920x1080 of 2,000 points, and 76 L of a 20-point room, on 15 cores: more threads than that
# only wait for memory), and never more than one a core.
_DEFAULT_WORKERS = 4


def _workers(workers: Any) -> int:
    if workers is None:
        return min(_DEFAULT_WORKERS, os.cpu_count() or 1)
    if _is_bool(workers) or not hasattr(workers, "__index__"):
        raise TypeError(f"workers must be a whole number, not {_shown(workers)}")
    # More threads than that are never of use, and the count goes to the core as a C int.
    if not 1 <= operator.index(workers) <= _MAX_WORKERS:
        raise ValueError(f"workers must be from 1 to {_MAX_WORKERS}, not {_shown(workers)}")
    return operator.index(workers)


def _within_budget(workers: int, sizes: Iterable[Tuple[int, int]]) -> int:
    """As many of ``workers`` as draw their bitmaps within BITMAP_BUDGET at once, at the largest of ``sizes``, and
    a warning that says so when that is fewer."""
    largest = max((w * h * 4 for w, h in sizes), default=0)
    if not largest or workers * largest <= BITMAP_BUDGET:
        return workers
    fit = max(1, BITMAP_BUDGET // largest)
    warnings.warn(f"workers={workers}: {workers} bitmaps of {largest / 2**20:.0f} MiB at once would pass "
                  f"zorvanta.BITMAP_BUDGET ({BITMAP_BUDGET / 2**20:.0f} MiB): the runs go on {fit} "
                  f"worker{'s' if fit > 1 else ''}", RuntimeWarning, stacklevel=3)
    return fit


def _run_chunk(constructions, requests, keep):
    """Runs on one worker of an executor: the results' core parts, which pickle whole."""
    return _core.runs(constructions, requests, keep, 1, None)


def _executor_workers(executor: Any) -> int:
    """How many runs the executor carries out at once: a pool's workers, a dask client's threads."""
    count = getattr(executor, "_max_workers", None)
    if isinstance(count, int) and count > 0:
        return count
    threads = getattr(executor, "nthreads", None)
    if callable(threads):
        try:
            return max(1, sum(threads().values()))
        except Exception:  # a client that cannot say: as many as here
            pass
    return os.cpu_count() or 1


def _is_cluster(executor: Any) -> bool:
    """Whether the executor is a dask client, whose round trips cost more than a pool's: its tasks are made
    unique and their results fetched together."""
    return callable(getattr(executor, "gather", None)) and callable(getattr(executor, "scatter", None))


def _chunks(count: int, workers: int) -> List[range]:
    # Each task carries its files once and costs the executor one round trip: two chunks a worker, so that the
    # second runs while the first one's results travel back, and keeps a worker busy while a slower one finishes.
    size = max(1, math.ceil(count / (2 * workers)))
    return [range(start, min(start + size, count)) for start in range(0, count, size)]


def _cancel(futures: List[Any]) -> None:
    """Cancels what has not started of the futures (a pool's and a dask client's alike)."""
    for future in futures:
        future.cancel()


def _carry_out(constructions, requests, keep, executor, workers, take) -> None:
    """Carries the runs out on this machine's threads or on the executor, handing each core result with its place
    to ``take`` in the order asked."""
    if executor is None:
        _core.runs(constructions, requests, keep, workers, take)
        return
    if not hasattr(executor, "submit"):
        raise TypeError(f"executor must be a concurrent.futures.Executor or a dask Client, not {type(executor).__name__}")
    cluster = _is_cluster(executor)
    tasks = []
    for chunk in _chunks(len(requests), _executor_workers(executor)):
        asked = [requests[n] for n in chunk]
        used = sorted({q[0] for q in asked})
        renumber = {old: new for new, old in enumerate(used)}
        tasks.append((chunk, [constructions[i] for i in used], [(renumber[q[0]], *q[1:]) for q in asked]))
    futures: List[Any] = []
    try:
        for _, files, asked in tasks:
            try:
                # A cluster's task of its own every time: the same files and L again are new runs, not a result
                # to be looked up by the arguments' hash.
                futures.append(executor.submit(_run_chunk, files, asked, keep, **({"pure": False} if cluster else {})))
            except RuntimeError as error:  # a pool shut down, a client closed
                raise ValueError(f"executor: it takes no more work ({error}); give one that is running") from None
        # A cluster's results fetched from its workers all at once, a pool's as each comes.
        done = executor.gather(futures) if cluster else (future.result() for future in futures)
        for (chunk, _, _), cores in zip(tasks, done):
            for n, core in zip(chunk, cores):
                take(n, core)
    except BaseException:
        # Ctrl-C, a failed task or a failed take: what has not started is dropped, so that the executor is free at
        # once (a pool's shutdown waits for every pending task).
        _cancel(futures)
        raise


def _ls_texts(Ls: Any) -> List[bytes]:
    if isinstance(Ls, (str, bytes)):
        raise TypeError("Ls must be a sequence of values of L, not one text")
    texts = []
    for i, L in enumerate(_items(Ls, "Ls")):
        try:
            texts.append(_l_text(L))
        except (TypeError, ValueError) as error:
            raise type(error)(f"Ls: item {i}: {error}") from None
    return texts


def sweep(Ls: Iterable[Any], points, commands, size=DEFAULT_SIZE, nomera: bool = False,
          workers: Optional[int] = None, pictures: bool = True, executor: Any = None):
    """Runs of the same files for each L of ``Ls`` (ints, numpy integers, ``range``, ``np.arange``, or L texts).

    With ``pictures=True`` (the default): a list of Result in the order of ``Ls``, each equal to a single call.
    With ``pictures=False``: a Table of the points' places, no bitmap kept (each run's bitmap is dropped as soon
    as it is drawn, one a worker at a time), so that thousands of large runs fit in memory.

    The runs go on ``workers`` threads of this process (default: 4, at most one a core; fewer where their bitmaps
    at once would pass ``BITMAP_BUDGET``) with the interpreter lock released, or, given ``executor`` (a
    ``concurrent.futures.Executor`` such as a ``ProcessPoolExecutor``, or a ``dask.distributed.Client``), on its
    workers, two chunks of runs a worker: only the files and the L texts travel there, the results come back
    pickled, in order. Ctrl-C stops the runs on this machine's threads and cancels what the executor has not
    started.

    Raises TypeError and ValueError for the arguments as ``run`` does (naming the item of ``Ls``) and for
    ``workers`` not a whole number from 1 to 1024, ValueError for an executor that takes no more work (shut
    down), and whatever the executor's tasks raise."""
    p, c, _, (w, h), nomera = _prepare(points, commands, 0, size, nomera)
    texts = _ls_texts(Ls)
    keep = _KEEP_ALL if _keep(pictures) == _KEEP_ALL else _KEEP_TABLE
    count = _within_budget(_workers(workers), [(w, h)]) if executor is None else 1
    requests = [(0, t, w, h, nomera) for t in texts]
    inputs = [(p, c, t, (w, h), nomera) for t in texts]
    if keep == _KEEP_TABLE:
        table = Table([t.decode("utf-8") for t in texts])
        _carry_out([(p, c)], requests, keep, executor, count, table._add)
        return table._sealed()
    results: List[Any] = [None] * len(texts)

    def take(n: int, core: Any) -> None:
        results[n] = Result(core, inputs[n])

    _carry_out([(p, c)], requests, keep, executor, count, take)
    return results


def sweeps(Ls: Iterable[Any], constructions: Iterable[Any], size=DEFAULT_SIZE, nomera: bool = False,
           workers: Optional[int] = None, pictures: bool = True, executor: Any = None) -> List[Any]:
    """The sweep of the same ``Ls`` over each of ``constructions`` (pairs of ``points, commands``, as ``sweep``
    takes them), one for each, in order: each equal to ``sweep(Ls, points, commands, ...)``. All the runs are
    handed over at once, so that an executor's cost (a cluster's round trip) is paid once a chunk, not once a
    construction; a chunk carries the files of its constructions once.

    Raises TypeError and ValueError as ``sweep`` does, naming the construction."""
    files = []
    for i, item in enumerate(_items(constructions, "constructions")):
        if not isinstance(item, (tuple, list)) or len(item) != 2:
            raise TypeError(f"constructions: item {i} must be a pair (points, commands), not {_shown(item)}")
        try:
            p, c, _, (w, h), nomera_flag = _prepare(item[0], item[1], 0, size, nomera)
        except (TypeError, ValueError) as error:
            raise type(error)(f"constructions: item {i}: {error}") from None
        files.append((p, c))
    texts = _ls_texts(Ls)
    keep = _KEEP_ALL if _keep(pictures) == _KEEP_ALL else _KEEP_TABLE
    count = _within_budget(_workers(workers), [(w, h)] if files else []) if executor is None else 1
    requests = [(k, t, w, h, nomera_flag) for k in range(len(files)) for t in texts]
    per = len(texts)
    if keep == _KEEP_TABLE:
        tables = [Table([t.decode("utf-8") for t in texts]) for _ in files]
        _carry_out(files, requests, keep, executor, count, lambda n, core: tables[n // per]._add(n % per, core))
        return [t._sealed() for t in tables]
    results: List[List[Any]] = [[None] * per for _ in files]

    def take(n: int, core: Any) -> None:
        p, c = files[n // per]
        results[n // per][n % per] = Result(core, (p, c, texts[n % per], (w, h), nomera_flag))

    _carry_out(files, requests, keep, executor, count, take)
    return results


_RUN_ARGUMENTS = ("points", "commands", "L", "size", "nomera")


def map(runs: Iterable[Any], executor: Any = None, workers: Optional[int] = None,  # noqa: A001 (as the builtin)
        pictures: bool = True) -> List[Result]:
    """Many runs of any constructions: each item of ``runs`` is a dict of ``run``'s arguments (``points``,
    ``commands``, ``L``, ``size``, ``nomera``) or a tuple of them in that order. The results in the order of
    ``runs``, each equal to ``run`` with those arguments; on ``workers`` threads or on ``executor`` as for
    ``sweep``. Runs of the same files send them once a chunk.

    Raises TypeError and ValueError for an item as ``run`` does (naming the item), ValueError for an executor
    that takes no more work, and whatever the executor's tasks raise."""
    keep = _keep(pictures)
    constructions: List[Tuple[Any, Any]] = []
    known: dict = {}
    requests, inputs = [], []
    for i, item in enumerate(_items(runs, "runs")):
        try:
            if not isinstance(item, (dict, tuple, list)):
                raise TypeError(f"expected a dict or a tuple of run's arguments, not {type(item).__name__}")
            if not isinstance(item, dict) and not 2 <= len(item) <= 5:
                raise TypeError(f"expected 2 to 5 of run's arguments, got {len(item)}")
            if isinstance(item, dict):
                for key in item:
                    if not isinstance(key, str):
                        raise TypeError(f"a dict of run's arguments is keyed by their names (str), not "
                                        f"{_shown(key)} ({type(key).__name__})")
            args = dict(item) if isinstance(item, dict) else dict(zip(_RUN_ARGUMENTS, item))
            unknown = set(args) - set(_RUN_ARGUMENTS)
            if unknown or "points" not in args or "commands" not in args:
                raise TypeError(f"expected points, commands and maybe L, size, nomera; got {sorted(args)}")
            p, c, l_text, (w, h), nomera = _prepare(args["points"], args["commands"], args.get("L", 0),
                                                    args.get("size", DEFAULT_SIZE), args.get("nomera", False))
        except (TypeError, ValueError) as error:
            raise type(error)(f"run {i}: {error}") from None
        key = (p, c)
        if key not in known:
            known[key] = len(constructions)
            constructions.append((p, c))
        requests.append((known[key], l_text, w, h, nomera))
        inputs.append((p, c, l_text, (w, h), nomera))
    results: List[Any] = [None] * len(requests)

    def take(n: int, core: Any) -> None:
        results[n] = Result(core, inputs[n])

    count = _within_budget(_workers(workers), [q[2:4] for q in requests]) if executor is None else 1
    _carry_out(constructions, requests, keep, executor, count, take)
    return results


class Comparison:
    """Two pictures of one construction: the run ``b`` (at L2) placed by the picture ``a``'s own fit, so that the
    picture stays as drawn and each point's move is its real move in it. ``moves`` is the table of the moves,
    the largest first; ``picture()`` and ``save()`` give the picture over its ghost."""

    __slots__ = ("_a", "_b", "_moves", "_labels", "_csv", "L", "L2")

    def __init__(self, a: "Result", b: "Result"):
        self._a, self._b = a, b
        self._moves, self._labels, self.L, self.L2, self._csv = _core.compare_moves(a._r, b._r)

    @property
    def moves(self) -> np.ndarray:
        """One record a point built, the largest move first (ties in the order of the commands): ``number``;
        ``dP``, ``dQ`` the point's place less its ghost's in the picture's units (pixels, Q counting upward) and
        ``dpixel`` the move's length; ``P``, ``Q`` and ``ghost_P``, ``ghost_Q`` the two places; ``X``, ``Y`` and
        ``ghost_X``, ``ghost_Y`` their pixels; ``command`` the first command that builds it; ``ghost_drawn``
        whether the ghost lies on the picture (the others are cut off)."""
        return self._moves

    @property
    def labels(self) -> List[str]:
        """The label of each row of ``moves``."""
        return list(self._labels)

    @property
    def csv(self) -> bytes:
        """The table as ``zorvanta-batch --compare L2 --moves FILE`` writes it, byte for byte."""
        return self._csv

    def to_pandas(self) -> Any:
        """The table as a pandas DataFrame indexed by point number, with a column ``label``."""
        import pandas  # only here: the package does not need it

        frame = pandas.DataFrame(self._moves)
        frame.insert(1, "label", self._labels)
        return frame.set_index("number")

    def picture(self, arrows: bool = False) -> np.ndarray:
        """The picture over its ghost as a (height, width) uint32 array (with ``arrows``, an arrow from each ghost
        to its point), as ``zorvanta-batch --compare L2 --png`` draws it."""
        if not _is_bool(arrows):
            raise TypeError(f"arrows must be a bool, not {type(arrows).__name__}")
        return _core.overlay(self._a._r, self._b._r, arrows)

    def save(self, path: Union[str, bytes, os.PathLike], arrows: bool = False) -> None:
        """Writes the overlay as SVG (a layer ``ghost`` under the picture's four, ids prefixed ``ghost-``; with
        ``arrows`` a layer ``moves``), PNG or PDF by the name's extension, as ``zorvanta-batch --compare`` does.

        Raises OSError when the file cannot be written, ValueError for another extension."""
        if not _is_bool(arrows):
            raise TypeError(f"arrows must be a bool, not {type(arrows).__name__}")
        name = _path_bytes(path, "the file's name")
        kind = os.path.splitext(name)[1].lower()
        if kind not in (b".svg", b".png", b".pdf"):
            raise ValueError(f"the overlay is an .svg, .png or .pdf file, not {os.fsdecode(name)!r}")
        _core.save_overlay(self._a._r, self._b._r, arrows, kind[1:].decode(), name)

    def __repr__(self) -> str:
        return f"<zorvanta.Comparison L={self.L!r} L2={self.L2!r} moves={len(self._moves)}>"


def compare(a: Any, b: Any, L: Union[int, str] = 0, L2: Union[int, str] = 0, size=DEFAULT_SIZE,
            nomera: bool = False) -> Comparison:
    """Compares two pictures of one construction: ``compare(a, b)`` of two results (``a`` the picture, ``b`` the
    ghost), or ``compare(points, commands, L=40, L2=0)`` of a construction at two L (L2 by default 0, plain
    perspective), as ``zorvanta-batch -L L --compare L2`` does.

    Raises ValueError when a run did not draw, keeps no picture, or the results are runs of different files;
    TypeError for arguments of the wrong type."""
    if isinstance(a, Result) or isinstance(b, Result):
        if not (isinstance(a, Result) and isinstance(b, Result)):
            raise TypeError("compare takes two results, or a construction's points and commands")
        if a._inputs[:2] != b._inputs[:2]:
            raise ValueError("the two results are runs of different files")
        return Comparison(a, b)
    return Comparison(run(a, b, L, size, nomera), run(a, b, L2, size, nomera))
