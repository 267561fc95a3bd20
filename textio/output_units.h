// The units the program writes to, the line state of each destination, and
// the framing of records into CR, LF and FF bytes.
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>

#include "textio/record_layout.h"

namespace textio {

class Unit;

/// One per destination (console, disk file, printer), shared by every unit
/// that writes there.
struct LineState {
  /// The last record ended with CR; the next line must first get an LF.
  bool owed_line_feed = false;
  /// The last record ended without CR or LF (a prompt); the line is open.
  bool open_prompt = false;
  /// The unit of the last control-character record; an LF owed at a read or
  /// at close is written through it.
  Unit* last_writer = nullptr;
  /// Held while a statement writes to the destination, and for good by the
  /// control-event thread once it has closed the destination.
  std::atomic<bool> busy{false};

  bool owed() const { return owed_line_feed || open_prompt; }
};

enum class UnitMode { control_character, plain_line };

/// Unit numbers as failure reports print them.
inline constexpr int keyboard_unit_number = -4;
inline constexpr int default_output_number = -1;
inline constexpr int console_unit_number = 0;
inline constexpr int result_unit_number = 6;

class Unit {
 public:
  Unit(int number, UnitMode mode) : number_(number), mode_(mode) {}
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  UnitMode mode() const { return mode_; }
  bool connected() const { return connected_.load(std::memory_order_acquire); }

 private:
  friend class UnitTable;
  int number_;
  UnitMode mode_;
  std::string name_;
  int fd_ = -1;
  bool closes_fd_ = false;  // disk file or printer, not the standard output
  bool regular_file_ = false;  // a record cut short can be taken back
  bool read_only_ = false;
  bool cut_pending_ = false;
  LineState* line_state_ = nullptr;
  std::atomic<bool> connected_{false};
};

/// The bytes of one control-character record as the framing table gives
/// them, with the line state updated. `control` is the record's first
/// character after the prompt change.
std::string frame_control_record(LineState& state, char control, std::string_view text);

/// The bytes of one plain-line record (the default output).
std::string frame_plain_record(LineState& state, std::string_view record);

/// Unit 0, the console unit.
Unit& console_unit();
/// Unit 6, the result unit.
Unit& result_unit();
/// The default output (standard output in plain-line mode).
Unit& default_output();

/// Connects unit 0 or 6 to "CON", "PRN" or a disk file name in the current
/// directory. A failure ends the run with 9, 29, 30, 42 or 43.
void connect_unit(Unit& unit, std::string_view name);

/// Frames one record and writes it. `prompt` applies the prompt change of
/// the control character. A refused write ends the run with 38 (a regular
/// file is first cut back to its last whole record), a first record on a
/// read-only file with 47.
void write_record(Unit& unit, std::string_view record, bool prompt = false);

/// Writes every record that a layout composes.
void write_with_layout(Unit& unit, Layout layout, std::span<const LayoutValue> values = {});
/// Writes one text in list form (a blank, then the text).
void write_list_form(Unit& unit, std::string_view text);
/// Writes a blank line.
void write_blank_line(Unit& unit);

/// Settles the console's line state before a line is read from the
/// keyboard: writes an owed LF, and closes an open prompt line.
void settle_console_before_read();

/// Closes every connected unit in ascending order of unit number, writing
/// the LF a destination still owes. A failure ends the process with 28.
void close_all_units();

/// From the control-event thread, before it reports the event: the
/// program's thread starts no record after this, on any destination.
void stop_starting_records();

/// The same from the control-event thread: skips every destination that a
/// statement is writing to at this moment, after letting its record finish
/// (waiting up to half a second for it). Further writes of the program's thread to
/// any destination it closed or waited for are held back for good.
void close_idle_units();

/// Detaches every unit and forgets all line state (tests only).
void reset_units_for_test();

}  // namespace textio
