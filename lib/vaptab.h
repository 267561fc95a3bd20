/* vaptab: saturation properties of water and steam by IFC-67, with the
 * fixed single-precision roundings of the vaptab program, so that every
 * value is the program's own bit for bit.
 *
 * For C99 and C++. Every function may be called from any number of threads
 * at once, each with its own vaptab_state. The library keeps nothing
 * between calls but what the caller's state holds; it prints nothing, never
 * ends the process, and touches no signal, descriptor, locale or other
 * global state of its caller. No C++ exception leaves a function of it.
 *
 * Two rules give a row's liquid volume v1. The table's rule, of the
 * functions that take a vaptab_state: rows computed in order through one
 * state, each taking the Z that the state kept from the last row whose
 * radicand was large enough where its own is below 1e-6 (from 365 to
 * 406 °C, for instance), as the program's table does. The point rule, of
 * vaptab_point and the functions named after it: every point computed on
 * its own, v1 NaN where its radicand is below 1e-6, whatever was computed
 * before. */
#ifndef VAPTAB_H
#define VAPTAB_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** In C++ the enumerations are int, as in C, so that a value of another
 *  program's making that names none of them is still a value. */
#ifdef __cplusplus
#define VAPTAB_ENUM_INT : int
#else
#define VAPTAB_ENUM_INT
#endif

/** In C++ every function is noexcept; no exception leaves the library. */
#ifdef __cplusplus
#define VAPTAB_NOEXCEPT noexcept
#else
#define VAPTAB_NOEXCEPT
#endif

/** The version these declarations belong to, as vaptab_version() gives it. */
#define VAPTAB_VERSION "3.00"

/** The same version as a number, the version times 1000 (3.00 is 3000), as
 *  vaptab_version_number() gives it: a program built with one header can
 *  check that it runs with the library of that header, or a later one. */
#define VAPTAB_VERSION_NUMBER 3000

/** What a call came to. A failing math function says which and how; the
 *  row where it failed is the count of rows done that the call gives. A
 *  later library may give a status of its own that this list lacks:
 *  vaptab_status_text gives the words of every status. The statuses from
 *  VAPTAB_INVALID_FIRST_TEMPERATURE on came with VAPTAB_1.2; the functions
 *  of earlier versions give none of them but VAPTAB_OUT_OF_MEMORY and
 *  VAPTAB_INTERNAL_FAILURE, which stand where an exception would otherwise
 *  have left the library. */
typedef enum vaptab_status VAPTAB_ENUM_INT {
  VAPTAB_OK = 0,              /**< every row asked for is done */
  VAPTAB_EXP_OVERFLOW = 1,    /**< exp of a finite value beyond the double range */
  VAPTAB_LOG_SINGULARITY = 2, /**< log of 0 */
  VAPTAB_LOG_DOMAIN = 3,      /**< log of a negative value */
  VAPTAB_SQRT_DOMAIN = 4,     /**< sqrt of a negative value */
  VAPTAB_INVALID_ARGUMENT =
      5, /**< a null pointer, a step of 0 or less, a value out of range or with too many decimals */
  VAPTAB_OUTPUT_TOO_SMALL = 6, /**< the table has more rows than the caller's arrays hold; nothing is computed */
  /* The command line's refusals of a table's FIRST, LAST and STEP, each
   * with its rule: vaptab_command_line_sequence. */
  VAPTAB_INVALID_FIRST_TEMPERATURE = 7,       /**< not a number from -999 to 9999 with at most 3 decimals */
  VAPTAB_INVALID_LAST_TEMPERATURE = 8,        /**< the same rule */
  VAPTAB_LAST_TEMPERATURE_NOT_ABOVE_ZERO = 9, /**< a table by temperature must end above 0 °C */
  VAPTAB_INVALID_TEMPERATURE_STEP = 10,       /**< not a number from 0.001 to 10999 with at most 3 decimals */
  VAPTAB_INVALID_FIRST_PRESSURE = 11,         /**< not a number of the saturation line's MPa with at most 6 decimals */
  VAPTAB_INVALID_LAST_PRESSURE = 12,          /**< the same rule */
  VAPTAB_INVALID_PRESSURE_STEP = 13,          /**< not a number from 0.000001 to 22.12 MPa with at most 6 decimals */
  VAPTAB_OFF_THE_SATURATION_LINE = 14,        /**< a pressure below or above the saturation line, or NaN */
  VAPTAB_OUT_OF_MEMORY = 15,                  /**< memory the call needed could not be had; nothing is computed */
  VAPTAB_INTERNAL_FAILURE = 16                /**< anything else that went wrong inside the library */
} vaptab_status;

