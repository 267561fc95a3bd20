/* A caller of the library's first version, built against that version's
 * header (first_version/vaptab.h, as it was released) and run with the
 * library of today: the row of 100 °C alone, in an array and in a table
 * must be the worked example's, bit for bit, and an array must still stop
 * at its failing row. Prints the version of the header it was built with
 * and that of the library it runs with; exits 1 at the first difference. */
#include <stdio.h>
#include <string.h>
#include <vaptab.h>

static int failures = 0;

static void expect(int holds, const char *what) {
  if (!holds) {
    fprintf(stderr, "first version caller: %s\n", what);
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
  expect(vaptab_saturation(&state, 100.0f, &row) == VAPTAB_OK && same_bits(&row, &row_of_100),
         "vaptab_saturation at 100 °C is not the worked example");

  const float temperatures[] = {0.0f, 100.0f, -93.0f, 50.0f};
  vaptab_row rows[11];
  size_t done = 99;
  vaptab_state_init(&state);
  expect(vaptab_saturation_array(&state, temperatures, 4, rows, &done) == VAPTAB_LOG_DOMAIN && done == 2 &&
             same_bits(&rows[1], &row_of_100),
         "vaptab_saturation_array does not stop at -93 °C after the row of 100 °C");
  expect(strcmp(vaptab_status_function(VAPTAB_LOG_DOMAIN), "log") == 0, "the failing function is not log");

  vaptab_sequence sequence;
  vaptab_state_init(&state);
  expect(vaptab_sequence_of(VAPTAB_BY_TEMPERATURE, 0, 100, 10, &sequence) == VAPTAB_OK &&
             vaptab_table_size(&sequence) == 11 &&
             vaptab_table(&state, &sequence, rows, NULL, 11, &done) == VAPTAB_OK && done == 11 &&
             same_bits(&rows[10], &row_of_100),
         "the table of 0 to 100 °C does not end with the worked example's row");

  printf("header %s, library %s\n", VAPTAB_VERSION, vaptab_version());
  return failures;
}
