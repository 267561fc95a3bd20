# The types of the package vaptab, for type checkers.
from typing import Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str

Columns = Union[str, Sequence[str], None]

class MathError(ArithmeticError):
    function: str
    kind: str
    index: int
    rows: npt.NDArray[np.void]

def saturation(
    t: npt.ArrayLike, *, columns: Columns = None, carry: bool = False
) -> Union[npt.NDArray[np.void], np.void]: ...
def saturation_temperature(p: npt.ArrayLike) -> Union[npt.NDArray[np.float32], np.float32]: ...
def table(
    first: float, last: float, step: Union[float, None] = None, pressure: bool = False, *, columns: Columns = None
) -> npt.NDArray[np.void]: ...