/** A sentence for every status, e.g. "log: singularity (logarithm of zero)"
 *  or, for a refusal, the command line's own words and rule: "invalid step
 *  (a number from 0.001 to 10999 with at most 3 decimals)"; "unknown
 *  status" for a value that is none of them. Static storage. */
const char *vaptab_status_text(vaptab_status status) VAPTAB_NOEXCEPT;

/** The failing function of a math status, "exp", "log" or "sqrt"; NULL for
 *  any other status. Static storage. */
const char *vaptab_status_function(vaptab_status status) VAPTAB_NOEXCEPT;

/** How a math status failed, "domain", "singularity" or "overflow"; NULL
 *  for any other status. Static storage. */
const char *vaptab_status_kind(vaptab_status status) VAPTAB_NOEXCEPT;

/** What the liquid volume keeps from row to row under the table's rule: the
 *  Z of its last row whose radicand was large enough, used by a row whose
 *  radicand is below 1e-6 (from 365 to 406 °C, for instance). Owned by the
 *  caller; rows computed in order through one state are the program's
 *  rows, and two states never touch each other. A row whose Z is not a
 *  finite number (that of a NaN temperature) leaves the state as it was. */
typedef struct vaptab_state {
  float retained_z; /**< 0 until a row computes it */
} vaptab_state;

/** A state as a table starts with: retained_z 0. */
#define VAPTAB_STATE_INIT \
  { 0.0f }

/** Sets *state to VAPTAB_STATE_INIT. */
void vaptab_state_init(vaptab_state *state) VAPTAB_NOEXCEPT;

/** One row of the table: the six values the program prints, as singles. */
typedef struct vaptab_row {
  float t_C;        /**< temperature, °C */
  float p_MPa;      /**< saturation pressure, MPa absolute */
  float p_kgf_m2;   /**< saturation pressure, kgf/m² absolute */
  float v1_m3_kg;   /**< specific volume of saturated liquid, m³/kg */
  float v2_m3_kg;   /**< specific volume of saturated steam, m³/kg */
  float rho2_kg_m3; /**< steam density, the single nearest to 1/v2, kg/m³ */
} vaptab_row;

/** The row at t_C through *state by the table's rule, as the program
 *  computes a table row (the saturation pressure, then the two volumes at
 *  that pressure). Any t_C is evaluated. On a math failure *row and *state
 *  are left as they were and the status says which function failed;
 *  VAPTAB_INVALID_ARGUMENT for a null pointer. For a value of its own
 *  whatever came before, vaptab_point. */
vaptab_status vaptab_saturation(vaptab_state *state, float t_C, vaptab_row *row) VAPTAB_NOEXCEPT;

/** The rows at t_C[0] to t_C[count - 1] by the table's rule, in that order
 *  through *state, into
 *  rows[0] to rows[count - 1]. Stops at the first math failure: *done (when
 *  done is not NULL) is then the index of the failing row, whose rows[] and
 *  those after it are not written, and *state is the one after the row
 *  before it; otherwise *done is count. VAPTAB_INVALID_ARGUMENT (nothing
 *  done) for a null state, or a null array with count above 0. */
vaptab_status vaptab_saturation_array(vaptab_state *state, const float *t_C, size_t count, vaptab_row *rows,
                                      size_t *done) VAPTAB_NOEXCEPT;

