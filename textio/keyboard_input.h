// Reading answer lines from the keyboard input (standard input, unit -4,
// "CONIN$").
#pragma once

#include <cstddef>
#include <string>

namespace textio {

/// Name of the keyboard input in failure reports.
inline constexpr const char* keyboard_unit_name = "CONIN$";

/// What one line read gave.
struct LineRead {
  enum class Outcome { line, end_of_input, refused };
  Outcome outcome = Outcome::end_of_input;
  /// The line's first bytes (without the LF and a CR before it), as many as
  /// the integer field can look at; the rest of the line is consumed unseen.
  std::string head;
  /// The errno value of a refused read.
  int error = 0;
};

/// Splits a byte stream into lines. A line of any length is consumed in
/// constant memory: only its first bytes are kept.
class LineReader {
 public:
  /// `byte_at_a_time` requests one byte per read, so that no byte beyond
  /// the line is taken from a console; otherwise reads go by the buffer.
  LineReader(int fd, bool byte_at_a_time) : fd_(fd), byte_at_a_time_(byte_at_a_time) {}

  /// The next line, or the end of input (no byte left, EPIPE, or a line
  /// that is the single byte 0x1A), or a refused read.
  LineRead next_line();

  /// Bytes of the lines returned so far, line ends included: where the
  /// next line starts, counted from the first byte read.
  long long consumed() const { return consumed_; }

 private:
  static constexpr std::size_t kept = 4;  // what the integer field looks at
  bool fill();

  int fd_;
  bool byte_at_a_time_;
  char buffer_[4096];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int error_ = 0;
  long long consumed_ = 0;
};

/// Status of a read with an error branch whose field was not an integer.
inline constexpr int read_status_conversion_error = 64;

/// Reads one answer line and converts its integer field into `target`, for
/// a statement with an error branch. Returns 0, or 64 when the field is not
/// an integer (target set to 0). The end of input ends the run with 24 and a
/// refused read with 39.
[[nodiscard]] int read_with_error_branch(int& target);

/// As read_with_error_branch, for a statement without one: a field that is
/// not an integer ends the run with 64 instead of returning.
void read_without_error_branch(int& target);

/// Reads one line and ignores it; the end of input ends the run with 24.
void read_line_with_no_items();

/// When standard input can seek (a file), puts its offset back to just past
/// the last line the run consumed, so that the next program reading the
/// same file starts there, as utilities that stop early do. Called by every
/// ending, on either thread; nothing happens for a pipe or a terminal.
void give_back_unread_input();

/// Forgets the keyboard connection and its unread bytes (tests only).
void reset_keyboard_for_test();

}  // namespace textio
