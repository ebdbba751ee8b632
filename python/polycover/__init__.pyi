from os import PathLike
from typing import Any, Callable, Literal, Mapping, Optional, Sequence, Union

import numpy
import numpy.typing

Pair = Sequence[float]
Sites = Union[
    str,
    PathLike[str],
    Mapping[str, Any],
    numpy.typing.ArrayLike,
    Sequence[Pair],
    Any,  # anything with a __geo_interface__ of Points or MultiPoints
]
Region = Union[
    str,
    PathLike[str],
    Mapping[str, Any],
    numpy.typing.ArrayLike,
    Sequence[Pair],
    Sequence[Sequence[Pair]],
    Any,  # anything with a __geo_interface__
]

Zones = Union[Region, Sequence[Region]]  # one siting zone or a list of them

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
    fixed_count: int
    @property
    def __geo_interface__(self) -> dict[str, Any]: ...
    def to_geojson(self, **dumps: Any) -> str: ...
    def to_geodataframe(self) -> Any: ...

class FewestResult:
    n: int
    cover: Result
    asked_radius: float
    fewer_radius: Optional[float]
    trials: list[tuple[int, float]]
    reached: bool
    @property
    def centres(self) -> numpy.ndarray: ...
    @property
    def radius(self) -> float: ...
    @property
    def fixed_count(self) -> int: ...
    @property
    def __geo_interface__(self) -> dict[str, Any]: ...
    def to_geojson(self, **dumps: Any) -> str: ...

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
    @property
    def coverage(self) -> Optional[Coverage]: ...
    spacing: Optional[Spacing]
    def __bool__(self) -> bool: ...

class Coverage:
    @property
    def share(self) -> float: ...
    @property
    def share_low(self) -> float: ...
    @property
    def share_high(self) -> float: ...
    @property
    def sides(self) -> int: ...
    @property
    def region_area(self) -> float: ...
    @property
    def largest_uncovered_distance(self) -> float: ...
    @property
    def uncovered(self) -> str: ...

class Spacing:
    @property
    def holds(self) -> bool: ...
    @property
    def least_distance(self) -> float: ...
    @property
    def too_close(self) -> list[tuple[int, int, float]]: ...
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
    feature: Union[int, Literal["all"], None] = ...,
    layer: Optional[str] = ...,
    where: Optional[str] = ...,
    fixed: Optional[Sites] = ...,
    min_spacing: Optional[float] = ...,
    sites_in: Optional[Zones] = ...,
    sites_outside: Optional[Zones] = ...,
) -> Result: ...
def fewest(
    region: Region,
    radius: float,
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
    feature: Union[int, Literal["all"], None] = ...,
    layer: Optional[str] = ...,
    where: Optional[str] = ...,
    fixed: Optional[Sites] = ...,
    min_spacing: Optional[float] = ...,
    sites_in: Optional[Zones] = ...,
    sites_outside: Optional[Zones] = ...,
) -> FewestResult: ...
def verify(
    region: Region,
    centres: numpy.typing.ArrayLike,
    radius: float,
    *,
    constrained: bool = ...,
    geographic: Optional[bool] = ...,
    crs: Optional[str] = ...,
    feature: Union[int, Literal["all"], None] = ...,
    layer: Optional[str] = ...,
    where: Optional[str] = ...,
    min_spacing: Optional[float] = ...,
    fixed_count: int = ...,
    sites_in: Optional[Zones] = ...,
    sites_outside: Optional[Zones] = ...,
    coverage: bool = ...,
) -> Verification: ...
