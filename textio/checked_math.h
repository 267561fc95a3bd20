// exp, log and sqrt of double precision with the math library's failure
// signalling: a failing call ends the run with the math-failure report and
// does not return. The checks look at the argument and the result only.
#pragma once

namespace textio {

/// e^x. A finite x whose result is infinite fails with "OVERFLOW";
/// underflow to a subnormal or to 0 passes without a report.
double checked_exp(double x);

/// ln x. A negative x or -infinity fails with "DOMAIN", ±0 with "SING";
/// +infinity and NaN pass without a report.
double checked_log(double x);

/// √x. A negative x fails with "DOMAIN"; -0, +infinity and NaN pass.
double checked_sqrt(double x);

}  // namespace textio
