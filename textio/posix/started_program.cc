#include "textio/posix/started_program.h"

#include <fcntl.h>
#include <spawn.h>

#include <array>
#include <string_view>

#include "textio/files.h"
#include "textio/posix/child_exit_statuses.h"
#include "textio/posix/descriptors.h"

extern char** environ;

namespace textio {
namespace {

// The program's environment for a program it starts, in the "C" locale in
// every category, so that its words can be read: CUPS takes LC_MESSAGES,
// and gettext LANGUAGE, before LC_ALL, so none of them is passed on. An
// empty $LPDEST or $PRINTER counts as unset here as it does for the
// program, so the CUPS client programs do not take it for a destination's
// name.
bool names_the_locale(std::string_view variable) {
  return variable.starts_with("LC_") || variable.starts_with("LANG=") || variable.starts_with("LANGUAGE=");
}

std::vector<std::string> child_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (names_the_locale(variable)) continue;
    if (variable == "LPDEST=" || variable == "PRINTER=") continue;
    entries.emplace_back(variable);
  }
  entries.emplace_back("LC_ALL=C");
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& s : strings) list.push_back(s.data());
  list.push_back(nullptr);
  return list;
}

// A standard input that ends at once: /dev/null, or where there is none
// (a container without devices) a pipe without writer. 0 or an errno
// value.
int empty_input(OwnedFd& input) {
  input = OwnedFd(above_standard_descriptors(::open("/dev/null", O_RDONLY | O_CLOEXEC | O_NOCTTY)).fd);
  if (input.valid()) return 0;
  Pipe without_writer;
  if (const int error = make_pipe(without_writer); error != 0) return error;
  input = std::move(without_writer.read_end);
  return 0;
}

// A set-up object of posix_spawn, its file actions or its attributes:
// made by `init`, given back by `destroy`, and filled by calls that each
// take it first; the errno value of the first call that failed stops the
// calls after it.
template <typename Object, int (*init)(Object*), int (*destroy)(Object*)>
class SpawnSetUp {
 public:
  SpawnSetUp() : error_(init(&object_)), made_(error_ == 0) {}
  ~SpawnSetUp() {
    if (made_) destroy(&object_);
  }
  SpawnSetUp(const SpawnSetUp&) = delete;
  SpawnSetUp& operator=(const SpawnSetUp&) = delete;

  /// Calls `call(object, arguments...)` unless a call before it failed.
  template <typename Call, typename... Arguments>
  void then(Call call, Arguments... arguments) {
    if (error_ == 0) error_ = call(&object_, arguments...);
  }
  /// 0, or the errno value of the set-up call that failed.
  int error() const { return error_; }
  const Object* get() const { return &object_; }

 private:
  Object object_;
  int error_;
  bool made_;
};

using FileActions =
    SpawnSetUp<posix_spawn_file_actions_t, ::posix_spawn_file_actions_init, ::posix_spawn_file_actions_destroy>;
using SpawnSettings = SpawnSetUp<posix_spawnattr_t, ::posix_spawnattr_init, ::posix_spawnattr_destroy>;

// Starts argv[0] with `standard` as its descriptors 0, 1 and 2 and nothing
// else of this process's. The program gets the signals that this one took
// over back with their default actions and none blocked, and a process
// group of its own, so that Ctrl+C at the console ends this program and
// not its job. Its file actions open no file, so ENOENT means that argv[0]
// is not installed. A set-up call that fails is the start's failure, with
// its errno value.
int spawn(const std::vector<std::string>& argv, const std::array<int, 3>& standard, const sigset_t& taken_over,
          pid_t& pid) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = child_environment();
  std::vector<char*> argument_list = pointers(arguments);
  std::vector<char*> environment_list = pointers(environment);
  // Its descriptors 0, 1 and 2, and nothing else of this process's, also
  // not what this process was started with and does not close on exec.
  FileActions actions;
  for (int fd = Files::standard_input; fd <= Files::standard_error; ++fd) {
    actions.then(::posix_spawn_file_actions_adddup2, standard[static_cast<std::size_t>(fd)], fd);
  }
  actions.then(::posix_spawn_file_actions_addclosefrom_np, Files::standard_error + 1);
  if (actions.error() != 0) return actions.error();
  // The signals that this process took over (with SIGPIPE, SIGXFSZ, and
  // SIGCHLD, which may have come ignored) back with their default actions
  // and none blocked, and a process group of its own.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults = taken_over;
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGCHLD);
  SpawnSettings settings;
  settings.then(::posix_spawnattr_setsigmask, &none);
  settings.then(::posix_spawnattr_setsigdefault, &defaults);
  settings.then(::posix_spawnattr_setpgroup, pid_t{0});
  settings.then(::posix_spawnattr_setflags,
                static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));
  if (settings.error() != 0) return settings.error();
  return ::posix_spawnp(&pid, argument_list[0], actions.get(), settings.get(), argument_list.data(),
                        environment_list.data());
}

}  // namespace

StartedProgram start_program(const std::vector<std::string>& argv, ProgramPipe pipe, const sigset_t& taken_over) {
  StartedProgram started;
  Pipe through;  // its output or its input
  Pipe errors;
  if ((started.error = make_pipe(through)) != 0 || (started.error = make_pipe(errors)) != 0) return started;
  // Its standard input, output and error. The one that is no pipe of this
  // process's is `beside`: the empty input, or the output to /dev/null;
  // without /dev/null (a container without devices) the program's words on
  // its standard output join those on its standard error.
  OwnedFd beside;
  std::array<int, 3> standard;
  if (pipe == ProgramPipe::output) {
    if ((started.error = empty_input(beside)) != 0) return started;
    standard = {beside.get(), through.write_end.get(), errors.write_end.get()};
  } else {
    beside = OwnedFd(above_standard_descriptors(::open("/dev/null", O_WRONLY | O_CLOEXEC | O_NOCTTY)).fd);
    standard = {through.read_end.get(), beside.valid() ? beside.get() : errors.write_end.get(), errors.write_end.get()};
  }
  keep_child_exit_statuses();
  if ((started.error = spawn(argv, standard, taken_over, started.pid)) != 0) {
    child_exit_status_taken();
    return started;
  }
  // The program's own ends close here, so that what it writes ends when it
  // does and what this process writes reaches no one else.
  started.pipe = pipe == ProgramPipe::output ? std::move(through.read_end) : std::move(through.write_end);
  started.errors = std::move(errors.read_end);
  return started;
}

}  // namespace textio
