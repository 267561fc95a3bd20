/* The row of 100 °C from libvaptab, with the decimals of the program's table:
 *   cc hello.c $(pkg-config --cflags --libs vaptab) && ./a.out */
#include <stdio.h>
#include <vaptab.h>

int main(void) {
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row;
  vaptab_status status = vaptab_saturation(&state, 100.0f, &row);
  if (status != VAPTAB_OK) {
    fprintf(stderr, "hello: %s\n", vaptab_status_text(status));
    return 1;
  }
  printf("%.3f %.8f %.5f %.8f %.7f %.6f\n", row.t_C, row.p_MPa, row.p_kgf_m2, row.v1_m3_kg, row.v2_m3_kg,
         row.rho2_kg_m3);
  return 0;
}
