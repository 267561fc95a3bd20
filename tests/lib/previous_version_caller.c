/* A caller of the library's previous version, built against that version's
 * header (previous_version/vaptab.h, as it was released) and run with the
 * library of today: the row of 100 °C with its energy values, the rows of
 * a table through one state, and an array that stops at its failing row
 * must be what that version gave. Prints the version of the header it was
 * built with and that of the library it runs with; exits 1 at the first
 * difference. */
#include <stdio.h>
#include <string.h>
#include <vaptab.h>

static int failures = 0;

static void expect(int holds, const char *what) {
  if (!holds) {
    fprintf(stderr, "previous version caller: %s\n", what);
    failures = 1;
  }
}

/* The worked example's row of 100 °C. */
static const vaptab_row row_of_100 = {100.0f,         0.101325266f,   10332.3017578125f,
                                      0.00104370806f, 1.67299687862f, 0.59772974252f};

static int same_bits(const vaptab_row *a, const vaptab_row *b) { return memcmp(a, b, sizeof *a) == 0; }

int main(void) {
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row;
  vaptab_energies energies;
  char printed[64];
  expect(vaptab_saturation_energies(&state, 100.0f, &row, &energies) == VAPTAB_OK && same_bits(&row, &row_of_100),
         "vaptab_saturation_energies at 100 °C is not the worked example");
  /* h2 and s2 of 100 °C as the README prints them. */
  snprintf(printed, sizeof printed, "%.3f %.4f", energies.h2_kJ_kg, energies.s2_kJ_kgK);
  expect(strcmp(printed, "2676.009 7.3554") == 0, "h2 and s2 of 100 °C are not 2676.009 and 7.3554");

  /* The table's rule: 370 °C takes the Z of 360 °C, as the program's table. */
  {
    const float temperatures[] = {360.0f, 370.0f};
    vaptab_row rows[2];
    vaptab_energies values[2];
    const float v1_of_370 = 0.0019121957f;
    size_t done = 99;
    vaptab_state_init(&state);
    expect(vaptab_saturation_energies_array(&state, temperatures, 2, rows, values, &done) == VAPTAB_OK && done == 2 &&
               memcmp(&rows[1].v1_m3_kg, &v1_of_370, sizeof v1_of_370) == 0,
           "370 °C after 360 °C does not take 360 °C's Z");
  }
  {
    const float temperatures[] = {0.0f, 100.0f, -93.0f, 50.0f};
    vaptab_row rows[4];
    vaptab_energies values[4];
    size_t done = 99;
    vaptab_state_init(&state);
    expect(vaptab_saturation_energies_array(&state, temperatures, 4, rows, values, &done) == VAPTAB_LOG_DOMAIN &&
               done == 2 && same_bits(&rows[1], &row_of_100),
           "vaptab_saturation_energies_array does not stop at -93 °C after the row of 100 °C");
  }
  {
    vaptab_sequence sequence;
    vaptab_row rows[11];
    vaptab_energies values[11];
    size_t done = 99;
    vaptab_state_init(&state);
    expect(vaptab_sequence_of(VAPTAB_BY_TEMPERATURE, 0, 100, 10, &sequence) == VAPTAB_OK &&
               vaptab_table_energies(&state, &sequence, rows, values, NULL, 11, &done) == VAPTAB_OK && done == 11 &&
               same_bits(&rows[10], &row_of_100),
           "the table of 0 to 100 °C does not end with the worked example's row");
  }

  printf("header %s, library %s\n", VAPTAB_VERSION, vaptab_version());
  return failures;
}
