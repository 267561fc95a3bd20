"""vaptab.saturation over numpy.arange(0, 1000, 0.001, dtype=numpy.float32)
beside the C point array call that it makes for the same temperatures
(through ctypes, one call), and both beside python3-iapws computing the saturation pressure and
the two saturated volumes by IAPWS-IF97 at 10,000 of the same temperatures
(those of IF97's saturation range), per point. In turns, in a new order
each round; medians, ratios and cost per point are printed.

    PYTHONPATH=<dir of the package vaptab> VAPTAB_LIBRARY=<libvaptab.so> python3 python_bench.py [rounds]
"""
import ctypes
import os
import random
import statistics
import sys
import time

import numpy as np
from iapws import iapws97

import vaptab


class CRow(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("t_C", "p_MPa", "p_kgf_m2", "v1_m3_kg", "v2_m3_kg", "rho2_kg_m3")]


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    library = ctypes.CDLL(os.environ["VAPTAB_LIBRARY"])
    library.vaptab_point_array.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_void_p,
                                           ctypes.c_void_p]
    t = np.arange(0, 1000, 0.001, dtype=np.float32)
    rows = np.empty(len(t), dtype=vaptab.saturation(0.0).dtype)
    done = ctypes.c_size_t(0)

    def c_array_call():
        status = library.vaptab_point_array(t.ctypes.data, len(t), rows.ctypes.data, None, ctypes.byref(done))
        assert status == 0, status

    def module_call():
        return vaptab.saturation(t)

    # IF97's saturation line runs from 273.15 K to the critical 647.096 K.
    in_range = t[(t >= 0.01) & (t <= 373.9)]
    sample = in_range[np.linspace(0, len(in_range) - 1, 10000).astype(int)].astype(float) + 273.15

    def iapws_points():
        for T in sample:
            p = iapws97._PSat_T(T)
            iapws97._Region1(T, p)["v"], iapws97._Region2(T, p)["v"]

    contenders = [("C point array call, 1,000,000", c_array_call, len(t)),
                  ("vaptab.saturation, 1,000,000", module_call, len(t)),
                  ("iapws IF97, 10,000", iapws_points, len(sample))]
    seconds = {name: [] for name, _, _ in contenders}
    order = list(range(len(contenders)))
    shuffle = random.Random(20261220).shuffle
    for _ in range(rounds):
        shuffle(order)
        for k in order:
            name, call, _ = contenders[k]
            start = time.perf_counter()
            call()
            seconds[name].append(time.perf_counter() - start)
    assert np.array_equal(module_call().view(np.uint32), rows.view(np.uint32)), "the module's rows are not the C call's"

    print(f"Python ({sys.executable}), {rounds} rounds")
    per_point = {}
    for name, _, points in contenders:
        median = statistics.median(seconds[name])
        per_point[name] = median / points
        print(f"  {name:30} median {median * 1e3:9.2f} ms  fastest {min(seconds[name]) * 1e3:9.2f} ms"
              f"  {per_point[name] * 1e9:9.1f} ns a point")
    c, module, iapws = (per_point[name] for name, _, _ in contenders)
    print(f"  vaptab.saturation / C array call: {module / c:.3f}")
    print(f"  iapws IF97 per point / C array call per point: {iapws / c:.0f}x;"
          f" / vaptab.saturation per point: {iapws / module:.0f}x")


if __name__ == "__main__":
    main()
