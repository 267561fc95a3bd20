"""Saturation properties of water and steam by IFC-67, bit for bit as the vaptab program computes them.

The functions are those of the compiled vaptab._vaptab, named here so that
they pickle by their names (multiprocessing sends them to its workers as
vaptab.saturation, vaptab.table, ...).
"""
from vaptab import _vaptab
from vaptab._vaptab import MathError, __version__

__doc__ = _vaptab.__doc__
__all__ = ["MathError", "saturation", "saturation_temperature", "table"]


def saturation(t, *, columns=None, carry=False):
    return _vaptab.saturation(t, columns=columns, carry=carry)


def saturation_temperature(p):
    return _vaptab.saturation_temperature(p)


def table(first, last, step=None, pressure=False, *, columns=None):
    return _vaptab.table(first, last, step, pressure, columns=columns)


for _function in (saturation, saturation_temperature, table):
    _function.__doc__ = getattr(_vaptab, _function.__name__).__doc__
del _function
