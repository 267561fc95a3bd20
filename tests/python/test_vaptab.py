"""The module vaptab under Debian's python3.

Expected values come from the tables of the routines' edge values and the
worked 100 degree row, and from the library's C interface called through
ctypes (VAPTAB_LIBRARY names the shared library), compared by their bits.
"""
import ast
import ctypes
import inspect
import multiprocessing
import os
import pickle
import signal
import subprocess
import sys
import threading
import time
import unittest

import numpy as np

import vaptab

FIELDS = ("t_C", "p_MPa", "p_kgf_m2", "v1_m3_kg", "v2_m3_kg", "rho2_kg_m3")
ENERGY_FIELDS = ("h1_kJ_kg", "h2_kJ_kg", "hfg_kJ_kg", "s1_kJ_kgK", "s2_kJ_kgK", "u1_kJ_kg", "u2_kJ_kg")


class CRow(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in FIELDS]


class CEnergies(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ENERGY_FIELDS]


class CSequence(ctypes.Structure):
    _fields_ = [("basis", ctypes.c_int), ("first", ctypes.c_int64), ("last", ctypes.c_int64),
                ("step", ctypes.c_int64)]


def c_library():
    library = ctypes.CDLL(os.environ["VAPTAB_LIBRARY"])
    library.vaptab_saturation_array.argtypes = [ctypes.POINTER(ctypes.c_float), ctypes.POINTER(ctypes.c_float),
                                                ctypes.c_size_t, ctypes.POINTER(CRow),
                                                ctypes.POINTER(ctypes.c_size_t)]
    library.vaptab_table.argtypes = [ctypes.POINTER(ctypes.c_float), ctypes.POINTER(CSequence),
                                     ctypes.POINTER(CRow), ctypes.POINTER(ctypes.c_double), ctypes.c_size_t,
                                     ctypes.POINTER(ctypes.c_size_t)]
    library.vaptab_saturation_energies_array.argtypes = [
        ctypes.POINTER(ctypes.c_float), ctypes.POINTER(ctypes.c_float), ctypes.c_size_t, ctypes.POINTER(CRow),
        ctypes.POINTER(CEnergies), ctypes.POINTER(ctypes.c_size_t)]
    library.vaptab_table_energies.argtypes = [ctypes.POINTER(ctypes.c_float), ctypes.POINTER(CSequence),
                                              ctypes.POINTER(CRow), ctypes.POINTER(CEnergies),
                                              ctypes.POINTER(ctypes.c_double), ctypes.c_size_t,
                                              ctypes.POINTER(ctypes.c_size_t)]
    library.vaptab_table_size.argtypes = [ctypes.POINTER(CSequence)]
    library.vaptab_table_size.restype = ctypes.c_size_t
    library.vaptab_saturation_temperature.argtypes = [ctypes.c_double]
    library.vaptab_saturation_temperature.restype = ctypes.c_float
    library.vaptab_point_array.argtypes = [ctypes.POINTER(ctypes.c_float), ctypes.c_size_t, ctypes.POINTER(CRow),
                                           ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_size_t)]
    library.vaptab_point_energies_array.argtypes = [
        ctypes.POINTER(ctypes.c_float), ctypes.c_size_t, ctypes.POINTER(CRow), ctypes.POINTER(CEnergies),
        ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_size_t)]
    return library


C = c_library()


def c_saturation(temperatures):
    """Rows of the C array call through a fresh state, as a (n, 6) uint32 array of bits."""
    t = np.ascontiguousarray(temperatures, dtype=np.float32).ravel()
    rows = (CRow * len(t))()
    state = ctypes.c_float(0.0)
    done = ctypes.c_size_t(0)
    status = C.vaptab_saturation_array(ctypes.byref(state), t.ctypes.data_as(ctypes.POINTER(ctypes.c_float)),
                                       len(t), rows, ctypes.byref(done))
    return status, done.value, np.frombuffer(rows, dtype=np.uint32).reshape(len(t), 6)


def c_points(temperatures, energies=False):
    """(rows, energies or None, missing) of the C point array call, rows and energies as bits."""
    t = np.ascontiguousarray(temperatures, dtype=np.float32).ravel()
    rows = (CRow * len(t))()
    values = (CEnergies * len(t))()
    missing = (ctypes.c_uint * len(t))()
    done = ctypes.c_size_t(0)
    pointer = t.ctypes.data_as(ctypes.POINTER(ctypes.c_float))
    if energies:
        status = C.vaptab_point_energies_array(pointer, len(t), rows, values, missing, ctypes.byref(done))
    else:
        status = C.vaptab_point_array(pointer, len(t), rows, missing, ctypes.byref(done))
    assert status == 0 and done.value == len(t), (status, done.value)
    return (np.frombuffer(rows, dtype=np.uint32).reshape(len(t), 6),
            np.frombuffer(values, dtype=np.uint32).reshape(len(t), 7) if energies else None,
            np.frombuffer(missing, dtype=np.uint32))


