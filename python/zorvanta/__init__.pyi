"""Zorvanta for research scripts: runs, pictures and sweeps of L as Python objects and numpy arrays."""
import os
from typing import Iterable, List, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str
DEFAULT_SIZE: Tuple[int, int]
MAX_SIDE: int
MAX_BITMAP_BYTES: int

PointRecord = Union[Tuple[int, float, float, float], Tuple[int, float, float, float, Union[str, bytes]]]
CommandRecord = Tuple[int, ...]
FileInput = Union[bytes, bytearray, memoryview, str, Iterable[Sequence[object]]]
Size = Union[Tuple[int, int], str]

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

class Result:
    L_text: str
    size: Tuple[int, int]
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
    def points(self) -> np.ndarray: ...
    @property
    def picture(self) -> Optional[npt.NDArray[np.uint32]]: ...
    @property
    def findings(self) -> List[Finding]: ...
    def save(self, path: Union[str, os.PathLike[str]]) -> None: ...

def points_text(points: Iterable[Sequence[object]], title: str = ...) -> bytes: ...
def commands_text(commands: Iterable[Sequence[int]], title: str = ...) -> bytes: ...
def run(points: FileInput, commands: FileInput, L: Union[int, str] = ..., size: Size = ...,
        nomera: bool = ...) -> Result: ...
def run_folder(path: Union[str, os.PathLike[str]], L: Union[int, str] = ..., size: Size = ...,
               nomera: bool = ...) -> Result: ...
def check(points: FileInput, commands: FileInput, L: Union[int, str] = ..., size: Size = ...) -> List[Finding]: ...
def sweep(Ls: Iterable[Union[int, str]], points: FileInput, commands: FileInput, size: Size = ...,
          nomera: bool = ..., workers: Optional[int] = ...) -> List[Result]: ...
