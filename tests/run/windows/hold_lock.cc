// hold_lock.exe FILE: locks FILE as a table run does (LockFileEx, the whole
// file), says "locked" on standard output, and holds the lock until its
// standard input ends: another run of the program then waits for it.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: hold_lock.exe FILE\n", stderr);
    return 2;
  }
  HANDLE file =
      ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED whole{};
  if (file == INVALID_HANDLE_VALUE || !::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    std::fprintf(stderr, "hold_lock.exe: %s cannot be locked (error %lu)\n", argv[1], ::GetLastError());
    return 2;
  }
  std::puts("locked");
  std::fflush(stdout);
  char rest[256];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &got, nullptr) && got > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
