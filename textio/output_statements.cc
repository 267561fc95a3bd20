#include "textio/output_statements.h"

#include <cstdlib>

namespace textio {

namespace {
UnitFailureEnding installed_ending = nullptr;
// The record every statement composes and frames, one at a time; only the
// program's thread makes statements. It lives for the run, so that a record
// costs no allocation.
constinit RecordBuffer composing;

// Inlined into each statement, whose return address the report shows.
[[gnu::always_inline]] inline void write_composed(Unit& unit, bool prompt) {
  if (auto failure = unit_table::write(unit, composing, prompt)) end_run_on_failure(*failure);
}
}  // namespace

void install_unit_failure_ending(UnitFailureEnding ending) { installed_ending = ending; }

// Not inlined, so that its return address is in the statement that failed.
[[gnu::noinline]] void end_run_on_failure(const UnitFailure& failure) {
  if (installed_ending != nullptr) installed_ending(failure, __builtin_return_address(0));
  std::abort();  // no ending installed, or one that returned
}

void connect_unit(Unit& unit, std::string_view name, bool stream) {
  if (auto failure = unit_table::connect(unit, name, stream)) end_run_on_failure(*failure);
}

void write_record(Unit& unit, std::string_view record, bool prompt) {
  composing.start();
  composing.write(record);
  write_composed(unit, prompt);
}

void write_with_layout(Unit& unit, Layout layout, std::span<const LayoutValue> values) {
  LayoutRecords records(layout, values);
  while (records.next(composing)) write_composed(unit, records.prompt());
}

void write_list_form(Unit& unit, std::string_view text) {
  compose_list_form(composing, text);
  write_composed(unit, false);
}

void write_blank_line(Unit& unit) {
  compose_blank_line(composing);
  write_composed(unit, false);
}

void settle_console_before_read() {
  if (auto failure = unit_table::settle_console()) end_run_on_failure(*failure);
}

}  // namespace textio
