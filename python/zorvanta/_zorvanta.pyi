"""The compiled core of the zorvanta package; use the package's functions instead."""
from typing import List, Optional, Tuple

import numpy as np

from . import Box, Finding

__version__: str
DEFAULT_SIZE: Tuple[int, int]
MAX_SIDE: int
MAX_BITMAP_BYTES: int

class CoreResult:
    end: str
    boxes: List[Box]
    report: bytes
    report_text: str
    L: Optional[int]
    points: np.ndarray
    picture: Optional[np.ndarray]
    def save(self, path: str) -> None: ...

def run(points: bytes, commands: bytes, l_text: str, width: int, height: int, nomera: bool) -> CoreResult: ...
def check(points: bytes, commands: bytes, l_text: str, width: int, height: int) -> List[Finding]: ...
def read_folder(path: str) -> Tuple[bytes, bytes]: ...
def parse_size(text: str) -> Tuple[int, int]: ...
def check_size(width: int, height: int) -> Tuple[int, int]: ...
