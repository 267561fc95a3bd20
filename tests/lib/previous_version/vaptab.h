/* vaptab: saturation properties of water and steam by IFC-67, with the
 * fixed single-precision roundings of the vaptab program, so that every
 * value is the program's own bit for bit.
 *
 * For C99 and C++. Every function may be called from any number of threads
 * at once, each with its own vaptab_state. The library keeps nothing
 * between calls but what the caller's state holds; it prints nothing, never
 * ends the process, and touches no signal, descriptor, locale or other
 * global state of its caller. */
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

/** The version these declarations belong to, as vaptab_version() gives it. */
#define VAPTAB_VERSION "3.00"

/** What a call came to. A failing math function says which and how; the
 *  row where it failed is the count of rows done that the call gives. */
typedef enum vaptab_status VAPTAB_ENUM_INT {
  VAPTAB_OK = 0,              /**< every row asked for is done */
  VAPTAB_EXP_OVERFLOW = 1,    /**< exp of a finite value beyond the double range */
  VAPTAB_LOG_SINGULARITY = 2, /**< log of 0 */
  VAPTAB_LOG_DOMAIN = 3,      /**< log of a negative value */
  VAPTAB_SQRT_DOMAIN = 4,     /**< sqrt of a negative value */
  VAPTAB_INVALID_ARGUMENT =
      5, /**< a null pointer, a step of 0 or less, a value out of range or with too many decimals */
  VAPTAB_OUTPUT_TOO_SMALL = 6 /**< the table has more rows than the caller's arrays hold; nothing is computed */
} vaptab_status;

/** A sentence for every status, e.g. "log: singularity (logarithm of zero)";
 *  "unknown status" for a value that is none of them. Static storage. */
const char *vaptab_status_text(vaptab_status status);

/** The failing function of a math status, "exp", "log" or "sqrt"; NULL for
 *  any other status. Static storage. */
const char *vaptab_status_function(vaptab_status status);

/** How a math status failed, "domain", "singularity" or "overflow"; NULL
 *  for any other status. Static storage. */
const char *vaptab_status_kind(vaptab_status status);

/** What the liquid volume keeps from row to row: the Z of its last row
 *  whose radicand was large enough, used by a row whose radicand is below
 *  1e-6 (from 365 to 406 °C, for instance). Owned by the caller; rows
 *  computed in order through one state are the program's rows, and two
 *  states never touch each other. */
typedef struct vaptab_state {
  float retained_z; /**< 0 until a row computes it */
} vaptab_state;

/** A state as a table starts with: retained_z 0. */
#define VAPTAB_STATE_INIT \
  { 0.0f }

/** Sets *state to VAPTAB_STATE_INIT. */
void vaptab_state_init(vaptab_state *state);

/** One row of the table: the six values the program prints, as singles. */
typedef struct vaptab_row {
  float t_C;        /**< temperature, °C */
  float p_MPa;      /**< saturation pressure, MPa absolute */
  float p_kgf_m2;   /**< saturation pressure, kgf/m² absolute */
  float v1_m3_kg;   /**< specific volume of saturated liquid, m³/kg */
  float v2_m3_kg;   /**< specific volume of saturated steam, m³/kg */
  float rho2_kg_m3; /**< steam density, the single nearest to 1/v2, kg/m³ */
} vaptab_row;

/** The row at t_C through *state, as the program computes a table row (the
 *  saturation pressure, then the two volumes at that pressure). Any t_C is
 *  evaluated. On a math failure *row and *state are left as they were and
 *  the status says which function failed; VAPTAB_INVALID_ARGUMENT for a
 *  null pointer. */
vaptab_status vaptab_saturation(vaptab_state *state, float t_C, vaptab_row *row);

/** The rows at t_C[0] to t_C[count - 1], in that order through *state, into
 *  rows[0] to rows[count - 1]. Stops at the first math failure: *done (when
 *  done is not NULL) is then the index of the failing row, whose rows[] and
 *  those after it are not written, and *state is the one after the row
 *  before it; otherwise *done is count. VAPTAB_INVALID_ARGUMENT (nothing
 *  done) for a null state, or a null array with count above 0. */
vaptab_status vaptab_saturation_array(vaptab_state *state, const float *t_C, size_t count, vaptab_row *rows,
                                      size_t *done);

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
vaptab_status vaptab_saturation_energies(vaptab_state *state, float t_C, vaptab_row *row, vaptab_energies *energies);

/** vaptab_saturation_array, and the energy values of rows[k] into
 *  energies[k]: a math failure stops it as it stops the rows, energies[]
 *  written up to the row before the failing one. VAPTAB_INVALID_ARGUMENT
 *  (nothing done) for a null state, or a null array with count above 0. */
vaptab_status vaptab_saturation_energies_array(vaptab_state *state, const float *t_C, size_t count, vaptab_row *rows,
                                               vaptab_energies *energies, size_t *done);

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
vaptab_status vaptab_sequence_of(vaptab_basis basis, double first, double last, double step, vaptab_sequence *sequence);

/** How many rows the table has: trunc((last − first) / step) + 1 in units,
 *  0 when that is 0 or less, or for an invalid sequence or NULL. */
size_t vaptab_table_size(const vaptab_sequence *sequence);

/** The rows of *sequence, in order through *state, exactly as the program's
 *  command line makes them (with a fresh state, its rows bit for bit): row
 *  k lies at first + k·step units; by temperature its t_C is the single
 *  nearest to that many thousandths of a degree, by pressure the
 *  saturation temperature (vaptab_saturation_temperature) of that many
 *  millionths of an MPa, which as a double also goes to p_set_MPa[k] when
 *  p_set_MPa is not NULL (a table by temperature leaves it alone).
 *  capacity is the length of rows (and of p_set_MPa). A math failure stops
 *  the table as vaptab_saturation_array does, *done (when not NULL) saying
 *  how many rows were done. VAPTAB_OUTPUT_TOO_SMALL when capacity is below
 *  vaptab_table_size; VAPTAB_INVALID_ARGUMENT for a null state or sequence,
 *  an invalid sequence, or rows NULL for a table with rows; for these two
 *  nothing is computed and *done is 0. */
vaptab_status vaptab_table(vaptab_state *state, const vaptab_sequence *sequence, vaptab_row *rows, double *p_set_MPa,
                           size_t capacity, size_t *done);

/** vaptab_table, and the energy values of rows[k] into energies[k], which
 *  holds capacity of them: a math failure stops it as it stops the rows.
 *  VAPTAB_INVALID_ARGUMENT (nothing computed, *done 0) also for energies
 *  NULL in a table with rows. */
vaptab_status vaptab_table_energies(vaptab_state *state, const vaptab_sequence *sequence, vaptab_row *rows,
                                    vaptab_energies *energies, double *p_set_MPa, size_t capacity, size_t *done);

/** The saturation temperature of p_MPa, °C: the single from 0.01 to
 *  374.15 °C whose saturation pressure, as the rows compute it, is nearest
 *  to p_MPa (of two as near, the lower). A pressure below the range gives
 *  0.01 °C, above it 374.15 °C; NaN gives NaN. Never fails. */
float vaptab_saturation_temperature(double p_MPa);

/** The version of the library and of the program it comes with, "3.00".
 *  Static storage. */
const char *vaptab_version(void);

#ifdef __cplusplus
}
#endif

#endif /* VAPTAB_H */