def c_table(basis, first, last, step):
    """(rows as (n, 6) bits, p_set) of the C table call in exact units."""
    sequence = CSequence(basis, first, last, step)
    count = C.vaptab_table_size(ctypes.byref(sequence))
    rows = (CRow * count)()
    p_set = (ctypes.c_double * count)()
    state = ctypes.c_float(0.0)
    done = ctypes.c_size_t(0)
    status = C.vaptab_table(ctypes.byref(state), ctypes.byref(sequence), rows, p_set, count, ctypes.byref(done))
    assert status == 0 and done.value == count, (status, done.value)
    return np.frombuffer(rows, dtype=np.uint32).reshape(count, 6), np.frombuffer(p_set, dtype=np.float64)


def c_saturation_energies(temperatures):
    """(rows, energies) of the C energies array call through a fresh state, as (n, 6) and (n, 7) bits."""
    t = np.ascontiguousarray(temperatures, dtype=np.float32).ravel()
    rows = (CRow * len(t))()
    energies = (CEnergies * len(t))()
    state = ctypes.c_float(0.0)
    done = ctypes.c_size_t(0)
    status = C.vaptab_saturation_energies_array(ctypes.byref(state),
                                                t.ctypes.data_as(ctypes.POINTER(ctypes.c_float)), len(t), rows,
                                                energies, ctypes.byref(done))
    assert status == 0 and done.value == len(t), (status, done.value)
    return (np.frombuffer(rows, dtype=np.uint32).reshape(len(t), 6),
            np.frombuffer(energies, dtype=np.uint32).reshape(len(t), 7))


def c_table_energies(basis, first, last, step):
    """(rows, energies, p_set) of the C energies table call in exact units, rows and energies as bits."""
    sequence = CSequence(basis, first, last, step)
    count = C.vaptab_table_size(ctypes.byref(sequence))
    rows = (CRow * count)()
    energies = (CEnergies * count)()
    p_set = (ctypes.c_double * count)()
    state = ctypes.c_float(0.0)
    done = ctypes.c_size_t(0)
    status = C.vaptab_table_energies(ctypes.byref(state), ctypes.byref(sequence), rows, energies, p_set, count,
                                     ctypes.byref(done))
    assert status == 0 and done.value == count, (status, done.value)
    return (np.frombuffer(rows, dtype=np.uint32).reshape(count, 6),
            np.frombuffer(energies, dtype=np.uint32).reshape(count, 7), np.frombuffer(p_set, dtype=np.float64))


def bits(rows, fields=FIELDS):
    """The float32 fields of structured rows as a (n, len(fields)) uint32 array of bits."""
    flat = rows.reshape(-1)
    return np.stack([flat[name].astype(np.float32).view(np.uint32) for name in fields], axis=1)


def f32_bits(x):
    return int(np.float32(x).view(np.uint32))


class EdgeValues(unittest.TestCase):
    # T, p_MPa, p_kgf_m2, v1, v2 at temperatures where the radicand of Z is large enough.
    CASES = [
        (-50, 6.436605e-06, 0.65635103, 0.0010692383, 15999.883),
        (0, 0.0006108006, 62.284325, 0.0010002243, 206.30518),
        (20, 0.0023365607, 238.2629, 0.0010017246, 57.83833),
        (100, 0.101325266, 10332.302, 0.0010437081, 1.6729969),
        (150, 0.4759969, 48538.176, 0.0010907834, 0.39244723),
        (300, 8.592692, 876210.75, 0.0014040623, 0.021648718),
        (350, 16.535126, 1686113.5, 0.0017411193, 0.008799105),
    ]

    def test_each_row_alone_has_the_routines_values(self):
        for T, p_MPa, p_kgf, v1, v2 in self.CASES:
            with self.subTest(T=T):
                row = vaptab.saturation(T)
                self.assertEqual(row.shape, ())
                for name, value in (("t_C", T), ("p_MPa", p_MPa), ("p_kgf_m2", p_kgf), ("v1_m3_kg", v1),
                                    ("v2_m3_kg", v2), ("rho2_kg_m3", np.float32(1.0 / np.float64(np.float32(v2))))):
                    self.assertEqual(f32_bits(row[name]), f32_bits(value), name)

    def test_the_100_degree_row_is_the_worked_example(self):
        row = vaptab.table(100, 100)[0]
        expected = (100.0, 0.101325266, 10332.3017578125, 0.00104370806, 1.67299687862, 0.59772974252)
        self.assertEqual([f32_bits(row[name]) for name in FIELDS], [f32_bits(x) for x in expected])

    def test_rows_carried_in_one_call_keep_the_z_of_the_row_before(self):
        rows = vaptab.saturation(np.array([360, 370, 380, 390, 400], dtype=np.float32), carry=True)
        expected = [0.0019003957, 0.0019121957, 0.0019274926, 0.0019474139, 0.001973389]
        self.assertEqual([f32_bits(v) for v in rows["v1_m3_kg"]], [f32_bits(v) for v in expected])


