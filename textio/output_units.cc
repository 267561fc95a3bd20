#include "textio/output_units.h"

#include <algorithm>
#include <cerrno>
#include <variant>

#include "textio/console_charset.h"
#include "textio/file_lock.h"
#include "textio/platform.h"

namespace textio {

namespace {

// Set by the control-event thread when it starts ending the run: the
// program's thread starts no record after it.
std::atomic<bool> records_are_stopped{false};

// All units of the run and the line states of their destinations.
struct Units {
  Unit default_output{default_output_number, UnitMode::plain_line};
  Unit console{console_unit_number, UnitMode::control_character};
  Unit result{result_unit_number, UnitMode::control_character};
  Unit* const in_closing_order[unit_count] = {&default_output, &console, &result};

  LineState console_state;
  LineState file_state;
  LineState printer_state;
  PrintJob printer_job{platform()};      // where there is no printer device
  Unit* job_unit = nullptr;              // the unit whose close ended the job's input
  const Unit* console_closer = nullptr;  // the last unit closed that wrote to the console
  LineState* const all_destinations[destination_count] = {&console_state, &file_state, &printer_state};
};

Units& units() {
  static Units table;
  return table;
}

bool on_console(const LineState& state) { return &state == &units().console_state; }

// Holds a destination's lock for one statement of the program's thread.
// When records are stopped or the ending holds the lock, the run is
// ending: the thread waits for the process to end.
class StatementLock {
 public:
  explicit StatementLock(LineState& state) : state_(state) {
    if (records_are_stopped.load()) control_events().park_forever();
    state_.lock.take();
  }
  ~StatementLock() { state_.lock.release(); }
  StatementLock(const StatementLock&) = delete;
  StatementLock& operator=(const StatementLock&) = delete;

