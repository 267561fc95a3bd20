// A C++ program linked with the static archive that defines a function of
// the same name and signature as one of the library's own routines
// (props/saturation_temperature.h). Each keeps its own: the library's
// saturation temperature of 0.1 MPa is its own, 99.63 °C as IFC-67's tables
// give it, and the program's function is the program's. Exits 1 when
// either call reaches the other's function.
#include <vaptab.h>

#include <cstdio>

namespace props {

// The program's own, with nothing of the library's in it.
float saturation_temperature(double) { return 283.15f; }

}  // namespace props

int main() {
  const float library = vaptab_saturation_temperature(0.1);
  const float own = props::saturation_temperature(0.1);
  std::printf("library %.4f, own %.2f\n", library, own);
  // IFC-67's tables: 99.63 °C at 0.1 MPa; the routine's single lies within
  // half a unit of that last digit.
  const bool library_kept = library > 99.625f && library < 99.635f;
  const bool own_kept = own == 283.15f;
  return library_kept && own_kept ? 0 : 1;
}
