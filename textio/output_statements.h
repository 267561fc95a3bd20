// The statements of the program on its units: connect, write a record,
// write with a layout or in list form, settle the console before a read.
// A statement has no error branch: a failure that the unit table hands up
// ends the run, through the ending installed at start.
#pragma once

#include <span>
#include <string_view>

#include "textio/output_units.h"
#include "textio/record_layout.h"
#include "textio/unit_failure.h"

namespace textio {

/// What ends the run on a unit's failure; it does not return. `statement`
/// is the return address into the statement that failed, where the
/// report's traceback starts.
using UnitFailureEnding = void (*)(const UnitFailure& failure, const void* statement);

/// Installs the ending of unit failures (once, at start; the run endings
/// install theirs).
void install_unit_failure_ending(UnitFailureEnding ending);

/// Ends the run with the failure of a statement through the installed
/// ending; its traceback starts in the caller.
[[noreturn]] void end_run_on_failure(const UnitFailure& failure);

/// Connects unit 0 or 6 to "CON", "PRN" or a disk file name in the current
/// directory. A failure ends the run with 9, 29, 30, 42 or 43. The options
/// ask for a stream or for gathering (see unit_table::connect).
void connect_unit(Unit& unit, std::string_view name, ConnectOptions options = {});
/// The same for a `stream` connection, or not.
void connect_unit(Unit& unit, std::string_view name, bool stream);

/// Frames one record and writes it. `prompt` applies the prompt change of
/// the control character. A refused write ends the run with 38, a first
/// record on a read-only file with 47.
void write_record(Unit& unit, std::string_view record, bool prompt = false);
/// The same for a record composed in a record buffer, framed there in place.
void write_record(Unit& unit, RecordBuffer& composed, bool prompt = false);

/// Writes every record that a layout composes.
void write_with_layout(Unit& unit, Layout layout, std::span<const LayoutValue> values = {});
/// Writes the one record of a field row, a value for each field.
void write_with_layout(Unit& unit, const FieldRowLayout& row, std::span<const float> values);
/// Writes one text in list form (a blank, then the text).
void write_list_form(Unit& unit, std::string_view text);
/// Writes a blank line.
void write_blank_line(Unit& unit);

/// Writes the records that gathering connections hold back, at every
/// destination. A refused write ends the run with 38.
void write_gathered_records();

/// Settles the console's line state before a line is read from the
/// keyboard: writes an owed LF, and closes an open prompt line.
void settle_console_before_read();

}  // namespace textio
