/* Points on their own and a table's refusal from libvaptab, with every
 * status handled: prints the points of 100 and 370 °C (v1 has no value at
 * 370 °C, where a table would take the Z of the row before), then why the
 * command line's rule refuses a table of 19 to 30 MPa. */
#include <stdio.h>
#include <vaptab.h>

int main(void) {
  const float t_C[] = {100.0f, 370.0f};
  vaptab_row rows[2];
  unsigned missing[2];
  size_t done = 0;
  size_t k;
  vaptab_sequence sequence;
  vaptab_status status;

  if (vaptab_version_number() < VAPTAB_VERSION_NUMBER) {
    fprintf(stderr, "points: library %s is older than its header %s\n", vaptab_version(), VAPTAB_VERSION);
    return 1;
  }
  status = vaptab_point_array(t_C, 2, rows, missing, &done);
  for (k = 0; k < done; ++k) {
    if (missing[k] & VAPTAB_MISSING_V1)
      printf("%.3f %.8f no v1 %.7f\n", rows[k].t_C, rows[k].p_MPa, rows[k].v2_m3_kg);
    else
      printf("%.3f %.8f %.8f %.7f\n", rows[k].t_C, rows[k].p_MPa, rows[k].v1_m3_kg, rows[k].v2_m3_kg);
  }
  if (status != VAPTAB_OK) {
    /* A math failure names its function; done is the failing point. */
    fprintf(stderr, "points: %s at point %lu\n", vaptab_status_text(status), (unsigned long)done);
    return 1;
  }

  status = vaptab_command_line_sequence(VAPTAB_BY_PRESSURE, 19, 30, 1, &sequence);
  if (status != VAPTAB_OK) printf("refused: %s\n", vaptab_status_text(status));
  return 0;
}
