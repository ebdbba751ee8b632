from os import PathLike
from typing import Any, Callable, Mapping, Optional, Sequence, Union

import numpy
import numpy.typing

Pair = Sequence[float]
Region = Union[
    str,
    PathLike[str],
    Mapping[str, Any],
    numpy.typing.ArrayLike,
    Sequence[Pair],
    Sequence[Sequence[Pair]],
    Any,  # anything with a __geo_interface__
]

class Run:
    @property
    def run(self) -> int: ...
    @property
    def seed(self) -> int: ...
    @property
    def radius(self) -> float: ...
    @property
    def seconds(self) -> float: ...
    @property
    def cycles(self) -> int: ...
    @property
    def improvements(self) -> int: ...
    @property
    def file(self) -> str: ...

class Result:
    @property
    def centres(self) -> numpy.ndarray: ...
    @property
    def radius(self) -> float: ...
    @property
    def runs(self) -> list[Run]: ...
    @property
    def mean_radius(self) -> float: ...
    @property
    def worst_radius(self) -> float: ...
    @property
    def radius_deviation(self) -> float: ...
    @property
    def mean_run_seconds(self) -> float: ...
    @property
    def seconds(self) -> float: ...
    @property
    def seed(self) -> int: ...
    @property
    def interrupted(self) -> bool: ...
    @property
    def budget_spent(self) -> bool: ...
    @property
    def best_files(self) -> list[str]: ...
    geographic: bool
    crs: str
    conversion: str
    constrained: bool
    @property
    def __geo_interface__(self) -> dict[str, Any]: ...
    def to_geojson(self, **dumps: Any) -> str: ...
    def to_geodataframe(self) -> Any: ...

class Progress:
    @property
    def kind(self) -> str: ...
    @property
    def phase(self) -> str: ...
    @property
    def run(self) -> int: ...
    @property
    def radius(self) -> float: ...
    @property
    def seconds(self) -> float: ...
    @property
    def seed(self) -> int: ...
    @property
    def text(self) -> str: ...

class Verification:
    @property
    def covers(self) -> bool: ...
    @property
    def covering_radius(self) -> float: ...
    @property
    def witness(self) -> tuple[float, float]: ...
    @property
    def outside(self) -> list[int]: ...
    def __bool__(self) -> bool: ...

def cover(
    region: Region,
    n: int,
    *,
    constrained: bool = ...,
    runs: int = ...,
    jobs: Optional[int] = ...,
    time_limit: float = ...,
    total_time: Optional[float] = ...,
    cycles: Optional[int] = ...,
    seed: Optional[int] = ...,
    progress: Optional[Callable[[Progress], Optional[bool]]] = ...,
    results_dir: Optional[Union[str, PathLike[str]]] = ...,
    geographic: Optional[bool] = ...,
    crs: Optional[str] = ...,
    feature: Optional[int] = ...,
    layer: Optional[str] = ...,
    where: Optional[str] = ...,
) -> Result: ...
def verify(
    region: Region,
    centres: numpy.typing.ArrayLike,
    radius: float,
    *,
    constrained: bool = ...,
    geographic: Optional[bool] = ...,
    crs: Optional[str] = ...,
    feature: Optional[int] = ...,
    layer: Optional[str] = ...,
    where: Optional[str] = ...,
) -> Verification: ...