class SameAsTheCInterface(unittest.TestCase):
    def test_saturation_of_an_array_is_the_c_point_array_call_and_carried_the_c_array_call(self):
        t = np.arange(-80, 2700, 0.37, dtype=np.float32)
        status, done, expected = c_saturation(t)
        self.assertEqual((status, done), (0, len(t)))
        np.testing.assert_array_equal(bits(vaptab.saturation(t, carry=True)), expected)
        points, _, missing = c_points(t)
        np.testing.assert_array_equal(bits(vaptab.saturation(t)), points)
        # The two differ only where the point has no v1, NaN where a table takes a kept Z.
        differ = (bits(vaptab.saturation(t)) != expected).any(axis=1)
        without_v1 = (missing & 0x8) != 0
        self.assertFalse((differ & ~without_v1).any())
        self.assertTrue(np.isnan(vaptab.saturation(t)["v1_m3_kg"][without_v1]).all())
        self.assertTrue(differ[(t >= 365) & (t <= 406)].all())

    def test_tables_are_the_c_tables(self):
        # first, last, step in °C or MPa, and the same in units.
        cases = [
            (dict(first=0, last=370), (0, 0, 370000, 10000)),
            (dict(first=-0.25, last=1, step=0.001), (0, -250, 1000, 1)),
            (dict(first=2855, last=7653), (0, 2855000, 7653000, 10000)),
            (dict(first=0.5, last=5, step=0.5, pressure=True), (1, 500000, 5000000, 500000)),
            (dict(first=0.000612, last=22.12, pressure=True), (1, 612, 22120000, 1000000)),
        ]
        for arguments, units in cases:
            with self.subTest(**arguments):
                rows = vaptab.table(**arguments)
                expected, p_set = c_table(*units)
                np.testing.assert_array_equal(bits(rows), expected)
                if units[0] == 1:
                    np.testing.assert_array_equal(rows["p_set_MPa"], p_set)

    def test_saturation_temperature_is_the_c_call(self):
        p = np.linspace(0.0001, 23.0, 997)
        expected = np.array([C.vaptab_saturation_temperature(x) for x in p], dtype=np.float32)
        np.testing.assert_array_equal(vaptab.saturation_temperature(p).view(np.uint32), expected.view(np.uint32))


class ShapesAndDtypes(unittest.TestCase):
    ROW = np.dtype([(name, np.float32) for name in FIELDS])
    ROW_BY_PRESSURE = np.dtype([("p_set_MPa", np.float64)] + [(name, np.float32) for name in FIELDS])

    def test_table_fields_are_the_csv_keys(self):
        self.assertEqual(vaptab.table(0, 370).dtype, self.ROW)
        self.assertEqual(vaptab.table(0, 370).shape, (38,))
        by_pressure = vaptab.table(0.5, 5, 0.5, pressure=True).dtype
        self.assertEqual(by_pressure.names, ("p_set_MPa",) + FIELDS)
        self.assertEqual(by_pressure["p_set_MPa"], np.float64)
        self.assertEqual(vaptab.table(100, 90).shape, (0,))

    def test_a_count_of_zero_or_below_is_an_empty_table(self):
        # (last - first) / step + 1, truncated: 0, -1, -8, and by pressure -7.
        cases = [dict(first=100, last=90), dict(first=100, last=80), dict(first=100, last=10),
                 dict(first=5, last=1, step=0.5, pressure=True)]
        for arguments in cases:
            with self.subTest(**arguments):
                rows = vaptab.table(**arguments)
                self.assertEqual(rows.shape, (0,))
                self.assertEqual(rows.dtype, self.ROW_BY_PRESSURE if arguments.get("pressure") else self.ROW)

    def test_saturation_has_the_shape_of_its_input_evaluated_in_c_order(self):
        t = np.arange(0, 240, 10, dtype=np.float64).reshape(2, 3, 4)
        rows = vaptab.saturation(t)
        self.assertEqual((rows.shape, rows.dtype), ((2, 3, 4), self.ROW))
        flat = vaptab.saturation(t.ravel())
        np.testing.assert_array_equal(bits(rows), bits(flat))
        # A Fortran-ordered array is the same array: still its C order.
        np.testing.assert_array_equal(bits(vaptab.saturation(np.asfortranarray(t))), bits(flat))
        # Taken as float32: the temperatures are the float32 of the input.
        np.testing.assert_array_equal(rows["t_C"], t.astype(np.float32))
        self.assertEqual(vaptab.saturation([]).shape, (0,))

    def test_saturation_temperature_has_the_shape_of_its_input(self):
        p = np.array([[0.1, 1.0], [1.5, 10.0]])
        temperatures = vaptab.saturation_temperature(p)
        self.assertEqual((temperatures.shape, temperatures.dtype), ((2, 2), np.float32))
        self.assertEqual(vaptab.saturation_temperature(1.5).shape, ())
        self.assertEqual(float(vaptab.saturation_temperature(1.5)), float(temperatures[1, 0]))

    def test_the_default_step_is_the_command_lines(self):
        self.assertEqual(len(vaptab.table(0, 100)), 11)
        self.assertEqual(len(vaptab.table(1, 5, pressure=True)), 5)


