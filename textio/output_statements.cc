#include "textio/output_statements.h"

#include <cstdlib>

namespace textio {

namespace {
UnitFailureEnding installed_ending = nullptr;
// The record every statement composes and frames, one at a time; only the
// program's thread makes statements. It lives for the run, so that a record
// costs no allocation.
constinit RecordBuffer composing;
}  // namespace

// Every statement that composes ends here: a failure's traceback then starts
// in write_record and goes on through the statement, as for a record handed
// over whole.
void write_record(Unit& unit, RecordBuffer& composed, bool prompt) {
  if (auto failure = unit_table::write(unit, composed, prompt)) end_run_on_failure(*failure);
}

void install_unit_failure_ending(UnitFailureEnding ending) { installed_ending = ending; }

// Not inlined, so that its return address is in the statement that failed.
[[gnu::noinline]] void end_run_on_failure(const UnitFailure& failure) {
  if (installed_ending != nullptr) installed_ending(failure, __builtin_return_address(0));
  std::abort();  // no ending installed, or one that returned
}

void connect_unit(Unit& unit, std::string_view name, ConnectOptions options) {
  if (auto failure = unit_table::connect(unit, name, options)) end_run_on_failure(*failure);
}

void connect_unit(Unit& unit, std::string_view name, bool stream) {
  if (auto failure = unit_table::connect(unit, name, {.stream = stream})) end_run_on_failure(*failure);
}

void write_record(Unit& unit, std::string_view record, bool prompt) {
  // A stream's record is written as it is, from where it lies.
  if (unit.connected() && unit.mode() == UnitMode::stream) {
    if (auto failure = unit_table::write_stream_record(unit, record)) end_run_on_failure(*failure);
    return;
  }
  composing.start();
  composing.write(record);
  if (auto failure = unit_table::write(unit, composing, prompt)) end_run_on_failure(*failure);
}

void write_with_layout(Unit& unit, Layout layout, std::span<const LayoutValue> values) {
  LayoutRecords records(layout, values);
  while (records.next(composing)) write_record(unit, composing, records.prompt());
}

void write_with_layout(Unit& unit, const FieldRowLayout& row, std::span<const float> values) {
  row.compose(composing, values);
  write_record(unit, composing, false);
}

void write_list_form(Unit& unit, std::string_view text) {
  compose_list_form(composing, text);
  write_record(unit, composing, false);
}

void write_blank_line(Unit& unit) {
  compose_blank_line(composing);
  write_record(unit, composing, false);
}

void write_gathered_records() {
  for (int i = 0; i < unit_count; ++i) {
    if (auto failure = unit_table::write_held_records(*units_in_closing_order()[i])) end_run_on_failure(*failure);
  }
}

void settle_console_before_read() {
  if (auto failure = unit_table::settle_console()) end_run_on_failure(*failure);
}

}  // namespace textio
