#include "textio/output_units.h"

#include <cerrno>

#include "textio/console_charset.h"
#include "textio/platform.h"
#include "textio/run_ending.h"

namespace textio {

namespace {
constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char ff = '\f';
}  // namespace

std::string frame_control_record(LineState& state, char control, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 3);
  const bool owed = state.owed();
  switch (control) {
    case '0':
      if (owed) bytes += lf;
      bytes += lf;
      bytes += text;
      bytes += cr;
      break;
    case '1':  // a new page drops an owed LF
      bytes += ff;
      bytes += text;
      bytes += cr;
      break;
    case '+':  // overprint: back to the start of the same line
      bytes += text;
      bytes += cr;
      break;
    case '$':  // prompt: the line stays open
      if (owed) bytes += lf;
      bytes += text;
      state.owed_line_feed = false;
      state.open_prompt = true;
      return bytes;
    case '\0':
      bytes += text;
      state.owed_line_feed = false;
      state.open_prompt = true;
      return bytes;
    default:  // blank, and every other character
      if (owed) bytes += lf;
      bytes += text;
      bytes += cr;
      break;
  }
  state.owed_line_feed = true;
  state.open_prompt = false;
  return bytes;
}

std::string frame_plain_record(LineState& state, std::string_view record) {
  std::string bytes;
  bytes.reserve(record.size() + 3);
  if (state.owed()) {
    bytes += lf;
    state.owed_line_feed = false;
  }
  bytes += record.empty() ? std::string_view(" ") : record;
  bytes += cr;
  bytes += lf;
  return bytes;
}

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
  LineState console_state;
  LineState file_state;
  LineState printer_state;

  // In ascending order of unit number; the keyboard input (-4) comes first
  // and has nothing to close.
  Unit* const in_closing_order[3] = {&default_output, &console, &result};

  void connect(Unit& unit, std::string_view name);
  void write(Unit& unit, std::string_view record, bool prompt);
  void settle_console();
  void close(Unit& unit);
  void close_idle();
  void reset();
  static bool take_when_free(LineState& state);

 private:
  void attach(Unit& unit, std::string name, int fd, bool closes_fd, LineState& state);
  void connect_printer(Unit& unit);
  void connect_disk_file(Unit& unit, std::string_view name);
  static int write_all(int fd, std::string_view bytes);
};

namespace {

// Set by the control-event thread when it starts closing: the program's
// thread starts no record after it.
std::atomic<bool> records_stopped{false};

// Marks a destination busy for one statement. When the control-event thread
// is closing the units, the run is ending: this thread waits for the end.
class BusyMark {
 public:
  explicit BusyMark(LineState& state) : state_(state) {
    bool expected = false;
    if (records_stopped.load() || !state_.busy.compare_exchange_strong(expected, true)) {
      platform().park_forever();
    }
  }
  ~BusyMark() { state_.busy.store(false); }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;

 private:
  LineState& state_;
};

}  // namespace

void UnitTable::attach(Unit& unit, std::string name, int fd, bool closes_fd, LineState& state) {
  unit.name_ = std::move(name);
  unit.fd_ = fd;
  unit.closes_fd_ = closes_fd;
  unit.read_only_ = false;
  unit.cut_pending_ = false;
  unit.line_state_ = &state;
  unit.connected_.store(true, std::memory_order_release);
}

void UnitTable::connect(Unit& unit, std::string_view name) {
  if (name == "CON") {
    attach(unit, "CON", Platform::standard_output, false, console_state);
  } else if (name == "PRN") {
    connect_printer(unit);
  } else {
    connect_disk_file(unit, name);
  }
}