 private:
  LineState& state_;
};

// A connection that was opened, or why not.
using Opening = std::variant<UnitConnection, UnitFailure>;

UnitFailure refused_connection(int unit_number, std::string name, int error) {
  const ConnectFailure report = connect_failure(error);
  return {.number = report.number,
          .unit_number = unit_number,
          .unit_name = std::move(name),
          .error = error,
          .shows_system_text = report.shows_system_text};
}

UnitConnection console_connection(std::string name) {
  return {.name = std::move(name), .fd = Files::standard_output, .line_state = &units().console_state};
}

Opening open_printer(int unit_number) {
  const OpenResult opened = files().open_device_write_only(std::string(files().printer_device()));
  if (opened.fd >= 0) {
    return UnitConnection{.name = "PRN", .fd = opened.fd, .line_state = &units().printer_state, .closes_fd = true};
  }
  if (opened.error != ENOENT || platform().programs == nullptr) {
    return refused_connection(unit_number, "PRN", opened.error);
  }
  // No printer device: the printer is the user's CUPS queue.
  PrintJob& job = units().printer_job;
  if (auto refusal = job.open()) {
    return UnitFailure{.number = refusal->number,
                       .unit_number = unit_number,
                       .unit_name = "PRN",
                       .system_text = std::move(refusal->reason)};
  }
  return UnitConnection{.name = "PRN", .fd = job.fd(), .line_state = &units().printer_state, .prints_job = true};
}

Opening open_disk_file(int unit_number, std::string_view name) {
  // The file is opened by its own name, relative to the current directory,
  // so that neither the directories above nor the length of the whole path
  // matter; the whole path is the name that reports show.
  const std::string relative(name);
  const std::string directory = files().current_directory();
  std::string path = directory.empty() ? relative : directory + files().directory_separator() + relative;
  // A FIFO or a device is opened for writing only, so that the program is
  // not a reader of its own FIFO (which would swallow the table); a FIFO is
  // waited for until it has a reader, as the printer is.
  const bool special = files().names_special_file(relative);
  OpenResult opened = special ? files().open_device_write_only(relative) : files().open_read_write_create(relative);
  bool read_only = false;
  if (opened.fd < 0 && refused_for_access(opened.error)) {
    opened = files().open_read_only(relative);
    if (opened.fd < 0) {
      return UnitFailure{.number = FailureNumber::access_denied, .unit_number = unit_number, .unit_name = path};
    }
    read_only = true;
  }
  if (opened.fd < 0) return refused_connection(unit_number, std::move(path), opened.error);
  // Only a regular file is cut behind the first record or cut back after a
  // record that was refused part-way; a FIFO or a device takes the table as
  // it is written. Runs side by side take turns with a file or a FIFO, so
  // that it gets the whole table of one at a time; the lock is taken before
  // the first record (take_file_lock), not here, so that a run that waits
  // at its ready pause holds up no other.
  const FileStatus status = files().file_status(opened.fd);
  const bool fifo = status.whole_write_limit != 0;
  return UnitConnection{.name = std::move(path),
                        .fd = opened.fd,
                        .line_state = &units().file_state,
                        .closes_fd = true,
                        .regular_file = status.regular_file,
                        .read_only = read_only,
                        .lock_pending = !read_only && (status.regular_file || fifo)};
}

// Takes the file's lock before its first record. An empty file has nothing
// behind the first record to cut; its size is taken once the lock is ours,
// as the run before may just have written its table there.
void take_file_lock(UnitConnection& connection) {
  connection.lock_pending = false;
  // A file system without locks goes on without.
  lock_table_file(connection.fd, connection.name, connection.lock_wait_words);
  if (!connection.regular_file) return;
  const FileStatus status = files().file_status(connection.fd);
  connection.cut_pending = !status.empty;
}

UnitFailure refused_write(const Unit& via, int fd, int error, bool console_device) {
  return {.number = FailureNumber::write_error,
          .unit_number = via.number(),
          .unit_name = via.name(),
          .error = error,
          .shows_system_text = true,
          .fd = fd,
          .console_device = console_device};
}

// A record's bytes as its destination takes them: framed as the unit's mode
// asks, then converted for the console or the print job, made in
// `converted`. A stream's records are ASCII data with their own line ends:
// nothing to frame or convert.
std::string_view destination_bytes(Unit& unit, LineState& state, bool prints_job, RecordBuffer& record, bool prompt,
                                   std::string& converted) {
  if (unit.mode() == UnitMode::stream) return record.record();
  std::string_view bytes;
  if (unit.mode() == UnitMode::plain_line) {
    bytes = record.framed_plain(state);
  } else {
    bytes = record.framed_control(state, prompt);
    state.last_writer = &unit;
  }
  if (on_console(state)) return console_bytes(bytes, converted);
  return prints_job ? units().printer_job.bytes_for_job(bytes, converted) : bytes;
}

// Takes a regular file refused part-way into `bytes` back to the end of the
// last whole line that went out, or where they started when none did, with
// the line state as it was there: `spacing_before` and `writer_before` at
// the start; right after an LF nothing is owed, and a stream's records leave
// the state as it was. Returns 0, or the errno of a cut that failed.
int take_back_torn_line(UnitConnection& connection, LineState& state, std::string_view went_out,
                        const LineSpacing& spacing_before, Unit* writer_before) {
  const std::size_t line_end = went_out.rfind('\n');
  const std::size_t kept = line_end == std::string_view::npos ? 0 : line_end + 1;
  if (const int error = files().cut_back(connection.fd, went_out.size() - kept); error != 0) return error;
  if (kept == 0 || connection.stream) {
    static_cast<LineSpacing&>(state) = spacing_before;
    if (kept == 0) state.last_writer = writer_before;
  } else {
    static_cast<LineSpacing&>(state) = LineSpacing{};
  }
  return 0;
}

// Writes bytes that end at a record's end. A regular file refused part-way
// is taken back to its last whole line (take_back_torn_line): no line feed
// is owed for a torn record at close. The report of the refusal follows; a
// cut that fails is reported in its place, as the file is left torn. After
// the first bytes that go out the file is cut behind them. Returns 0 or the
// errno of the refusal.
int write_out(UnitConnection& connection, LineState& state, std::string_view bytes, const LineSpacing& spacing_before,
              Unit* writer_before) {
  const WriteOutcome outcome = write_all(connection.fd, bytes);
  if (outcome.error != 0) {
    if (outcome.written > 0 && connection.regular_file) {
      const int cut_error =
          take_back_torn_line(connection, state, bytes.substr(0, outcome.written), spacing_before, writer_before);
      if (cut_error != 0) return cut_error;
    }
    return outcome.error;
  }
  if (!connection.cut_pending) return 0;
  connection.cut_pending = false;
  return files().truncate_at_position(connection.fd);
}

// Writes the records that the destination holds back, in one write, and
// forgets them, refused or not: a refused record is not written again.
int write_held(LineState& state) {
  HeldRecords& held = state.held;
  if (held.records.empty()) return 0;
  const int error = write_out(*held.holder, state, held.records.bytes(), held.spacing_before, held.writer_before);
  held.records.clear();
  return error;
}

// Writes the held records up to their last line end and keeps the rest of
// the last line for the next write, so that every write of them ends where
// a line ends: a reader that stops reading, or a process that is ended
// between two writes, leaves whole lines. The rest, the text of a record
// whose LF comes in front of the next, then starts where nothing is owed.
// Without a line end they are all written.
int write_held_lines(LineState& state) {
  HeldRecords& held = state.held;
  const std::size_t lines = held.records.whole_lines_size();
  if (lines == 0 || lines == held.records.bytes().size()) return write_held(state);
  const int error =
      write_out(*held.holder, state, held.records.bytes().substr(0, lines), held.spacing_before, held.writer_before);
  if (error != 0) {
    held.records.clear();
    return error;
  }
  held.records.forget_first(lines);
  if (!held.holder->stream) held.spacing_before = LineSpacing{};
  held.writer_before = state.last_writer;
  return 0;
}

// Holds a gathering connection's record back behind the others; when it
// does not fit, their whole lines are written first, then the rest too if
// it still does not fit, and a record longer than the limit goes out alone
// after them. The line state before a first record held back is where a
// control event that drops them takes it back to. Inlined into the write
// of each kind of record, so that a record held back costs no call.
[[gnu::always_inline]] inline int gather(UnitConnection& connection, LineState& state, std::string_view record,
                                         const LineSpacing& spacing_before, Unit* writer_before) {
  HeldRecords& held = state.held;
  if (!held.records.fits(record.size(), connection.gather_limit)) {
    if (const int error = write_held_lines(state); error != 0) return error;
  }
  if (!held.records.fits(record.size(), connection.gather_limit)) {
    if (const int error = write_held(state); error != 0) return error;
    if (record.size() > connection.gather_limit) {
      return write_out(connection, state, record, spacing_before, writer_before);
    }
  }
  if (held.records.empty()) {
    held.holder = &connection;
    held.spacing_before = spacing_before;
    held.writer_before = writer_before;
  }
  // Without memory for the buffer each record goes out as it comes.
  if (!held.records.add(record)) return write_out(connection, state, record, spacing_before, writer_before);
  return 0;
}

// How many bytes a connection to `fd` (of `status`) that asks to gather
// holds back for one write: none on a terminal, where a person reads each
// record as it comes; on a pipe no more than it takes whole, so that a
// reader that stops reading leaves whole records in it.
std::size_t gather_limit(int fd, const FileStatus& status) {
  if (console().is_terminal(fd)) return 0;
  const std::size_t whole = status.whole_write_limit;
  return whole != 0 ? std::min(whole, GatheredRecords::capacity) : GatheredRecords::capacity;
}

}  // namespace

Unit& console_unit() { return units().console; }
Unit& result_unit() { return units().result; }
Unit& default_output() { return units().default_output; }

Unit* const* units_in_closing_order() { return units().in_closing_order; }
LineState* const* destinations() { return units().all_destinations; }

void stop_starting_records() { records_are_stopped.store(true); }

namespace unit_table {

std::optional<UnitFailure> connect(Unit& unit, std::string_view name, ConnectOptions options) {
  Opening opening = name == "CON"   ? console_connection("CON")
                    : name == "PRN" ? open_printer(unit.number())
                                    : open_disk_file(unit.number(), name);
  if (auto* failure = std::get_if<UnitFailure>(&opening)) return std::move(*failure);
  // Every attribute is set first; the unit is published as connected last.
  unit.mode_ = options.stream ? UnitMode::stream : unit.connect_mode_;
  unit.connection_ = std::move(std::get<UnitConnection>(opening));
  unit.connection_.lock_wait_words = options.lock_wait_words;
  unit.connection_.stream = options.stream;
  if (options.gathers) {
    UnitConnection& connection = unit.connection_;
    const FileStatus status = files().file_status(connection.fd);
    connection.gather_limit = gather_limit(connection.fd, status);
    // A gathered write refused part-way into a regular file would leave a
    // torn line behind it: it is taken back as a table file's record is.
    if (connection.gather_limit != 0 && status.regular_file) {
      connection.regular_file = true;
    }
  }
  unit.connected_.store(true, std::memory_order_release);
  return std::nullopt;
}

namespace {

// The write of one record, whose bytes for its destination `shown` makes
// under the destination's lock (framed, converted, or as they are).
template <typename Shown>
std::optional<UnitFailure> write_shown(Unit& unit, UnitConnection& connection, const Shown& shown) {
  if (connection.read_only) {
    return UnitFailure{
        .number = FailureNumber::write_to_read_only, .unit_number = unit.number(), .unit_name = unit.name()};
  }
  // Waited for with no destination's lock held: a control event that ends
  // the wait closes the file as it is.
  if (connection.lock_pending) take_file_lock(connection);
  LineState& state = *connection.line_state;
  int error = 0;
  {
    StatementLock lock(state);
    const LineSpacing spacing_before = state;
    Unit* const writer_before = state.last_writer;
    std::string converted;  // the console's record in the terminal's character set, the job's in UTF-8
    const std::string_view bytes = shown(state, converted);
    if (connection.gather_limit != 0) {
      error = gather(connection, state, bytes, spacing_before, writer_before);
    } else {
      error = write_held(state);
      if (error == 0) error = write_out(connection, state, bytes, spacing_before, writer_before);
    }
  }
  // Handed up with the lock given back: when a control event ends the run
  // instead, its thread closes this destination too.
  if (error == 0) return std::nullopt;
  return refused_write(unit, connection.fd, error, on_console(state));
}

}  // namespace

std::optional<UnitFailure> write(Unit& unit, RecordBuffer& record, bool prompt) {
  if (!unit.connected() && &unit == &default_output()) {
    unit.connection_ = console_connection("CONOUT$");
    unit.connected_.store(true, std::memory_order_release);
  }
  UnitConnection& connection = unit.connection_;
  return write_shown(unit, connection, [&](LineState& state, std::string& converted) {
    return destination_bytes(unit, state, connection.prints_job, record, prompt, converted);
  });
}

std::optional<UnitFailure> write_stream_record(Unit& unit, std::string_view record) {
  return write_shown(unit, unit.connection_, [record](LineState&, std::string&) { return record; });
}

std::optional<UnitFailure> write_held_records(Unit& unit) {
  if (!unit.connected()) return std::nullopt;
  LineState& state = *unit.connection_.line_state;
  int error = 0;
  {
    StatementLock lock(state);
    error = write_held(state);
  }
  if (error == 0) return std::nullopt;
  return refused_write(unit, unit.connection_.fd, error, on_console(state));
}

void drop_held_records(LineState& destination) {
  HeldRecords& held = destination.held;
  if (held.records.empty()) return;
  static_cast<LineSpacing&>(destination) = held.spacing_before;
  destination.last_writer = held.writer_before;
  held.records.clear();
}

std::optional<UnitFailure> settle_console() {
  LineState& console_state = units().console_state;
  StatementLock lock(console_state);
  if (const int error = write_held(console_state); error != 0) {
    return refused_write(console_unit(), Files::standard_output, error, true);
  }
  if (console_state.owed_line_feed) {
    Unit& via = console_state.last_writer != nullptr ? *console_state.last_writer : console_unit();
    if (const int error = write_all(via.connection_.fd, "\n").error; error != 0) {
      return refused_write(via, via.connection_.fd, error, true);
    }
    console_state.owed_line_feed = false;
  }
  console_state.open_prompt = false;
  return std::nullopt;
}

std::optional<UnitFailure> close(Unit& unit, int line_feed_wait_milliseconds) {
  if (!unit.connected()) return std::nullopt;
  UnitConnection& connection = unit.connection_;
  LineState& state = *connection.line_state;
  const auto close_error = [&unit](int error, int fd, bool console_device) {
    return UnitFailure{.number = FailureNumber::close_error,
                       .unit_number = unit.number(),
                       .unit_name = unit.name(),
                       .error = error,
                       .fd = fd,
                       .console_device = console_device};
  };
  if (const int error = write_held(state); error != 0) return close_error(error, connection.fd, on_console(state));
  if (unit.mode() == UnitMode::control_character && state.owed()) {
    const int fd = state.last_writer != nullptr ? state.last_writer->connection_.fd : connection.fd;
    const bool taken = line_feed_wait_milliseconds < 0 || files().takes_writes_within(fd, line_feed_wait_milliseconds);
    if (taken) {
      if (const int error = write_all(fd, "\n").error; error != 0) return close_error(error, fd, on_console(state));
    }
    state.owed_line_feed = false;
    state.open_prompt = false;
  }
  unit.connected_.store(false, std::memory_order_release);
  if (state.last_writer == &unit) state.last_writer = nullptr;
  if (on_console(state)) units().console_closer = &unit;
  if (connection.closes_fd) {
    if (const int error = files().close(connection.fd); error != 0) return close_error(error, connection.fd, false);
  }
  if (connection.prints_job) {
    connection.prints_job = false;
    units().job_unit = &unit;
    units().printer_job.end_input();
  }
  return std::nullopt;
}

std::optional<UnitFailure> close_standard_output() {
  const int error = files().close_standard_output();
  if (error == 0) return std::nullopt;
  if (units().console_closer != nullptr) {
    return refused_write(*units().console_closer, Files::standard_output, error, true);
  }
  // The help and the version go out without a unit.
  UnitFailure failure = refused_write(default_output(), Files::standard_output, error, true);
  failure.unit_name = "CONOUT$";
  return failure;
}

bool print_job_awaits_handover() { return units().printer_job.awaits_handover(); }

std::optional<UnitFailure> finish_print_job(JobWait wait) {
  PrintJob& job = units().printer_job;
  if (!job.awaits_handover()) return std::nullopt;
  const std::optional<std::string> reason = job.wait_for_handover(wait);
  if (!reason) return std::nullopt;
  const Unit& unit = *units().job_unit;
  return UnitFailure{.number = FailureNumber::close_error,
                     .unit_number = unit.number(),
                     .unit_name = unit.name(),
                     .system_text = *reason};
}

void reset() {
  records_are_stopped.store(false);
  for (Unit* unit : units().in_closing_order) {
    unit->connected_.store(false);
    unit->mode_ = unit->connect_mode_;
    unit->connection_ = {};
  }
  for (LineState* state : units().all_destinations) {
    state->owed_line_feed = state->open_prompt = false;
    state->last_writer = nullptr;
    state->held.records.clear();
    state->lock.release();
  }
  units().printer_job.forget();
  units().printer_job = PrintJob(platform());  // a test's units take the platform it installed
  units().job_unit = nullptr;
  units().console_closer = nullptr;
}

}  // namespace unit_table

}  // namespace textio
