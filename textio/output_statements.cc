#include "textio/output_statements.h"

#include <cstdlib>

namespace textio {

namespace {
UnitFailureEnding installed_ending = nullptr;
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
  if (auto failure = unit_table::write(unit, record, prompt)) end_run_on_failure(*failure);
}

void write_with_layout(Unit& unit, Layout layout, std::span<const LayoutValue> values) {
  for (const ComposedRecord& record : compose_with_layout(layout, values)) {
    write_record(unit, record.bytes, record.prompt);
  }
}

void write_list_form(Unit& unit, std::string_view text) { write_record(unit, compose_list_form(text).bytes); }

void write_blank_line(Unit& unit) { write_record(unit, compose_blank_line().bytes); }

void settle_console_before_read() {
  if (auto failure = unit_table::settle_console()) end_run_on_failure(*failure);
}

}  // namespace textio