void UnitTable::connect_printer(Unit& unit) {
  const OpenResult opened = platform().open_device_write_only("/dev/lp0");
  if (opened.fd >= 0) {
    attach(unit, "PRN", opened.fd, true, printer_state);
    return;
  }
  switch (opened.error) {
    case ENOENT:
    case ENOTDIR: end_with_io_failure(FailureNumber::file_not_found, unit.number(), "PRN");
    case ENXIO:
    case ENODEV: end_with_io_failure(FailureNumber::no_such_device, unit.number(), "PRN");
    case EACCES:
    case EPERM:
    case EROFS: end_with_io_failure(FailureNumber::access_denied, unit.number(), "PRN");
    case EMFILE:
    case ENFILE: end_with_io_failure(FailureNumber::open_failure, unit.number(), "PRN");
    default: end_with_io_failure(FailureNumber::open_failure, unit.number(), "PRN", opened.error);
  }
}

void UnitTable::connect_disk_file(Unit& unit, std::string_view name) {
  const std::string directory = platform().current_directory();
  std::string path = directory.empty() ? std::string(name) : directory + "/" + std::string(name);
  OpenResult opened = platform().open_read_write_create(path);
  bool read_only = false;
  if (opened.fd < 0 && (opened.error == EACCES || opened.error == EPERM || opened.error == EROFS)) {
    opened = platform().open_read_only(path);
    if (opened.fd < 0) end_with_io_failure(FailureNumber::access_denied, unit.number(), path);
    read_only = true;
  }
  if (opened.fd < 0) {
    switch (opened.error) {
      case ENOENT:
      case ENOTDIR: end_with_io_failure(FailureNumber::file_not_found, unit.number(), path);
      case ENXIO:
      case ENODEV: end_with_io_failure(FailureNumber::no_such_device, unit.number(), path);
      case ENAMETOOLONG: end_with_io_failure(FailureNumber::file_name_error, unit.number(), path);
      case EMFILE:
      case ENFILE: end_with_io_failure(FailureNumber::open_failure, unit.number(), path);
      default: end_with_io_failure(FailureNumber::open_failure, unit.number(), path, opened.error);
    }
  }
  attach(unit, std::move(path), opened.fd, true, file_state);
  unit.read_only_ = read_only;
  unit.cut_pending_ = true;
}

int UnitTable::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const IoResult written = platform().write(fd, bytes.data(), bytes.size());
    if (written.count < 0) return written.error;
    if (written.count == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written.count));
  }
  return 0;
}

void UnitTable::write(Unit& unit, std::string_view record, bool prompt) {
  if (!unit.connected() && &unit == &default_output) {
    attach(default_output, "CONOUT$", Platform::standard_output, false, console_state);
  }
  if (unit.read_only_) {
    end_with_io_failure(FailureNumber::write_to_read_only, unit.number(), unit.name());
  }
  LineState& state = *unit.line_state_;
  BusyMark busy(state);
  std::string bytes;
  if (unit.mode() == UnitMode::plain_line) {
    bytes = frame_plain_record(state, record);
  } else {
    char control = record.empty() ? ' ' : record.front();
    if (prompt && control == ' ') control = '$';
    if (prompt && control == '+') control = '\0';
    bytes = frame_control_record(state, control, record.empty() ? record : record.substr(1));
    state.last_writer = &unit;
  }
  std::string converted;  // the console's record in the terminal's character set
  const std::string_view shown = &state == &console_state ? console_bytes(bytes, converted) : bytes;
  if (const int error = write_all(unit.fd_, shown); error != 0) {
    state.refused = true;
    end_with_io_failure(FailureNumber::write_error, unit.number(), unit.name(), error);
  }
  if (unit.cut_pending_) {
    unit.cut_pending_ = false;
    if (const int error = platform().truncate_at_position(unit.fd_); error != 0) {
      end_with_io_failure(FailureNumber::write_error, unit.number(), unit.name(), error);
    }
  }
}

void UnitTable::settle_console() {
  BusyMark busy(console_state);
  if (console_state.owed_line_feed) {
    Unit& via = console_state.last_writer != nullptr ? *console_state.last_writer : console;
    if (const int error = write_all(via.fd_, "\n"); error != 0) {
      console_state.refused = true;
      end_with_io_failure(FailureNumber::write_error, via.number(), via.name(), error);
    }
    console_state.owed_line_feed = false;
  }
  console_state.open_prompt = false;
}

