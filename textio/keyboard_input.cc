#include "textio/keyboard_input.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "textio/integer_field.h"
#include "textio/output_statements.h"
#include "textio/platform.h"

namespace textio {

bool LineReader::fill() {
  start_ = end_ = 0;
  if (ended_) return false;
  const IoResult got = files().read(fd_, buffer_, byte_at_a_time_ ? 1 : sizeof buffer_);
  if (got.count > 0) {
    end_ = static_cast<std::size_t>(got.count);
    return true;
  }
  ended_ = true;
  // A broken pipe on the input is its end, like a read that gives nothing.
  if (got.count < 0 && got.error != EPIPE) error_ = got.error;
  return false;
}

LineRead LineReader::next_line() {
  LineRead read;
  std::size_t length = 0;
  bool ends_with_cr = false;
  bool ended_by_lf = false;
  bool any_byte = false;
  for (;;) {
    if (start_ == end_ && !fill()) {
      if (error_ != 0) {
        read.outcome = LineRead::Outcome::refused;
        read.error = error_;
        read.head.clear();
        return read;
      }
      if (!any_byte) return read;  // end of input
      break;                       // a last line without its LF
    }
    const char* bytes = buffer_ + start_;
    const std::size_t available = end_ - start_;
    const char* lf = static_cast<const char*>(std::memchr(bytes, '\n', available));
    const std::size_t taken = lf != nullptr ? static_cast<std::size_t>(lf - bytes) : available;
    any_byte = true;
    if (read.head.size() < kept) read.head.append(bytes, std::min(taken, kept - read.head.size()));
    if (taken > 0) {
      ends_with_cr = bytes[taken - 1] == '\r';
      length += taken;
    }
    start_ += taken;
    consumed_ += static_cast<long long>(taken);
    if (lf != nullptr) {
      ++start_;
      ++consumed_;
      ended_by_lf = true;
      break;
    }
  }
  // Only a CR right before the LF belongs to the line end; a last line
  // that the end of the input cuts off keeps a CR of its own.
  if (ends_with_cr && ended_by_lf) --length;
  if (read.head.size() > length) read.head.resize(length);
  if (length == 1 && read.head[0] == '\x1a') return LineRead{};  // Ctrl+Z: end of input
  read.outcome = LineRead::Outcome::line;
  return read;
}

namespace {

std::optional<LineReader> keyboard;

// Where a seekable standard input goes on after the lines consumed so far:
// set by the program's thread after every line, read by whichever thread
// ends the run. -1 until then, and for a pipe or a terminal.
std::atomic<long long> resume_offset{-1};
long long offset_at_first_read = -1;

// Settles the console and reads the next line; the end of the input and a
// refused read end the run.
std::string read_answer_line() {
  if (!keyboard) {
    const int fd = Files::standard_input;
    keyboard.emplace(fd, console().is_terminal(fd));
    offset_at_first_read = files().file_offset(fd);
  }
  settle_console_before_read();
  LineRead read = keyboard->next_line();
  if (offset_at_first_read >= 0) resume_offset.store(offset_at_first_read + keyboard->consumed());
  if (read.outcome == LineRead::Outcome::line) return std::move(read.head);
  // A terminal that goes away ends the input (or refuses it) a moment
  // before its hang-up arrives: a failure of the console device.
  const bool ended = read.outcome == LineRead::Outcome::end_of_input;
  end_run_on_failure(UnitFailure{.number = ended ? FailureNumber::end_of_file : FailureNumber::read_error,
                                 .unit_number = keyboard_unit_number,
                                 .unit_name = keyboard_unit_name,
                                 .error = read.error,
                                 .shows_system_text = !ended,
                                 .fd = Files::standard_input,
                                 .console_device = true});
}

}  // namespace

int read_with_error_branch(int& target) {
  const std::optional<int> value = integer_field(read_answer_line());
  if (value) {
    target = *value;
    return 0;
  }
  target = 0;
  return read_status_conversion_error;
}

void read_without_error_branch(int& target) {
  if (read_with_error_branch(target) != 0) {
    end_run_on_failure(UnitFailure{.number = FailureNumber::input_conversion,
                                   .unit_number = keyboard_unit_number,
                                   .unit_name = keyboard_unit_name});
  }
}

void read_line_with_no_items() { read_answer_line(); }

void give_back_unread_input() {
  const long long offset = resume_offset.load();
  if (offset >= 0) files().set_file_offset(Files::standard_input, offset);
}

void reset_keyboard_for_test() {
  keyboard.reset();
  resume_offset.store(-1);
  offset_at_first_read = -1;
}

}  // namespace textio
