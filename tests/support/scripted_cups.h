// What the CUPS client programs answer in a FakePlatform, for the tests of
// the print job and of the printer unit that uses it.
#pragma once

#include <string>

#include "tests/support/fake_platform.h"

namespace testing_support {

// "温度" (temperature) in Shift-JIS, and in UTF-8 (U+6E29 U+5EA6).
inline const std::string sjis_ondo = "\x89\xb7\x93\x78";
inline const std::string utf8_ondo = "\xe6\xb8\xa9\xe5\xba\xa6";

inline const std::string default_query = "lpstat -r -d";
inline std::string accepting_query(const std::string& queue) { return "lpstat -r -a " + queue; }
/// The lp that prints the table "vaptab 0-370" on `destination`.
inline std::string job_start(const std::string& destination) {
  return "lp -s -d " + destination + " -t vaptab 0-370 -o document-format=text/plain";
}

inline textio::ProgramRun answered(const std::string& output) { return {0, 0, output, ""}; }

/// A running scheduler whose default destination PDF takes jobs.
inline void scheduler_with_default(FakePlatform& p) {
  p.programs[default_query] = answered("scheduler is running\nsystem default destination: PDF\n");
  p.programs[accepting_query("PDF")] = answered("scheduler is running\nPDF accepting requests since Sun Dec 20\n");
}

}  // namespace testing_support