void UnitTable::close(Unit& unit) {
  if (!unit.connected()) return;
  LineState& state = *unit.line_state_;
  if (unit.mode() == UnitMode::control_character && state.owed() && !state.refused) {
    Unit& via = state.last_writer != nullptr ? *state.last_writer : unit;
    if (write_all(via.fd_, "\n") != 0) end_with_close_failure(unit.number(), unit.name());
    state.owed_line_feed = false;
    state.open_prompt = false;
  }
  unit.connected_.store(false, std::memory_order_release);
  if (state.last_writer == &unit) state.last_writer = nullptr;
  if (unit.closes_fd_ && platform().close(unit.fd_) != 0) {
    end_with_close_failure(unit.number(), unit.name());
  }
}

void UnitTable::reset() {
  records_stopped.store(false);
  for (Unit* unit : in_closing_order) {
    unit->connected_.store(false);
    unit->name_.clear();
    unit->fd_ = -1;
    unit->closes_fd_ = unit->read_only_ = unit->cut_pending_ = false;
    unit->line_state_ = nullptr;
  }
  for (LineState* state : {&console_state, &file_state, &printer_state}) {
    state->owed_line_feed = state->open_prompt = state->refused = false;
    state->last_writer = nullptr;
    state->busy.store(false);
  }
}

Unit& console_unit() { return UnitTable::instance().console; }
Unit& result_unit() { return UnitTable::instance().result; }
Unit& default_output() { return UnitTable::instance().default_output; }

void connect_unit(Unit& unit, std::string_view name) { UnitTable::instance().connect(unit, name); }

void write_record(Unit& unit, std::string_view record, bool prompt) {
  UnitTable::instance().write(unit, record, prompt);
}

void write_with_layout(Unit& unit, Layout layout, std::span<const LayoutValue> values) {
  for (const ComposedRecord& record : compose_with_layout(layout, values)) {
    write_record(unit, record.bytes, record.prompt);
  }
}

void write_list_form(Unit& unit, std::string_view text) {
  write_record(unit, compose_list_form(text).bytes);
}

void write_blank_line(Unit& unit) { write_record(unit, compose_blank_line().bytes); }

void settle_console_before_read() { UnitTable::instance().settle_console(); }

void close_all_units() {
  UnitTable& table = UnitTable::instance();
  for (Unit* unit : table.in_closing_order) table.close(*unit);
}

// A record that is being written when the run ends on a control event is
// let finish, so that no destination is left with part of a record; a write
// that stays blocked (a full pipe, a printer off line) is not waited for.
constexpr int record_wait_milliseconds = 500;

bool UnitTable::take_when_free(LineState& state) {
  for (int waited = 0;; ++waited) {
    bool expected = false;
    if (state.busy.compare_exchange_strong(expected, true)) return true;
    if (waited == record_wait_milliseconds) return false;
    platform().sleep_milliseconds(1);
  }
}

void UnitTable::close_idle() {
  records_stopped.store(true);
  LineState* held[3] = {};
  int held_count = 0;
  LineState* was_busy[3] = {};
  int busy_count = 0;
  for (Unit* unit : in_closing_order) {
    if (!unit->connected()) continue;
    LineState* state = unit->line_state_;
    bool mine = false;
    for (int i = 0; i < held_count; ++i) mine = mine || held[i] == state;
    bool skipped = false;
    for (int i = 0; i < busy_count; ++i) skipped = skipped || was_busy[i] == state;
    if (skipped) continue;
    if (!mine) {
      bool expected = false;
      if (!state->busy.compare_exchange_strong(expected, true)) {
        // Busy at this moment: not closed, but held once its record is out,
        // so that the program's thread writes nothing more there.
        was_busy[busy_count++] = state;
        take_when_free(*state);
        continue;
      }
      held[held_count++] = state;
    }
    close(*unit);
  }
}

void close_idle_units() { UnitTable::instance().close_idle(); }

void reset_units_for_test() { UnitTable::instance().reset(); }

}  // namespace textio
