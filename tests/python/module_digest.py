"""Prints a digest of the bytes of the module's tables and rows, every
column of each, and where the module vaptab was imported from (on standard
error): two builds of the module that print the same digest gave the same
numbers, bit for bit."""
import hashlib
import sys

import numpy as np

import vaptab

digest = hashlib.sha256()
results = [
    vaptab.table(0, 370, 0.01, columns="all"),
    vaptab.table(0.001, 22, 0.001, pressure=True, columns="all"),
    vaptab.saturation(np.linspace(0, 374, 100003, dtype=np.float32), columns="all"),
    vaptab.saturation_temperature(np.geomspace(0.0007, 22.1, 100003).astype(np.float32)),
]
for result in results:
    digest.update(str(result.dtype).encode())
    digest.update(np.ascontiguousarray(result).tobytes())
print(digest.hexdigest())
print(vaptab.__file__, file=sys.stderr)