class CommandLineRules(unittest.TestCase):
    TEMPERATURE = "(a number from -999 to 9999 with at most 3 decimals)"
    PRESSURE = ("(a number from 0.000612 to 22.12 MPa, the saturation line from 0.01 to 374.15 deg C, "
                "with at most 6 decimals)")
    TEMPERATURE_STEP = "(a number from 0.001 to 10999 with at most 3 decimals)"
    PRESSURE_STEP = "(a number from 0.000001 to 22.12 MPa with at most 6 decimals)"

    def test_what_the_command_line_refuses_raises_value_error_naming_the_value_and_its_rule(self):
        # The command line's words (app/command_line.cc) with the value as it was given.
        cases = [
            (dict(first=19, last=30, step=1, pressure=True), f"invalid LAST pressure '30' {self.PRESSURE}"),
            (dict(first=-5, last=1, step=1, pressure=True), f"invalid FIRST pressure '-5' {self.PRESSURE}"),
            (dict(first=0.000611, last=1, pressure=True), f"invalid FIRST pressure '0.000611' {self.PRESSURE}"),
            (dict(first=1, last=22.120001, pressure=True), f"invalid LAST pressure '22.120001' {self.PRESSURE}"),
            (dict(first=-10, last=-5), "the LAST temperature must be above 0, not '-5'"),
            (dict(first=-10, last=0), "the LAST temperature must be above 0, not '0'"),
            (dict(first=-1000, last=5), f"invalid FIRST temperature '-1000' {self.TEMPERATURE}"),
            (dict(first=0, last=9999.001), f"invalid LAST temperature '9999.001' {self.TEMPERATURE}"),
            (dict(first=0.0001, last=1), f"invalid FIRST temperature '0.0001' {self.TEMPERATURE}"),
            (dict(first=float("nan"), last=1), f"invalid FIRST temperature 'nan' {self.TEMPERATURE}"),
            (dict(first=0, last=float("inf")), f"invalid LAST temperature 'inf' {self.TEMPERATURE}"),
            (dict(first=0, last=100, step=0), f"invalid step '0' {self.TEMPERATURE_STEP}"),
            (dict(first=0, last=100, step=0.0), f"invalid step '0.0' {self.TEMPERATURE_STEP}"),
            (dict(first=0, last=100, step=-1), f"invalid step '-1' {self.TEMPERATURE_STEP}"),
            (dict(first=0, last=1, step=0.0001), f"invalid step '0.0001' {self.TEMPERATURE_STEP}"),
            (dict(first=0, last=100, step=11000), f"invalid step '11000' {self.TEMPERATURE_STEP}"),
            (dict(first=1, last=2, step=1e-7, pressure=True), f"invalid step '1e-07' {self.PRESSURE_STEP}"),
            (dict(first=1, last=2, step=23, pressure=True), f"invalid step '23' {self.PRESSURE_STEP}"),
            (dict(first=0, last=1, step=np.float32(0.0001)), f"invalid step '0.0001' {self.TEMPERATURE_STEP}"),
        ]
        for arguments, message in cases:
            with self.subTest(**arguments):
                with self.assertRaises(ValueError) as raised:
                    vaptab.table(**arguments)
                self.assertEqual(str(raised.exception), message)

    def test_the_ends_of_each_range_are_taken(self):
        cases = [(dict(first=-10, last=0.001, step=0.001), 10002), (dict(first=0.001, last=3, step=10999), 1),
                 (dict(first=0.000612, last=22.12, step=22.12, pressure=True), 1),
                 (dict(first=0.000612, last=0.000622, step=0.000001, pressure=True), 11)]
        for arguments, count in cases:
            with self.subTest(**arguments):
                rows = vaptab.table(**{**arguments, "columns": "t_C"})
                self.assertEqual(len(rows), count)

    def test_a_float32_counts_as_its_shortest_decimal(self):
        # float32(0.1) is 0.10000000149011612 as a double, with too many
        # decimals; as the float32 it is, 0.1.
        for first, last, step, pressure in ((0, 1, np.float32(0.1), False), (np.float32(0.1), np.float32(2.3), 1, False),
                                            (np.float32(0.7), 5, np.float32(0.3), True)):
            with self.subTest(first=first, last=last, step=step):
                np.testing.assert_array_equal(
                    bits(vaptab.table(first, last, step, pressure)),
                    bits(vaptab.table(float(str(first)), float(str(last)), float(str(step)), pressure)))

    def test_a_value_that_is_no_number_raises_type_error(self):
        with self.assertRaises(TypeError):
            vaptab.table("0", 100)

    def test_off_the_saturation_line_a_saturation_temperature_is_nan(self):
        # Neither 374.15 for 30 MPa nor 0.01 for 0: the line's pressures run
        # from that of 0.01 degrees C to that of 374.15.
        lowest, highest = (vaptab.saturation(np.float32(t))["p_MPa"] for t in (0.01, 374.15))
        p = np.array([30.0, 0.0, -1.0, np.nan, np.inf, np.nextafter(float(lowest), 0), float(lowest),
                      float(highest), np.nextafter(float(highest), 30), 0.1])
        t = vaptab.saturation_temperature(p)
        self.assertTrue(np.isnan(t[[0, 1, 2, 3, 4, 5, 8]]).all())
        self.assertEqual([f32_bits(x) for x in t[[6, 7]]], [f32_bits(0.01), f32_bits(374.15)])
        self.assertEqual(f32_bits(t[9]), f32_bits(vaptab.table(0.1, 0.1, pressure=True)["t_C"][0]))


