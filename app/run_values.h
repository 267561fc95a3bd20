// The values the dialog sets for the table run.
#pragma once

#include <cstdint>

namespace app {

/// The last temperature is taken only above 0 °C, in the dialog and on the
/// command line alike.
inline constexpr bool last_temperature_taken(double celsius) { return celsius > 0; }

/// Set once by the dialog and read by the table writer; owned by the table
/// run for the whole run. Every value lies between -999 and 9999, the range
/// of a four-column integer field.
struct RunValues {
  std::int32_t T1 = 0;             ///< first temperature, °C; any value read
  std::int32_t T2 = 0;             ///< last temperature, °C; greater than 0
  std::int32_t pitch_choice = 0;   ///< row of the pitch menu, 1 to 4; the table steps 10 °C whatever it is
  std::int32_t output_choice = 0;  ///< row of the output menu, 1 to 3
};

}  // namespace app
