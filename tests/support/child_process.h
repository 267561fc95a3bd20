// Runs a built program as a child process with its standard streams under
// the test's control (test-only; the program itself never does this).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ChildOptions {
  std::string directory;                 ///< working directory ("" keeps the test's)
  std::optional<std::string> input;      ///< bytes piped to standard input, then closed
  bool keep_input_open = false;          ///< leave the input pipe open (nothing more is written)
  std::optional<std::string> output_path;  ///< standard output to this file instead of a pipe
  bool close_output = false;             ///< start with standard output closed
  bool as_nobody = false;                ///< run as uid/gid 65534 (through setpriv when root)
  /// Called with the child's pid and the output read so far, after every
  /// piece of standard output; returns true once it has done its work.
  std::function<bool(int pid, const std::string& output)> on_output;
};

struct ChildResult {
  int exit_status = -1;  ///< WEXITSTATUS, or -1 when killed by a signal
  int signal = 0;        ///< the signal that killed it, or 0
  std::string output;
  std::string errors;
};

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options);

/// A fresh, empty directory that every user may enter and write; removed
/// with its content when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// The whole content of a file, or nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
/// Writes a file with the given content and mode.
void write_file(const std::string& path, const std::string& content, unsigned mode = 0644);

}  // namespace testing_support