class Columns(unittest.TestCase):
    ALL = FIELDS + ENERGY_FIELDS

    def test_without_columns_the_fields_and_dtypes_are_todays(self):
        row = np.dtype([(name, np.float32) for name in FIELDS])
        by_pressure = np.dtype([("p_set_MPa", np.float64)] + [(name, np.float32) for name in FIELDS])
        for rows, dtype in ((vaptab.table(0, 370), row), (vaptab.table(0, 370, columns=None), row),
                            (vaptab.saturation([0, 100]), row), (vaptab.saturation(100, columns=None), row),
                            (vaptab.table(0.5, 5, 0.5, pressure=True), by_pressure)):
            with self.subTest(dtype=dtype):
                self.assertEqual(rows.dtype, dtype)
                self.assertEqual(rows.dtype.itemsize, dtype.itemsize)

    def test_the_fields_are_the_keys_in_their_order_with_the_values_of_the_rows(self):
        t = np.arange(0, 360, 7.5, dtype=np.float32)
        plain = vaptab.saturation(t)
        for columns in (["v2_m3_kg", "t_C", "h2_kJ_kg"], ("v2_m3_kg", "t_C", "h2_kJ_kg"), "v2_m3_kg,t_C,h2_kJ_kg"):
            with self.subTest(columns=columns):
                rows = vaptab.saturation(t, columns=columns)
                self.assertEqual(rows.dtype.names, ("v2_m3_kg", "t_C", "h2_kJ_kg"))
                self.assertEqual(rows.shape, t.shape)
                self.assertTrue(all(rows.dtype[name] == np.float32 for name in rows.dtype.names))
                np.testing.assert_array_equal(bits(rows, ("v2_m3_kg", "t_C")), bits(plain, ("v2_m3_kg", "t_C")))
        # A table's columns have its rows' values; by pressure p_set_MPa stays float64.
        table = vaptab.table(0.5, 5, 0.5, pressure=True, columns="h1_kJ_kg,p_set_MPa,p_MPa")
        plain = vaptab.table(0.5, 5, 0.5, pressure=True)
        self.assertEqual(table.dtype, np.dtype([("h1_kJ_kg", np.float32), ("p_set_MPa", np.float64),
                                                ("p_MPa", np.float32)]))
        np.testing.assert_array_equal(table["p_set_MPa"], plain["p_set_MPa"])
        np.testing.assert_array_equal(bits(table, ("p_MPa",)), bits(plain, ("p_MPa",)))

    def test_all_is_every_key_and_by_pressure_p_set_first(self):
        cases = [(vaptab.saturation(np.zeros((2, 3)), columns="all"), self.ALL),
                 (vaptab.table(0, 100, columns="all"), self.ALL),
                 (vaptab.table(0, 100, columns=["all"]), self.ALL),
                 (vaptab.table(1, 5, pressure=True, columns="all"), ("p_set_MPa",) + self.ALL)]
        for rows, names in cases:
            with self.subTest(names=names[0]):
                self.assertEqual(rows.dtype.names, names)
                self.assertEqual([rows.dtype[name] for name in names],
                                 [np.float64 if name == "p_set_MPa" else np.float32 for name in names])
        self.assertEqual(cases[0][0].shape, (2, 3))

    def test_unknown_repeated_or_no_keys_raise_value_error_naming_the_key(self):
        cases = [
            (lambda c: vaptab.saturation(100, columns=c), "t_C,h3_kJ_kg", "h3_kJ_kg"),
            (lambda c: vaptab.saturation(100, columns=c), ["t_C", "T_C"], "T_C"),
            (lambda c: vaptab.saturation(100, columns=c), "h1_kJ_kg,t_C,h1_kJ_kg", "h1_kJ_kg"),
            (lambda c: vaptab.table(0, 100, columns=c), ["p_MPa", "p_MPa"], "p_MPa"),
            (lambda c: vaptab.table(0, 100, columns=c), "t_C,", "''"),
            (lambda c: vaptab.table(0, 100, columns=c), "all,t_C", "all"),
            (lambda c: vaptab.saturation(100, columns=c), "p_set_MPa", "p_set_MPa"),
            (lambda c: vaptab.table(0, 100, columns=c), ["t_C", "p_set_MPa"], "p_set_MPa"),
            (lambda c: vaptab.table(1, 5, pressure=True, columns=c), "p_set_MPa,p_set_MPa", "p_set_MPa"),
            (lambda c: vaptab.table(0, 100, columns=c), [], "no column"),
            (lambda c: vaptab.saturation(100, columns=c), "", "no column"),
        ]
        for call, columns, named in cases:
            with self.subTest(columns=columns):
                with self.assertRaises(ValueError) as raised:
                    call(columns)
                self.assertIn(named, str(raised.exception))

    def test_the_liquid_without_a_value_is_nan_and_the_steam_is_a_number(self):
        # 366 degrees C after 360, whose Z the liquid volume keeps.
        rows = vaptab.saturation([360, 366], columns="all", carry=True)
        for name in ("h1_kJ_kg", "s1_kJ_kgK", "u1_kJ_kg", "hfg_kJ_kg"):
            with self.subTest(name=name):
                self.assertTrue(np.isfinite(rows[name][0]))
                self.assertTrue(np.isnan(rows[name][1]))
        for name in ("h2_kJ_kg", "s2_kJ_kgK", "u2_kJ_kg", "v1_m3_kg"):
            with self.subTest(name=name):
                self.assertTrue(np.isfinite(rows[name][1]))

    def test_the_published_values_of_the_formulation(self):
        # IFC-67, evaluated apart from the program: h1 to 4 decimals, h2 to 3, s to 5, each within
        # one unit of its last digit and half a float32's spacing.
        cases = [(100, 419.0647, 2676.009, 1.30687, 7.35538), (200, 852.3710, 2790.940, 2.33066, 6.42776),
                 (300, 1345.0539, 2751.029, 3.25517, 5.70812)]
        rows = vaptab.saturation([case[0] for case in cases], columns="h1_kJ_kg,h2_kJ_kg,s1_kJ_kgK,s2_kJ_kgK")
        for row, (T, *published) in zip(rows, cases):
            for name, value, unit in zip(rows.dtype.names, published, (1e-4, 1e-3, 1e-5, 1e-5)):
                with self.subTest(T=T, name=name):
                    x = row[name]
                    self.assertLessEqual(abs(float(x) - value), unit + float(np.spacing(x)) / 2)

    def test_the_energy_values_are_the_c_interfaces(self):
        t = np.arange(-80, 2700, 0.37, dtype=np.float32)
        rows = vaptab.saturation(t, columns="all", carry=True)
        expected_rows, expected_energies = c_saturation_energies(t)
        np.testing.assert_array_equal(bits(rows), expected_rows)
        np.testing.assert_array_equal(bits(rows, ENERGY_FIELDS), expected_energies)
        self.assertTrue(np.isnan(rows["h1_kJ_kg"]).any())
        points = vaptab.saturation(t, columns="all")
        expected_rows, expected_energies, _ = c_points(t, energies=True)
        np.testing.assert_array_equal(bits(points), expected_rows)
        np.testing.assert_array_equal(bits(points, ENERGY_FIELDS), expected_energies)
        for arguments, units in ((dict(first=0, last=400, step=0.5), (0, 0, 400000, 500)),
                                 (dict(first=0.000612, last=22.12, step=0.01, pressure=True),
                                  (1, 612, 22120000, 10000))):
            with self.subTest(**arguments):
                table = vaptab.table(**arguments, columns="all")
                expected_rows, expected_energies, p_set = c_table_energies(*units)
                np.testing.assert_array_equal(bits(table), expected_rows)
                np.testing.assert_array_equal(bits(table, ENERGY_FIELDS), expected_energies)
                if units[0] == 1:
                    np.testing.assert_array_equal(table["p_set_MPa"], p_set)

    def test_a_failing_row_still_raises_math_error(self):
        for call, function in ((lambda: vaptab.saturation([0, 100, -93, 50], columns="h1_kJ_kg"), "log"),
                               (lambda: vaptab.table(2700, 2800, columns=["t_C"]), "exp")):
            with self.subTest(function=function), self.assertRaises(vaptab.MathError) as raised:
                call()
            self.assertEqual((raised.exception.function, raised.exception.index), (function, 2))
            self.assertEqual(raised.exception.rows.dtype.names, raised.exception.rows.dtype.names[:1])
            self.assertEqual(len(raised.exception.rows), 2)


