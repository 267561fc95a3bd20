#include "textio/output_units.h"

#include <cerrno>

#include "textio/console_charset.h"
#include "textio/platform.h"

namespace textio {

namespace {

// Set by the control-event thread when it starts ending the run: the
// program's thread starts no record after it.
std::atomic<bool> records_are_stopped{false};

// Holds a destination's lock for one statement of the program's thread.
// When records are stopped or the ending holds the lock, the run is
// ending: the thread waits for the process to end.
class StatementLock {
 public:
  explicit StatementLock(LineState& state) : state_(state) {
    if (records_are_stopped.load()) platform().park_forever();
    state_.lock.take();
  }
  ~StatementLock() { state_.lock.release(); }
  StatementLock(const StatementLock&) = delete;
  StatementLock& operator=(const StatementLock&) = delete;

 private:
  LineState& state_;
};

}  // namespace

// All units of the run and the line states of their destinations.
class UnitTable {
 public:
  static UnitTable& instance() {
    static UnitTable table;
    return table;
  }

  Unit default_output{default_output_number, UnitMode::plain_line};
  Unit console{console_unit_number, UnitMode::control_character};
  Unit result{result_unit_number, UnitMode::control_character};
  Unit* const in_closing_order[unit_count] = {&default_output, &console, &result};

  LineState console_state;
  LineState file_state;
  LineState printer_state;
  PrintJob printer_job;  // where there is no printer device
  LineState* const all_destinations[destination_count] = {&console_state, &file_state, &printer_state};

  std::optional<UnitFailure> connect(Unit& unit, std::string_view name, bool stream);
  std::optional<UnitFailure> write(Unit& unit, RecordBuffer& record, bool prompt);
  std::optional<UnitFailure> settle_console();
  std::optional<UnitFailure> close(Unit& unit);
  void reset();

