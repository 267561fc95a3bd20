// exit_status.exe STATUS_FILE PROGRAM [ARGUMENT...]: starts PROGRAM with
// this program's standard handles, waits for it and writes its whole exit
// status, in decimal, to STATUS_FILE. Wine hands a shell only the low eight
// bits of a Windows program's status; this reads all 32 of them.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// One argument as the C run-time of the started program splits it again.
std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string text = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, '\\');
  return text + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: exit_status.exe STATUS_FILE PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  std::string command_line;
  for (int k = 2; k < argc; ++k) command_line += (k > 2 ? " " : "") + quoted(argv[k]);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started)) {
    std::fprintf(stderr, "exit_status.exe: %s cannot be started (error %lu)\n", argv[2], ::GetLastError());
    return 2;
  }
  ::CloseHandle(started.hThread);
  ::WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(started.hProcess, &status);
  ::CloseHandle(started.hProcess);
  FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 2;
  std::fprintf(file, "%lu\n", static_cast<unsigned long>(status));
  return std::fclose(file) == 0 ? 0 : 2;
}