class MathErrors(unittest.TestCase):
    def assert_math_error(self, call, function, kind, index):
        with self.assertRaises(vaptab.MathError) as raised:
            call()
        error = raised.exception
        self.assertIsInstance(error, ArithmeticError)
        self.assertEqual((error.function, error.kind, error.index), (function, kind, index))
        self.assertIn(f"{function}: {kind}", str(error))

    def test_each_failure_says_its_function_kind_and_row(self):
        cases = [
            (lambda: vaptab.table(370, 400), "log", "singularity", 0),
            (lambda: vaptab.table(2700, 2800), "exp", "overflow", 2),
            (lambda: vaptab.table(7650, 7660, 1), "exp", "overflow", 4),
            (lambda: vaptab.saturation([0, 100, -93, 50]), "log", "domain", 2),
            (lambda: vaptab.saturation(-250), "log", "singularity", 0),
            (lambda: vaptab.saturation(np.array([[0, 10, 20], [2720, 30, 40]])), "exp", "overflow", 3),
        ]
        for call, function, kind, index in cases:
            with self.subTest(function=function, kind=kind, index=index):
                self.assert_math_error(call, function, kind, index)

    def test_math_error_is_the_modules_own_arithmetic_error(self):
        self.assertTrue(issubclass(vaptab.MathError, ArithmeticError))
        self.assertEqual(vaptab.MathError.__module__, "vaptab")