 private:
  // Every attribute is set first; the unit is published as connected last.
  static void attach(Unit& unit, std::string name, int fd, bool closes_fd, LineState& state);
  std::optional<UnitFailure> connect_printer(Unit& unit);
  std::optional<UnitFailure> connect_disk_file(Unit& unit, std::string_view name);
  bool on_console(const LineState& state) const { return &state == &console_state; }
};

namespace {

UnitFailure refused_connection(const Unit& unit, std::string name, int error) {
  const ConnectFailure report = connect_failure(error);
  return {.number = report.number,
          .unit_number = unit.number(),
          .unit_name = std::move(name),
          .error = error,
          .shows_system_text = report.shows_system_text};
}

}  // namespace

void UnitTable::attach(Unit& unit, std::string name, int fd, bool closes_fd, LineState& state) {
  unit.name_ = std::move(name);
  unit.fd_ = fd;
  unit.closes_fd_ = closes_fd;
  unit.line_state_ = &state;
  unit.connected_.store(true, std::memory_order_release);
}

std::optional<UnitFailure> UnitTable::connect(Unit& unit, std::string_view name, bool stream) {
  unit.regular_file_ = unit.read_only_ = unit.cut_pending_ = unit.prints_job_ = false;
  unit.mode_ = stream ? UnitMode::stream : unit.connect_mode_;
  if (name == "CON") {
    attach(unit, "CON", Platform::standard_output, false, console_state);
    return std::nullopt;
  }
  if (name == "PRN") return connect_printer(unit);
  return connect_disk_file(unit, name);
}

std::optional<UnitFailure> UnitTable::connect_printer(Unit& unit) {
  const OpenResult opened = platform().open_device_write_only("/dev/lp0");
  if (opened.fd >= 0) {
    attach(unit, "PRN", opened.fd, true, printer_state);
    return std::nullopt;
  }
  if (opened.error != ENOENT) return refused_connection(unit, "PRN", opened.error);
  // No printer device: the printer is the user's CUPS queue.
  if (auto refusal = printer_job.open()) {
    return UnitFailure{.number = refusal->number,
                       .unit_number = unit.number(),
                       .unit_name = "PRN",
                       .system_text = std::move(refusal->reason)};
  }
  unit.prints_job_ = true;
  attach(unit, "PRN", printer_job.fd(), false, printer_state);
  return std::nullopt;
}

std::optional<UnitFailure> UnitTable::connect_disk_file(Unit& unit, std::string_view name) {
  // The file is opened by its own name, relative to the current directory,
  // so that neither the directories above nor the length of the whole path
  // matter; the whole path is the name that reports show.
  const std::string relative(name);
  const std::string directory = platform().current_directory();
  std::string path = directory.empty() ? relative : directory + "/" + relative;
  // A FIFO or a device is opened for writing only, so that the program is
  // not a reader of its own FIFO (which would swallow the table); a FIFO is
  // waited for until it has a reader, as the printer is.
  const bool special = platform().names_special_file(relative);
  OpenResult opened =
      special ? platform().open_device_write_only(relative) : platform().open_read_write_create(relative);
  if (opened.fd < 0 && refused_for_access(opened.error)) {
    opened = platform().open_read_only(relative);
    if (opened.fd < 0) {
      return UnitFailure{.number = FailureNumber::access_denied, .unit_number = unit.number(), .unit_name = path};
    }
    unit.read_only_ = true;
  }
  if (opened.fd < 0) return refused_connection(unit, std::move(path), opened.error);
  // Runs side by side in one directory take turns, so that the file is the
  // whole table of one of them; a file system without locks goes on
  // without.
  if (!special && !unit.read_only_) platform().lock_exclusively(opened.fd);
  // Only a regular file is cut behind the first record or cut back after a
  // record that was refused part-way; a FIFO or a device takes the table as
  // it is written. An empty file has nothing behind the first record to
  // cut. Its size is taken once the lock is ours: the run before may just
  // have written its table there.
  const FileStatus status = platform().file_status(opened.fd);
  unit.regular_file_ = status.regular_file;
  unit.cut_pending_ = status.regular_file && !status.empty;
  attach(unit, std::move(path), opened.fd, true, file_state);
  return std::nullopt;
}

std::optional<UnitFailure> UnitTable::write(Unit& unit, RecordBuffer& record, bool prompt) {
  if (!unit.connected() && &unit == &default_output) {
    attach(default_output, "CONOUT$", Platform::standard_output, false, console_state);
  }
  if (unit.read_only_) {
    return UnitFailure{
        .number = FailureNumber::write_to_read_only, .unit_number = unit.number(), .unit_name = unit.name()};
  }
  LineState& state = *unit.line_state_;
  int error = 0;
  {
    StatementLock lock(state);
    const LineSpacing spacing_before = state;
    Unit* const writer_before = state.last_writer;
    // A stream's records are ASCII data with their own line ends: nothing
    // to frame or convert.
    std::string_view bytes = record.record();
    if (unit.mode() == UnitMode::plain_line) {
      bytes = record.framed_plain(state);
    } else if (unit.mode() == UnitMode::control_character) {
      bytes = record.framed_control(state, prompt);
      state.last_writer = &unit;
    }
    std::string converted;  // the console's record in the terminal's character set, the job's in UTF-8
    const std::string_view shown = unit.mode() == UnitMode::stream ? bytes
                                   : on_console(state)             ? console_bytes(bytes, converted)
                                   : unit.prints_job_              ? printer_job.bytes_for_job(bytes, converted)
                                                                   : bytes;
    const WriteOutcome outcome = write_all(unit.fd_, shown);
    error = outcome.error;
    if (error != 0 && outcome.written > 0 && unit.regular_file_ &&
        platform().cut_back(unit.fd_, outcome.written) == 0) {
      // The file keeps whole records only, and the torn record's spacing
      // goes with it: no line feed is owed for it at close. The report of
      // the refusal follows; a failure to cut back has nothing to add.
      static_cast<LineSpacing&>(state) = spacing_before;
      state.last_writer = writer_before;
    }
    if (error == 0 && unit.cut_pending_) {
      unit.cut_pending_ = false;
      error = platform().truncate_at_position(unit.fd_);
    }
  }
  // Handed up with the lock given back: when a control event ends the run
  // instead, its thread closes this destination too.
  if (error == 0) return std::nullopt;
  return UnitFailure{.number = FailureNumber::write_error,
                     .unit_number = unit.number(),
                     .unit_name = unit.name(),
                     .error = error,
                     .shows_system_text = true,
                     .fd = unit.fd_,
                     .console_device = on_console(state)};
}

std::optional<UnitFailure> UnitTable::settle_console() {
  StatementLock lock(console_state);
  if (console_state.owed_line_feed) {
    Unit& via = console_state.last_writer != nullptr ? *console_state.last_writer : console;
    if (const int error = write_all(via.fd_, "\n").error; error != 0) {
      return UnitFailure{.number = FailureNumber::write_error,
                         .unit_number = via.number(),
                         .unit_name = via.name(),
                         .error = error,
                         .shows_system_text = true,
                         .fd = via.fd_,
                         .console_device = true};
    }
    console_state.owed_line_feed = false;
  }
  console_state.open_prompt = false;
  return std::nullopt;
}

std::optional<UnitFailure> UnitTable::close(Unit& unit) {
  if (!unit.connected()) return std::nullopt;
  LineState& state = *unit.line_state_;
  if (unit.mode() == UnitMode::control_character && state.owed()) {
    Unit& via = state.last_writer != nullptr ? *state.last_writer : unit;
    if (const int error = write_all(via.fd_, "\n").error; error != 0) {
      return UnitFailure{.number = FailureNumber::close_error,
                         .unit_number = unit.number(),
                         .unit_name = unit.name(),
                         .error = error,
                         .fd = via.fd_,
                         .console_device = on_console(state)};
    }
    state.owed_line_feed = false;
    state.open_prompt = false;
  }
  unit.connected_.store(false, std::memory_order_release);
  if (state.last_writer == &unit) state.last_writer = nullptr;
  if (unit.closes_fd_) {
    if (const int error = platform().close(unit.fd_); error != 0) {
      return UnitFailure{.number = FailureNumber::close_error,
                         .unit_number = unit.number(),
                         .unit_name = unit.name(),
                         .error = error,
                         .fd = unit.fd_};
    }
  }
  if (unit.prints_job_) {
    unit.prints_job_ = false;
    if (auto reason = printer_job.finish()) {
      return UnitFailure{.number = FailureNumber::close_error,
                         .unit_number = unit.number(),
                         .unit_name = unit.name(),
                         .fd = unit.fd_,
                         .system_text = std::move(*reason)};
    }
  }
  return std::nullopt;
}

void UnitTable::reset() {
  records_are_stopped.store(false);
  for (Unit* unit : in_closing_order) {
    unit->connected_.store(false);
    unit->mode_ = unit->connect_mode_;
    unit->name_.clear();
    unit->fd_ = -1;
    unit->closes_fd_ = unit->regular_file_ = unit->read_only_ = unit->cut_pending_ = unit->prints_job_ = false;
    unit->line_state_ = nullptr;
  }
  for (LineState* state : all_destinations) {
    state->owed_line_feed = state->open_prompt = false;
    state->last_writer = nullptr;
    state->lock.release();
  }
  printer_job.forget();
}

Unit& console_unit() { return UnitTable::instance().console; }
Unit& result_unit() { return UnitTable::instance().result; }
Unit& default_output() { return UnitTable::instance().default_output; }

Unit* const* units_in_closing_order() { return UnitTable::instance().in_closing_order; }
LineState* const* destinations() { return UnitTable::instance().all_destinations; }

namespace unit_table {

std::optional<UnitFailure> connect(Unit& unit, std::string_view name, bool stream) {
  return UnitTable::instance().connect(unit, name, stream);
}

std::optional<UnitFailure> write(Unit& unit, RecordBuffer& record, bool prompt) {
  return UnitTable::instance().write(unit, record, prompt);
}

std::optional<UnitFailure> settle_console() { return UnitTable::instance().settle_console(); }

std::optional<UnitFailure> close(Unit& unit) { return UnitTable::instance().close(unit); }

}  // namespace unit_table

void stop_starting_records() { records_are_stopped.store(true); }

void reset_units_for_test() { UnitTable::instance().reset(); }

}  // namespace textio
