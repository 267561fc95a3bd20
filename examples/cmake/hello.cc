// The table of 0 to 100 °C by 10 °C from libvaptab, as `vaptab 0 100`
// computes it; prints its last row, that of 100 °C.
#include <vaptab.h>

#include <cstdio>
#include <vector>

int main() {
  vaptab_sequence sequence;
  if (vaptab_sequence_of(VAPTAB_BY_TEMPERATURE, 0, 100, 10, &sequence) != VAPTAB_OK) return 1;
  std::vector<vaptab_row> rows(vaptab_table_size(&sequence));
  vaptab_state state = VAPTAB_STATE_INIT;
  size_t done = 0;
  const vaptab_status status = vaptab_table(&state, &sequence, rows.data(), nullptr, rows.size(), &done);
  if (status != VAPTAB_OK) {
    std::fprintf(stderr, "hello: %s at row %zu\n", vaptab_status_text(status), done);
    return 1;
  }
  const vaptab_row& row = rows.back();
  std::printf("%.3f %.8f %.5f %.8f %.7f %.6f\n", row.t_C, row.p_MPa, row.p_kgf_m2, row.v1_m3_kg, row.v2_m3_kg,
              row.rho2_kg_m3);
}