class PointsOnTheirOwn(unittest.TestCase):
    def test_a_point_is_the_same_whatever_else_is_asked_and_in_any_order(self):
        # 370 degrees C beside 100 has no v1, as alone: a table would take
        # the Z of 100 degrees, 0.001128, which is no value of 370's.
        t = np.array([100, 370, 360, 380, -90, 410, 0], dtype=np.float32)
        alone = np.stack([bits(np.atleast_1d(vaptab.saturation(x)))[0] for x in t])
        for order in (np.arange(len(t)), np.arange(len(t))[::-1], np.array([3, 0, 6, 1, 5, 2, 4])):
            with self.subTest(order=list(order)):
                np.testing.assert_array_equal(bits(vaptab.saturation(t[order])), alone[order])
        v1 = vaptab.saturation(t)["v1_m3_kg"]
        np.testing.assert_array_equal(np.isnan(v1), np.isin(t, [370, 380, -90]))
        # Where the point has a v1, it is the table's, bit for bit.
        table = vaptab.saturation(t[[0, 2, 5, 6]], carry=True)
        np.testing.assert_array_equal(bits(vaptab.saturation(t[[0, 2, 5, 6]])), bits(table))

    def test_370_degrees_alone_has_no_v1_where_a_first_table_row_fails(self):
        row = vaptab.saturation(370.0)
        self.assertTrue(np.isnan(row["v1_m3_kg"]))
        self.assertEqual(f32_bits(row["p_MPa"]), f32_bits(vaptab.saturation([360, 370], carry=True)["p_MPa"][1]))
        with self.assertRaises(vaptab.MathError):
            vaptab.saturation(370.0, carry=True)

    def test_a_nan_in_carried_rows_leaves_the_kept_z_alone(self):
        carried = vaptab.saturation([360, np.nan, 370], carry=True)
        self.assertTrue(np.isnan(carried["v1_m3_kg"][1]))
        self.assertEqual(f32_bits(carried["v1_m3_kg"][2]), f32_bits(0.0019121957))
        # Alone, NaN is every value of its own point and of no other.
        points = vaptab.saturation([360, np.nan, 100])
        self.assertTrue(all(np.isnan(points[name][1]) for name in FIELDS))
        np.testing.assert_array_equal(bits(points[[0, 2]]), bits(vaptab.saturation([360, 100])))


class MathErrorRows(unittest.TestCase):
    def test_the_error_carries_the_rows_before_the_failing_one(self):
        cases = [
            (lambda: vaptab.table(2700, 2800), vaptab.table(2700, 2710), 2),
            (lambda: vaptab.table(7650, 7660, 1, columns="t_C,h2_kJ_kg"),
             vaptab.table(7650, 7653, 1, columns="t_C,h2_kJ_kg"), 4),
            (lambda: vaptab.saturation(np.array([[0, 10, 20], [2720, 30, 40]])), vaptab.saturation([0, 10, 20]), 3),
            (lambda: vaptab.saturation(-250), vaptab.saturation(np.zeros(0)), 0),
            (lambda: vaptab.saturation([360, 370, 380, -93], carry=True),
             vaptab.saturation([360, 370, 380], carry=True), 3),
        ]
        for call, before, index in cases:
            with self.subTest(index=index), self.assertRaises(vaptab.MathError) as raised:
                call()
            error = raised.exception
            self.assertEqual(error.index, index)
            self.assertEqual(error.rows.dtype, before.dtype)
            self.assertEqual(error.rows.shape, (index,))
            np.testing.assert_array_equal(bits(error.rows, [n for n in before.dtype.names if n != "p_set_MPa"]),
                                          bits(before, [n for n in before.dtype.names if n != "p_set_MPa"]))

    def test_a_table_by_pressure_that_fails_keeps_its_pressures(self):
        # 22.12 MPa takes 374.15 degrees C, whose Z is not computed: a first row there fails.
        with self.assertRaises(vaptab.MathError) as raised:
            vaptab.table(22.12, 22.12, pressure=True)
        self.assertEqual((raised.exception.index, len(raised.exception.rows)), (0, 0))
        self.assertEqual(raised.exception.rows.dtype.names[0], "p_set_MPa")