/** The enthalpy, entropy and internal energy of a row's saturated liquid
 *  (1) and steam (2), as singles, from the IFC-67 Gibbs functions at the
 *  row's t_C and p_MPa, each the single nearest to its formula's value.
 *  The reference state is u1 = 0 and s1 = 0 of the liquid at 0.01 °C.
 *  Where the liquid's function has no real value (on the saturation line
 *  from 364.64 to 406.2 °C and from −93.5 to −80.3 °C) h1, s1, u1 and hfg
 *  are the quiet NaN while the steam's values are still computed. */
typedef struct vaptab_energies {
  float h1_kJ_kg;  /**< enthalpy of saturated liquid, kJ/kg */
  float h2_kJ_kg;  /**< enthalpy of saturated steam, kJ/kg */
  float hfg_kJ_kg; /**< enthalpy of evaporation h2 − h1, kJ/kg */
  float s1_kJ_kgK; /**< entropy of saturated liquid, kJ/(kg·K) */
  float s2_kJ_kgK; /**< entropy of saturated steam, kJ/(kg·K) */
  float u1_kJ_kg;  /**< internal energy of saturated liquid, kJ/kg */
  float u2_kJ_kg;  /**< internal energy of saturated steam, kJ/kg */
} vaptab_energies;

/** vaptab_saturation, and then the energy values of the row into
 *  *energies. They never fail: the status is the row's, and on its failure
 *  *row, *energies and *state are left as they were. VAPTAB_INVALID_ARGUMENT
 *  for a null pointer. */
vaptab_status vaptab_saturation_energies(vaptab_state *state, float t_C, vaptab_row *row,
                                         vaptab_energies *energies) VAPTAB_NOEXCEPT;

/** vaptab_saturation_array, and the energy values of rows[k] into
 *  energies[k]: a math failure stops it as it stops the rows, energies[]
 *  written up to the row before the failing one. VAPTAB_INVALID_ARGUMENT
 *  (nothing done) for a null state, or a null array with count above 0. */
vaptab_status vaptab_saturation_energies_array(vaptab_state *state, const float *t_C, size_t count, vaptab_row *rows,
                                               vaptab_energies *energies, size_t *done) VAPTAB_NOEXCEPT;

/** What a table's first, last and step are. */
typedef enum vaptab_basis VAPTAB_ENUM_INT {
  VAPTAB_BY_TEMPERATURE = 0, /**< °C, counted in thousandths */
  VAPTAB_BY_PRESSURE = 1     /**< MPa absolute, counted in millionths */
} vaptab_basis;

/** The rows of a table: first, first + step, ... up to last, in exact
 *  units of its basis (thousandths of °C or millionths of MPa). */
typedef struct vaptab_sequence {
  vaptab_basis basis;
  int64_t first; /**< units of the basis */
  int64_t last;
  int64_t step; /**< above 0 */
} vaptab_sequence;

/** Fills *sequence from first, last and step in °C or MPa, as the program's
 *  command line reads them: each must be, written with the fewest digits
 *  that read back as the same double, a number with at most 3 decimals
 *  (°C) or 6 (MPa), of magnitude at most 10^12 units; step above 0. No range
 *  of the formulation is enforced. VAPTAB_INVALID_ARGUMENT otherwise, with
 *  *sequence unchanged. */
vaptab_status vaptab_sequence_of(vaptab_basis basis, double first, double last, double step,
                                 vaptab_sequence *sequence) VAPTAB_NOEXCEPT;

/** How many rows the table has: trunc((last − first) / step) + 1 in units,
 *  0 when that is 0 or less, or for an invalid sequence or NULL. */
size_t vaptab_table_size(const vaptab_sequence *sequence) VAPTAB_NOEXCEPT;

