"""Zorvanta for research scripts: runs, pictures and sweeps of L as Python objects and numpy arrays."""
import os
from typing import (Any, Dict, Iterable, List, Literal, Mapping, NamedTuple, Optional, Sequence, Tuple, Union,
                    overload)

import numpy as np
import numpy.typing as npt

__all__ = ["run", "run_folder", "sweep", "map", "check", "compare", "Comparison", "Result", "Table", "Box", "Finding", "End", "points_text",
           "commands_text", "ENDS", "DEFAULT_SIZE", "MAX_SIDE", "MAX_BITMAP_BYTES", "__version__"]

__version__: str
DEFAULT_SIZE: Tuple[int, int]
MAX_SIDE: int
MAX_BITMAP_BYTES: int

_Integer = Union[int, np.integer[Any]]
_Real = Union[float, int, np.floating[Any], np.integer[Any]]
_Label = Union[str, bytes]
_PointRecord = Union[Tuple[_Integer, _Real, _Real, _Real], Tuple[_Integer, _Real, _Real, _Real, _Label], Sequence[Any]]
_CommandRecord = Sequence[_Integer]
# An array of points: (N, 4) or (N, 5), or structured with the fields number, x, y, z (and label).
_Points = Union[bytes, bytearray, memoryview, str, Iterable[_PointRecord], npt.NDArray[Any]]
_Commands = Union[bytes, bytearray, memoryview, str, Iterable[_CommandRecord], npt.NDArray[np.integer[Any]]]
_LValue = Union[_Integer, str]
_Size = Union[Tuple[_Integer, _Integer], Sequence[_Integer], npt.NDArray[np.integer[Any]], str]
_Flag = Union[bool, np.bool_]
_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

class Box(NamedTuple):
    """A box the run showed: ``kind`` "message" or "error", its ``text`` as shown, its English ``meaning``."""
    kind: str
    text: str
    meaning: str

class Finding(NamedTuple):
    """One finding of the checker, as ``FILE:LINE:COLUMN: SEVERITY: TEXT``."""
    file: str
    line: int
    column: int
    severity: str
    text: str

class End(NamedTuple):
    """A way a run ends: its name, the batch runner's exit status, what it means."""
    name: str
    exit_status: int
    means: str

ENDS: Dict[str, End]

class Result:
    def __init__(self, core_result: Any, inputs: Tuple[Any, ...]) -> None: ...
    def __eq__(self, other: object) -> bool: ...
    __hash__: None  # type: ignore[assignment]
    @property
    def end(self) -> str: ...
    @property
    def boxes(self) -> List[Box]: ...
    @property
    def report(self) -> bytes: ...
    @property
    def report_text(self) -> str: ...
    @property
    def L(self) -> Optional[int]: ...
    @property
    def L_text(self) -> str: ...
    @property
    def size(self) -> Tuple[int, int]: ...
    @property
    def nomera(self) -> bool: ...
    @property
    def points(self) -> npt.NDArray[np.void]: ...
    @property
    def labels(self) -> List[str]: ...
    def point(self, number: _Integer) -> np.void: ...
    @property
    def picture(self) -> Optional[npt.NDArray[np.uint32]]: ...
    @property
    def findings(self) -> List[Finding]: ...
    def save(self, path: _Path) -> None: ...
    def step(self, k: _Integer, hide: _Flag = ...) -> npt.NDArray[np.uint32]: ...

class Comparison:
    L: int
    L2: int
    def __init__(self, a: Result, b: Result) -> None: ...
    @property
    def moves(self) -> npt.NDArray[np.void]: ...
    @property
    def labels(self) -> List[str]: ...
    @property
    def csv(self) -> bytes: ...
    def to_pandas(self) -> Any: ...
    def picture(self, arrows: _Flag = ...) -> npt.NDArray[np.uint32]: ...
    def save(self, path: _Path, arrows: _Flag = ...) -> None: ...

class Table:
    L_text: List[str]
    L: npt.NDArray[np.float64]
    ends: npt.NDArray[np.str_]
    boxes: List[List[Box]]
    numbers: npt.NDArray[np.int32]
    P: npt.NDArray[np.float64]
    Q: npt.NDArray[np.float64]
    X: npt.NDArray[np.float64]
    Y: npt.NDArray[np.float64]
    def __init__(self, L_texts: Sequence[str]) -> None: ...
    @classmethod
    def of(cls, results: Sequence[Result]) -> Table: ...
    def column(self, number: _Integer) -> int: ...
    def point(self, number: _Integer) -> npt.NDArray[np.void]: ...
    def __len__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    __hash__: None  # type: ignore[assignment]

def points_text(points: Union[Iterable[_PointRecord], npt.NDArray[Any]], title: _Label = ...) -> bytes: ...
def commands_text(commands: Union[Iterable[_CommandRecord], npt.NDArray[np.integer[Any]]], title: _Label = ...) -> bytes: ...
def run(points: _Points, commands: _Commands, L: _LValue = ..., size: _Size = ..., nomera: _Flag = ...,
        pictures: _Flag = ...) -> Result: ...
def run_folder(path: _Path, L: _LValue = ..., size: _Size = ..., nomera: _Flag = ..., pictures: _Flag = ...) -> Result: ...
def check(points: _Points, commands: _Commands, L: _LValue = ..., size: _Size = ...) -> List[Finding]: ...
@overload
def sweep(Ls: Union[Iterable[_LValue], npt.NDArray[np.integer[Any]]], points: _Points, commands: _Commands,
          size: _Size = ..., nomera: _Flag = ..., workers: Optional[int] = ..., pictures: Literal[True] = ...,
          executor: Any = ...) -> List[Result]: ...
@overload
def sweep(Ls: Union[Iterable[_LValue], npt.NDArray[np.integer[Any]]], points: _Points, commands: _Commands,
          size: _Size = ..., nomera: _Flag = ..., workers: Optional[int] = ..., *, pictures: Literal[False],
          executor: Any = ...) -> Table: ...
def map(runs: Iterable[Union[Mapping[str, Any], Sequence[Any]]], executor: Any = ..., workers: Optional[int] = ...,
        pictures: _Flag = ...) -> List[Result]: ...
def compare(a: Union[Result, _Points], b: Union[Result, _Commands], L: _LValue = ..., L2: _LValue = ...,
            size: _Size = ..., nomera: _Flag = ...) -> Comparison: ...