class Interrupts(unittest.TestCase):
    def test_ctrl_c_ends_the_longest_table_at_once(self):
        # 22 million rows by pressure, some 15 s of computing: SIGINT half a
        # second in raises KeyboardInterrupt well within a second.
        child = subprocess.Popen(
            [sys.executable, "-c", "import time, vaptab\n"
             "print('computing', flush=True)\n"
             "try:\n"
             "    vaptab.table(0.000612, 22.12, 0.000001, pressure=True)\n"
             "    print('finished', flush=True)\n"
             "except KeyboardInterrupt:\n"
             "    print('interrupted', flush=True)\n"],
            stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(child.stdout.readline(), "computing\n")
            time.sleep(0.5)
            child.send_signal(signal.SIGINT)
            sent = time.monotonic()
            self.assertEqual(child.stdout.readline(), "interrupted\n")
            self.assertLess(time.monotonic() - sent, 1.0)
            self.assertEqual(child.wait(timeout=10), 0)
        finally:
            child.kill()
            child.wait()
            child.stdout.close()


class Package(unittest.TestCase):
    def test_the_functions_pickle_by_name_and_run_in_a_pool(self):
        for function in (vaptab.saturation, vaptab.table, vaptab.saturation_temperature):
            with self.subTest(function=function.__name__):
                self.assertIs(pickle.loads(pickle.dumps(function)), function)
        with multiprocessing.get_context("spawn").Pool(2) as pool:
            rows = pool.map(vaptab.saturation, [100.0, 370.0, [0.0, 50.0]])
            tables = pool.starmap(vaptab.table, [(0, 100), (1, 5, 1, True)])
            with self.assertRaises(vaptab.MathError) as raised:
                pool.map(vaptab.saturation, [[0, 100, -93]])
        np.testing.assert_array_equal(bits(rows[0]), bits(vaptab.saturation(100.0)))
        self.assertTrue(np.isnan(rows[1]["v1_m3_kg"]))
        np.testing.assert_array_equal(bits(rows[2]), bits(vaptab.saturation([0.0, 50.0])))
        np.testing.assert_array_equal(bits(tables[1]), bits(vaptab.table(1, 5, 1, True)))
        error = raised.exception
        self.assertEqual((error.function, error.kind, error.index, len(error.rows)), ("log", "domain", 2, 2))

    def test_the_stub_declares_each_function_with_its_parameters(self):
        directory = os.path.dirname(vaptab.__file__)
        self.assertTrue(os.path.isfile(os.path.join(directory, "py.typed")))
        with open(os.path.join(directory, "__init__.pyi"), encoding="utf-8") as stub:
            tree = ast.parse(stub.read())
        declared = {node.name: node for node in tree.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
        self.assertEqual(sorted(declared), sorted(vaptab.__all__))
        for name in ("saturation", "saturation_temperature", "table"):
            with self.subTest(name=name):
                arguments = declared[name].args
                stub_parameters = [(a.arg, "positional") for a in arguments.args] + [
                    (a.arg, "keyword") for a in arguments.kwonlyargs]
                parameters = [(p.name, "keyword" if p.kind is p.KEYWORD_ONLY else "positional")
                              for p in inspect.signature(getattr(vaptab, name)).parameters.values()]
                self.assertEqual(stub_parameters, parameters)
        self.assertEqual(declared["MathError"].bases[0].id, "ArithmeticError")

    def test_the_compiled_module_lies_inside_the_package(self):
        self.assertEqual(vaptab._vaptab.__name__, "vaptab._vaptab")
        self.assertEqual(vaptab.saturation.__module__, "vaptab")
        self.assertIs(vaptab.MathError, vaptab._vaptab.MathError)


class Scalars(unittest.TestCase):
    def test_a_scalar_gives_a_record_of_numpy_scalars_as_numpy_does(self):
        for t in (100.0, 100, np.float32(100), np.float64(100), np.array(100.0)):
            with self.subTest(t=repr(t)):
                row = vaptab.saturation(t)
                self.assertIsInstance(row, np.void)
                self.assertIsInstance(row["p_MPa"], np.float32)
                self.assertEqual(f32_bits(row["p_MPa"]), f32_bits(0.101325266))
        self.assertIsInstance(vaptab.saturation(100.0, columns="h2_kJ_kg")["h2_kJ_kg"], np.float32)
        self.assertIsInstance(vaptab.saturation_temperature(0.1), np.float32)
        # An array of one is still an array.
        self.assertEqual(vaptab.saturation([100.0]).shape, (1,))
        self.assertEqual(vaptab.saturation_temperature([0.1]).shape, (1,))


class Pandas(unittest.TestCase):
    def test_a_data_frame_takes_the_table_as_it_is(self):
        try:
            import pandas
        except ImportError:
            # scripts/install-build-deps.sh installs it (debian/control).
            if os.environ.get("CI") == "true":
                raise
            self.skipTest("python3-pandas is not installed")
        frame = pandas.DataFrame(vaptab.table(0, 370))
        self.assertEqual(list(frame.columns), list(FIELDS))
        self.assertEqual(len(frame), 38)
        self.assertEqual(frame["p_MPa"].dtype, np.float32)
        self.assertEqual(f32_bits(frame.set_index("t_C").loc[100.0, "p_MPa"]), f32_bits(0.101325266))


class Interpreter(unittest.TestCase):
    def test_help_explains_the_module_and_each_function(self):
        self.assertIn("IFC-67", vaptab.__doc__)
        for function in (vaptab.table, vaptab.saturation, vaptab.saturation_temperature):
            with self.subTest(function=function.__name__):
                self.assertTrue(function.__doc__.startswith(function.__name__ + "("))
        for function in (vaptab.table, vaptab.saturation):
            with self.subTest(function=function.__name__):
                self.assertIn("columns=None", function.__doc__)
        self.assertIn("u2_kJ_kg", vaptab.saturation.__doc__)
        self.assertIn("p_set_MPa", vaptab.table.__doc__)
        self.assertIn("enthalpy", vaptab.__doc__)
        self.assertIn("function", vaptab.MathError.__doc__)
        self.assertEqual(vaptab.__version__, "3.00")

    def test_a_long_array_is_computed_without_the_interpreters_lock(self):
        # While one thread computes two million rows, this one keeps
        # running Python code, which it could not if the lock were held: its
        # turns span most of the call, not just a switch interval of it.
        t = np.arange(0, 1000, 0.0005, dtype=np.float32)
        call = []

        def compute():
            start = time.perf_counter()
            vaptab.saturation(t)
            call.extend((start, time.perf_counter()))

        worker = threading.Thread(target=compute)
        turns = []
        worker.start()
        while worker.is_alive():
            turns.append(time.perf_counter())
        worker.join()
        start, end = call
        during = [turn for turn in turns if start < turn < end]
        self.assertGreater(during[-1] - during[0], (end - start) / 2)

if __name__ == "__main__":
    unittest.main()