/** The rows of *sequence by the table's rule, in order through *state, exactly as the program's
 *  command line makes them (with a fresh state, its rows bit for bit): row
 *  k lies at first + k·step units; by temperature its t_C is the single
 *  nearest to that many thousandths of a degree, by pressure the
 *  saturation temperature (vaptab_saturation_temperature, but for a
 *  pressure off the saturation line the temperature of its nearer end) of
 *  that many millionths of an MPa, which as a double also goes to p_set_MPa[k] when
 *  p_set_MPa is not NULL (a table by temperature leaves it alone).
 *  capacity is the length of rows (and of p_set_MPa). A math failure stops
 *  the table as vaptab_saturation_array does, *done (when not NULL) saying
 *  how many rows were done. VAPTAB_OUTPUT_TOO_SMALL when capacity is below
 *  vaptab_table_size; VAPTAB_INVALID_ARGUMENT for a null state or sequence,
 *  an invalid sequence, or rows NULL for a table with rows; for these two
 *  nothing is computed and *done is 0. */
vaptab_status vaptab_table(vaptab_state *state, const vaptab_sequence *sequence, vaptab_row *rows, double *p_set_MPa,
                           size_t capacity, size_t *done) VAPTAB_NOEXCEPT;

/** vaptab_table, and the energy values of rows[k] into energies[k], which
 *  holds capacity of them: a math failure stops it as it stops the rows.
 *  VAPTAB_INVALID_ARGUMENT (nothing computed, *done 0) also for energies
 *  NULL in a table with rows. */
vaptab_status vaptab_table_energies(vaptab_state *state, const vaptab_sequence *sequence, vaptab_row *rows,
                                    vaptab_energies *energies, double *p_set_MPa, size_t capacity,
                                    size_t *done) VAPTAB_NOEXCEPT;

/** The saturation temperature of p_MPa, °C: the single from 0.01 to
 *  374.15 °C whose saturation pressure, as the rows compute it, is nearest
 *  to p_MPa (of two as near, the lower). A pressure off the saturation
 *  line, below the pressure of 0.01 °C (0.000612 MPa) or above that of
 *  374.15 °C (22.12 MPa), has none and gives NaN, as NaN does (the first
 *  library gave the nearer end of the line instead, a temperature whose
 *  pressure is not p_MPa); vaptab_saturation_temperature_of says which
 *  with a status. Never fails. A table by pressure takes the temperature
 *  of the nearer end for a pressure off the line, as it always did. */
float vaptab_saturation_temperature(double p_MPa) VAPTAB_NOEXCEPT;

/** The version of the library and of the program it comes with, "3.00".
 *  Static storage. */
const char *vaptab_version(void) VAPTAB_NOEXCEPT;

/* Since VAPTAB_1.2 (package 3.00-2): the point rule, the command line's
 * refusals, statuses for the saturation temperature, tables in memory of
 * the library's allocating, and the version as a number. */

/** The library's version as a number, VAPTAB_VERSION_NUMBER of its header:
 *  3000 for 3.00. */
int vaptab_version_number(void) VAPTAB_NOEXCEPT;

/** The bits of a point's `missing`: one for each value of a row and of its
 *  energy values, set where that value is NaN. By the point rule v1 has no
 *  value where the radicand of its Z is below 1e-6 (from 365 to 406 °C and
 *  from -93.5 to -80.3 °C on the saturation line); the liquid's energy
 *  values have none from 364.64 to 406.2 °C; a NaN t_C has no value at
 *  all. */
#define VAPTAB_MISSING_T_C 0x0001u
#define VAPTAB_MISSING_P_MPA 0x0002u
#define VAPTAB_MISSING_P_KGF_M2 0x0004u
#define VAPTAB_MISSING_V1 0x0008u
#define VAPTAB_MISSING_V2 0x0010u
#define VAPTAB_MISSING_RHO2 0x0020u
#define VAPTAB_MISSING_H1 0x0040u
#define VAPTAB_MISSING_H2 0x0080u
#define VAPTAB_MISSING_HFG 0x0100u
#define VAPTAB_MISSING_S1 0x0200u
#define VAPTAB_MISSING_S2 0x0400u
#define VAPTAB_MISSING_U1 0x0800u
#define VAPTAB_MISSING_U2 0x1000u

/** The row at t_C by the point rule: computed on its own, with no state, so
 *  that it is the same whatever was computed before. Where the radicand of
 *  the liquid's Z reaches 1e-6 the row is the table's row at t_C bit for bit
 *  (whatever the state); elsewhere v1 is NaN, and its bit is set in
 *  *missing (when missing is not NULL) beside those of any other NaN. On a
 *  math failure *row and *missing are left as they were;
 *  VAPTAB_INVALID_ARGUMENT for row NULL. */
