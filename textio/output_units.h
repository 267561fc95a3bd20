// The units the program writes to and the line state of each destination.
// Connecting, writing a record, settling before a read and closing return
// a failure value instead of ending the run: the statements decide that.
// The program's thread makes every statement; the control-event thread only
// closes destinations at the end, each with its lock taken.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "textio/destination_lock.h"
#include "textio/gathered_records.h"
#include "textio/print_job.h"
#include "textio/record_buffer.h"
#include "textio/record_framing.h"
#include "textio/unit_failure.h"

namespace textio {

class Unit;
struct UnitConnection;

/// The records a gathering connection holds back at a destination, and the
/// destination's line state where they start: at the end of the bytes
/// really written, where a control event that drops them takes it back.
struct HeldRecords {
  GatheredRecords records;
  UnitConnection* holder = nullptr;  ///< the connection whose descriptor they go to
  LineSpacing spacing_before;
  Unit* writer_before = nullptr;
};

/// One per destination (console, disk file, printer), shared by every unit
/// that writes there. The spacing and `last_writer` are guarded by `lock`.
struct LineState : LineSpacing {
  /// The unit of the last control-character record; an LF owed at a read or
  /// at close is written through it.
  Unit* last_writer = nullptr;
  /// Held while a statement writes to the destination, and for good by the
  /// control-event thread once it has closed the destination.
  DestinationLock lock;
  /// Records not yet written; guarded by `lock` as the spacing is.
  HeldRecords held;
};

enum class UnitMode {
  /// The first byte of a record chooses its spacing and is not written.
  control_character,
  /// A record is written whole, then CR LF.
  plain_line,
  /// A record is written as it is: its bytes carry their own line ends.
  stream,
};

/// Unit numbers as failure reports print them.
inline constexpr int keyboard_unit_number = -4;
inline constexpr int default_output_number = -1;
inline constexpr int console_unit_number = 0;
inline constexpr int result_unit_number = 6;

/// What a connection gives a unit: set before the unit is published as
/// connected, then only read, except `cut_pending` (under the lock).
struct UnitConnection {
  std::string name;
  int fd = -1;
  LineState* line_state = nullptr;
  bool closes_fd = false;     ///< disk file or printer, not the standard output
  bool regular_file = false;  ///< a record cut short can be taken back
  /// A stream unit's: records carry their own line ends and leave the line
  /// state as it was.
  bool stream = false;
  std::string_view lock_wait_words = {};  ///< told with the path when the file's lock is waited for
  bool read_only = false;
  bool prints_job = false;  ///< the printer's print job takes the records
  /// The first record is still to be followed by the cut behind it.
  bool cut_pending = false;
  /// A file or FIFO whose lock is still to be taken, before its first record.
  bool lock_pending = false;
  /// Records are held back for one write of at most this many bytes; 0:
  /// each record is written at once.
  std::size_t gather_limit = 0;
};

/// How a unit is connected, besides its destination.
struct ConnectOptions {
  /// The unit writes its records as they are; the console's line state is
  /// then neither read nor changed by them.
  bool stream = false;
  /// Records are gathered into large writes of whole records, except on a
  /// terminal, where each goes out at once for the person who reads it.
  bool gathers = false;
  /// A disk file: the words, in Shift-JIS, that follow its path on standard
  /// error when the run has to wait for another holder of its lock; without
  /// words the wait is silent.
  std::string_view lock_wait_words = {};
};

/// The operations on the units; each hands a failure up instead of ending
/// the run. They are the only code that changes a unit.
namespace unit_table {

/// Connects unit 0 or 6 to "CON", "PRN" or a disk file name in the current
/// directory: 9, 29, 30, 42 or 43 when the system refuses. "PRN" is the
/// device /dev/lp0, or where there is none a print job on the user's CUPS
/// destination: 29 when there is none, 30 when CUPS refuses the job. See
/// ConnectOptions for the rest. A gathering connection holds back records
/// for writes of up to GatheredRecords::capacity bytes, or on a pipe of up
/// to what the pipe takes whole, so that a reader that stops taking them
/// leaves whole records in the pipe.
/// Thread: the program's thread only.
std::optional<UnitFailure> connect(Unit& unit, std::string_view name, ConnectOptions options = {});

/// Frames one record in its buffer and writes it in one write, under the
/// destination's lock. `prompt` applies the prompt change of the control
/// character. A gathering connection adds the record to those held back
/// instead, after writing them when it would not fit (a record longer than
/// the gathering limit then goes out alone); a unit that does not gather
/// writes what its destination holds back first. A refused write is
/// 38 (a regular file is first cut back to its last whole record), a first
/// record on a file that could only be opened for reading 47. Once records
/// are stopped the calling thread waits for the end of the run instead.
/// Thread: the program's thread only; takes the destination's lock.
std::optional<UnitFailure> write(Unit& unit, RecordBuffer& record, bool prompt);

/// The same for a stream unit's record, whose bytes are written as they
/// are: taken from where they lie, without a copy into a record buffer.
/// The unit must be connected as a stream.
/// Thread: the program's thread only; takes the destination's lock.
std::optional<UnitFailure> write_stream_record(Unit& unit, std::string_view record);

/// Writes the records held back at the unit's destination, under its lock,
/// in one write: 38 when refused (the records are then forgotten). Nothing
/// to do for a unit that is not connected or a destination that holds none.
/// Thread: the program's thread only; takes the destination's lock.
std::optional<UnitFailure> write_held_records(Unit& unit);

/// Forgets the records held back at a destination, without writing them,
/// and takes its line state back to the end of the bytes really written:
/// the LF owed at close is then the one that those bytes owe.
/// Thread: the control-event thread, with the destination's lock taken.
void drop_held_records(LineState& destination);

/// Settles the console's line state before a line is read from the
/// keyboard: writes an owed LF (38 when refused), and closes an open prompt.
/// Thread: the program's thread only; takes the console's lock.
std::optional<UnitFailure> settle_console();

/// Closes one unit at the end of the run: writes the records its
/// destination still holds back and the LF it still owes, detaches it and
/// closes a file or printer; a print job's input is ended, and the job is
/// then waited for with finish_print_job. A failure is 28. With a
/// `line_feed_wait_milliseconds` of 0 or more the owed LF is given up when
/// the destination takes no write within that time: a reader that holds a
/// full pipe does not hold up the end of the run.
/// Takes no lock: the caller has the destination to itself.
/// Thread: the thread that ends the run, with the destination to itself.
std::optional<UnitFailure> close(Unit& unit, int line_feed_wait_milliseconds = -1);

/// Closes the standard output once every unit is closed, at the normal end
/// of the run: a failure there is the refused write it stands for, 38 of the
/// last unit closed that wrote to the console (the default output when
/// none did).
/// Thread: the program's thread, ending the run.
std::optional<UnitFailure> close_standard_output();

/// True when a closed unit has ended a print job's input and lp has not
/// been waited for yet.
/// Thread: the thread that ends the run.
bool print_job_awaits_handover();

/// Waits for lp to hand over the job whose input a close ended, as `wait`
/// says: 28 with lp's words when it does not. Nothing to do without such
/// a job.
/// Thread: the thread that closed the printer, which alone touches the job.
std::optional<UnitFailure> finish_print_job(JobWait wait);

/// Detaches every unit and forgets all line state (tests only).
void reset();

}  // namespace unit_table

class Unit {
 public:
  Unit(int number, UnitMode mode) : number_(number), mode_(mode), connect_mode_(mode) {}
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return connection_.name; }
  UnitMode mode() const { return mode_; }
  bool connected() const { return connected_.load(std::memory_order_acquire); }
  LineState* line_state() const { return connection_.line_state; }

