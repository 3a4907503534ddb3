# Types of the pokopoko module, for editors and type checkers.
import os
from typing import Iterable, Mapping, Sequence, TypedDict

import numpy as np
import numpy.typing as npt
import pandas as pd

__version__: str

_Conditions = Sequence[int]  # aggressiveness, gregariousness, activity, egg-laying rate
_Place = Iterable[Sequence[int]]  # (x, y, kind)
_Path = str | bytes | os.PathLike[str] | os.PathLike[bytes]

class Counts(TypedDict):
    total: int
    blue: int
    red: int
    yellow: int

class Grids(TypedDict):
    cell: npt.NDArray[np.uint8]
    kind: npt.NDArray[np.uint8]
    stage: npt.NDArray[np.uint8]
    timer: npt.NDArray[np.uint8]
    grass: npt.NDArray[np.uint8]

class World:
    def __init__(
        self,
        *,
        seed: int | None = None,
        place: _Place | None = None,
        random: int | None = None,
        blue: _Conditions | None = None,
        red: _Conditions | None = None,
        yellow: _Conditions | None = None,
        mutation: bool = True,
        meteor: bool = True,
    ) -> None: ...
    @staticmethod
    def load(path: _Path) -> World: ...
    def save(self, path: _Path) -> None: ...
    def step(self, days: int = 1) -> None: ...
    def run(self, days: int) -> pd.DataFrame: ...
    def rewind(self, day: int) -> None: ...
    def set_conditions(
        self,
        *,
        blue: _Conditions | None = None,
        red: _Conditions | None = None,
        yellow: _Conditions | None = None,
        mutation: bool | None = None,
        meteor: bool | None = None,
    ) -> None: ...
    @property
    def day(self) -> int: ...
    @property
    def counts(self) -> Counts: ...
    @property
    def food(self) -> int: ...
    @property
    def growth(self) -> int: ...
    def grids(self) -> Grids: ...

def batch(
    *,
    runs: int = 1,
    seed: int | None = None,
    sweep: Mapping[str, range | int | Sequence[int]] | None = None,
    days: int = 1000,
    jobs: int | None = None,
    summary: bool = False,
    random: int | None = None,
    place: _Place | None = None,
    blue: _Conditions | None = None,
    red: _Conditions | None = None,
    yellow: _Conditions | None = None,
    mutation: bool | None = None,
    meteor: bool | None = None,
    load: _Path | None = None,
) -> pd.DataFrame | tuple[pd.DataFrame, pd.DataFrame]: ...