vaptab_status vaptab_point(float t_C, vaptab_row *row, unsigned *missing) VAPTAB_NOEXCEPT;

/** The rows at t_C[0] to t_C[count - 1] by the point rule, each on its own,
 *  into rows[0] to rows[count - 1] and their bits into missing[0] to
 *  missing[count - 1] (when missing is not NULL). Stops at the first math
 *  failure as vaptab_saturation_array does, *done (when not NULL) the index
 *  of the failing point; otherwise *done is count. VAPTAB_INVALID_ARGUMENT
 *  (nothing done) for a null array with count above 0. */
vaptab_status vaptab_point_array(const float *t_C, size_t count, vaptab_row *rows, unsigned *missing,
                                 size_t *done) VAPTAB_NOEXCEPT;

/** vaptab_point, and the energy values of the row into *energies. */
vaptab_status vaptab_point_energies(float t_C, vaptab_row *row, vaptab_energies *energies,
                                    unsigned *missing) VAPTAB_NOEXCEPT;

/** vaptab_point_array, and the energy values of rows[k] into energies[k]. */
vaptab_status vaptab_point_energies_array(const float *t_C, size_t count, vaptab_row *rows, vaptab_energies *energies,
                                          unsigned *missing, size_t *done) VAPTAB_NOEXCEPT;

/** Fills *sequence from first, last and step in °C or MPa as the program's
 *  command line takes them, with its ranges: each must be, written with the
 *  fewest digits that read back as the same double, a number with at most 3
 *  decimals (°C) or 6 (MPa); by temperature first and last from -999 to
 *  9999, last above 0, step from 0.001 to 10999; by pressure first and last
 *  on the saturation line, from the pressure of 0.01 °C to that of
 *  374.15 °C (0.000612 to 22.12 MPa in 6 decimals), step from 0.000001 to
 *  22.12. Checked in that order, the first refusal is the status, naming
 *  the value and its rule (VAPTAB_INVALID_FIRST_TEMPERATURE to
 *  VAPTAB_INVALID_PRESSURE_STEP), with *sequence unchanged;
 *  VAPTAB_INVALID_ARGUMENT for sequence NULL or a basis that is neither.
 *  vaptab_sequence_of takes any range. */
vaptab_status vaptab_command_line_sequence(vaptab_basis basis, double first, double last, double step,
                                           vaptab_sequence *sequence) VAPTAB_NOEXCEPT;

/** vaptab_saturation_temperature of p_MPa into *t_C, with a status:
 *  VAPTAB_OFF_THE_SATURATION_LINE, *t_C NaN, for a pressure below the
 *  pressure of 0.01 °C or above that of 374.15 °C, or NaN;
 *  VAPTAB_INVALID_ARGUMENT for t_C NULL. */
vaptab_status vaptab_saturation_temperature_of(double p_MPa, float *t_C) VAPTAB_NOEXCEPT;

/** vaptab_table into arrays of the library's allocating, as long as the
 *  table: *rows, and for a table by pressure *p_set_MPa when p_set_MPa is
 *  not NULL (NULL by temperature), each to be released with vaptab_free. After VAPTAB_OK and after a math failure they
 *  hold the *done rows before the failing one; after any other status both
 *  are NULL and nothing is left allocated: VAPTAB_OUT_OF_MEMORY when they
 *  could not be had, VAPTAB_INVALID_ARGUMENT as for vaptab_table (and rows
 *  NULL). A table without rows gives NULL arrays. */
vaptab_status vaptab_table_alloc(vaptab_state *state, const vaptab_sequence *sequence, vaptab_row **rows,
                                 double **p_set_MPa, size_t *done) VAPTAB_NOEXCEPT;

/** Releases an array of vaptab_table_alloc; NULL does nothing. */
void vaptab_free(void *array) VAPTAB_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* VAPTAB_H */