 private:
  friend std::optional<UnitFailure> unit_table::connect(Unit&, std::string_view, ConnectOptions);
  friend std::optional<UnitFailure> unit_table::write(Unit&, RecordBuffer&, bool);
  friend std::optional<UnitFailure> unit_table::write_stream_record(Unit&, std::string_view);
  friend std::optional<UnitFailure> unit_table::write_held_records(Unit&);
  friend std::optional<UnitFailure> unit_table::settle_console();
  friend std::optional<UnitFailure> unit_table::close(Unit&, int);
  friend void unit_table::reset();

  int number_;
  // Set at connection, before the unit is published as connected.
  UnitMode mode_;
  const UnitMode connect_mode_;  // the unit's mode unless a connection asks for another
  UnitConnection connection_;
  std::atomic<bool> connected_{false};
};

/// Unit 0, the console unit.
/// Thread: either; the units live for the whole process.
Unit& console_unit();
/// Unit 6, the result unit.
Unit& result_unit();
/// The default output (standard output in plain-line mode).
Unit& default_output();

/// The default output, the console unit and the result unit, in ascending
/// order of unit number: the order of closing. The keyboard input (-4)
/// comes before them and has nothing to close.
inline constexpr int unit_count = 3;
Unit* const* units_in_closing_order();

/// The console, the disk file and the printer.
inline constexpr int destination_count = 3;
LineState* const* destinations();

/// From the control-event thread, before it reports the event: the
/// program's thread starts no record after this, on any destination.
/// Thread: the control-event thread only.
void stop_starting_records();

}  // namespace textio
