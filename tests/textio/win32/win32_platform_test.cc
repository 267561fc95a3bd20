// The Windows platform's own parts, run through Wine: what its errors mean
// to the shared code, the console's text for another code page, the table
// file's handles and locks, and the traceback's names.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "textio/failure_catalogue.h"
#include "textio/platform.h"
#include "textio/win32/error_numbers.h"
#include "textio/win32/utf16_conversion.h"

namespace {

using textio::console;
using textio::diagnostics;
using textio::FailureNumber;
using textio::files;

// What a refused connection reports, by the system's error: the shared
// code decides on the errno value the platform gives it.
struct ConnectCase {
  // Becomes the last part of the test's name through the generator lambda, so it must be unique in
  // the table and hold only letters, digits and underscores.
  const char* name;
  DWORD windows_error;
  FailureNumber number;
  // Tells apart rows with the same number: too many open files and a drive that is not ready both
  // give open_failure, but only the second expects the system's text as well.
  bool shows_system_text;
};

class RefusedConnections : public testing::TestWithParam<ConnectCase> {};

TEST_P(RefusedConnections, AreReportedAsTheirFailureNumber) {
  const ConnectCase& c = GetParam();
  // Two mappings are checked as one chain, Windows error to errno and errno to failure number, so
  // a wrong result can come from either step.
  const textio::ConnectFailure failure = textio::connect_failure(textio::win32::errno_for(c.windows_error));
  EXPECT_EQ(failure.number, c.number);
  EXPECT_EQ(failure.shows_system_text, c.shows_system_text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowsErrors, RefusedConnections, testing::Values(
    ConnectCase{"FileNotFound", ERROR_FILE_NOT_FOUND, FailureNumber::file_not_found, false},
    ConnectCase{"PathNotFound", ERROR_PATH_NOT_FOUND, FailureNumber::file_not_found, false},
    ConnectCase{"NoSuchShare", ERROR_BAD_NET_NAME, FailureNumber::file_not_found, false},
    ConnectCase{"AccessDenied", ERROR_ACCESS_DENIED, FailureNumber::access_denied, false},
    ConnectCase{"WriteProtected", ERROR_WRITE_PROTECT, FailureNumber::access_denied, false},
    ConnectCase{"InvalidDrive", ERROR_INVALID_DRIVE, FailureNumber::no_such_device, false},
    ConnectCase{"BadUnit", ERROR_BAD_UNIT, FailureNumber::no_such_device, false},
    ConnectCase{"InvalidName", ERROR_INVALID_NAME, FailureNumber::file_name_error, false},
    ConnectCase{"NameTooLong", ERROR_FILENAME_EXCED_RANGE, FailureNumber::file_name_error, false},
    ConnectCase{"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, FailureNumber::open_failure, false},
    ConnectCase{"PrinterOffLine", ERROR_NOT_READY, FailureNumber::open_failure, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A refused write's system text line reads as on Linux.
struct WriteCase {
  DWORD windows_error;
  const char* text;
};

TEST(RefusedWrites, ShowTheWordsOfTheirErrno) {
  const WriteCase cases[] = {{ERROR_DISK_FULL, "No space left on device"},
                             {ERROR_HANDLE_DISK_FULL, "No space left on device"},
                             {ERROR_BROKEN_PIPE, "Broken pipe"},
                             {ERROR_NO_DATA, "Broken pipe"},
                             {ERROR_INVALID_HANDLE, "Bad file descriptor"},
                             {ERROR_ACCESS_DENIED, "Permission denied"},
                             {ERROR_NOT_READY, "Input/output error"}};
  for (const WriteCase& c : cases) {
    EXPECT_EQ(diagnostics().error_text(textio::win32::errno_for(c.windows_error)), c.text) << c.windows_error;
  }
  EXPECT_EQ(diagnostics().error_text(9999), "Unknown error 9999");
}

// Every word the system has for a pipe whose reader has gone is EPIPE, on
// which alone the shared code ends the run quietly: a reader that closed
// the pipe, a pipe being closed, and a pipe with no reader at its other
// end, which is what a write under Wine meets once the Linux reader of the
// shell's pipe has ended.
TEST(RefusedWrites, ToAPipeWhoseReaderHasGoneAreABrokenPipe) {
  const DWORD reader_gone[] = {ERROR_BROKEN_PIPE, ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED};
  for (const DWORD error : reader_gone) EXPECT_EQ(textio::win32::errno_for(error), EPIPE) << error;
}

// Shift-JIS bytes as the characters they stand for.
TEST(ConsoleText, IsCodePage932ConvertedToUtf16) {
  EXPECT_EQ(textio::win32::utf16_from_cp932("A \r\n"), L"A \r\n");
  // Six bytes become three UTF-16 units. The last trail byte, 0x43, is also the ASCII letter C, so
  // a byte's meaning depends on the lead byte before it.
  EXPECT_EQ(textio::win32::utf16_from_cp932("\x90\x85\x8f\xf6\x8b\x43"), L"\u6c34\u84b8\u6c17");  // 水蒸気
  EXPECT_EQ(textio::win32::utf16_from_cp932("\xb1\x20\x81\x40"), L"\uff71 \u3000");  // half-width ｱ, full-width blank
  EXPECT_EQ(textio::win32::utf16_from_cp932(""), L"");
}

// The first bytes of a file, read through a handle of their own.
std::string file_content(const std::string& path) {
  const textio::OpenResult file = files().open_read_only(path);
  std::string bytes(256, '\0');
  const textio::IoResult got = files().read(file.fd, bytes.data(), bytes.size());
  files().close(file.fd);
  bytes.resize(got.count > 0 ? static_cast<std::size_t>(got.count) : 0);
  return bytes;
}

long long file_size(HANDLE handle) {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

// A record and the start of the next, torn by a refused write, on `fd`,
// whose file is `handle`'s and held `before` bytes; then the torn start is
// cut back. What cut_back promises: 0 only for a cut that was made, the
// file then ending at the new position, and otherwise the system's error
// with the file and the position as they were, so that the next write
// follows the last byte written. Returns what cut_back returned.
int write_and_cut_back_torn_record(int fd, HANDLE handle, long long before) {
  EXPECT_EQ(textio::write_all(fd, "T\r\nA\r\nR1\r").error, 0);
  EXPECT_EQ(files().file_offset(fd), before + 9);
  const int error = files().cut_back(fd, 4);
  const long long end = error == 0 ? before + 5 : before + 9;
  EXPECT_EQ(files().file_offset(fd), end) << "cut_back gave " << error;
  EXPECT_EQ(file_size(handle), end) << "cut_back gave " << error;
  return error;
}

// A file of the test's own in the current directory, removed at the end.
class TableFile : public testing::Test {
 protected:
  // The process id keeps runs at the same time apart. Ids are reused, though, and
  // open_read_write_create keeps what a file holds, so a leftover has to go before a test expects
  // an empty or missing file.
  void SetUp() override {
    path_ = "win32_platform_test_" + std::to_string(::GetCurrentProcessId()) + ".DOC";
    ::DeleteFileA(path_.c_str());
  }
  void TearDown() override { ::DeleteFileA(path_.c_str()); }

  std::string content() { return file_content(path_); }

  std::string path_;
};

TEST_F(TableFile, IsCreatedWrittenCutBackAndCutAtItsPosition) {
  const textio::OpenResult file = files().open_read_write_create(path_);
  ASSERT_GE(file.fd, 3);
  textio::FileStatus status = files().file_status(file.fd);
  EXPECT_TRUE(status.regular_file);
  EXPECT_TRUE(status.empty);
  ASSERT_EQ(textio::write_all(file.fd, "T\r\nA\r\nR1\r").error, 0);
  EXPECT_EQ(files().file_offset(file.fd), 9);
  EXPECT_EQ(files().cut_back(file.fd, 4), 0);
  EXPECT_EQ(files().file_offset(file.fd), 5);
  EXPECT_EQ(files().set_file_offset(file.fd, 3), 0);
  EXPECT_EQ(files().truncate_at_position(file.fd), 0);
  EXPECT_FALSE(files().file_status(file.fd).empty);
  EXPECT_EQ(files().close(file.fd), 0);
  EXPECT_EQ(content(), "T\r\n");
  EXPECT_EQ(files().close(file.fd), EBADF);
}

// Here the system refuses the cut of a handle that may only read.
TEST_F(TableFile, WhoseCutBackIsRefusedKeepsItsBytesAndItsPosition) {
  const textio::OpenResult writer = files().open_read_write_create(path_);
  ASSERT_EQ(textio::write_all(writer.fd, "T\r\nA\r\nR1\r").error, 0);
  files().close(writer.fd);
  const textio::OpenResult reader = files().open_read_only(path_);
  ASSERT_EQ(files().set_file_offset(reader.fd, 9), 0);
  EXPECT_NE(files().cut_back(reader.fd, 4), 0);
  EXPECT_EQ(files().file_offset(reader.fd), 9);
  files().close(reader.fd);
  EXPECT_EQ(content(), "T\r\nA\r\nR1\r");
}

// The platform's standard output replaced by a handle that the test hands
// it, as a parent process hands its child one; the test's own is put back
// at the end.
class StandardOutput : public TableFile {
 protected:
  void TearDown() override {
    if (original_ != nullptr) {
      ::SetStdHandle(STD_OUTPUT_HANDLE, original_);
      textio::prepare_process();
    }
    if (opened_ != nullptr) ::CloseHandle(opened_);
    TableFile::TearDown();
  }

  void hand_over(HANDLE handle) {
    original_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, handle);
    textio::prepare_process();
  }

  HANDLE opened_ = nullptr;
  HANDLE original_ = nullptr;
};

// How a parent opens the file it redirects its child's standard output to.
struct HandedFileCase {
  const char* name;
  DWORD access;
  DWORD disposition;
  const char* old_content;
  bool may_refuse_cut;  // without FILE_WRITE_DATA Windows keeps the size
};

class HandedStandardOutput : public StandardOutput, public testing::WithParamInterface<HandedFileCase> {};

TEST_P(HandedStandardOutput, IsCutBackOrLeftAsItWas) {
  const HandedFileCase& c = GetParam();
  if (*c.old_content != '\0') {
    const textio::OpenResult old = files().open_read_write_create(path_);
    ASSERT_EQ(textio::write_all(old.fd, c.old_content).error, 0);
    files().close(old.fd);
  }
  opened_ = ::CreateFileA(path_.c_str(), c.access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, c.disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(opened_, INVALID_HANDLE_VALUE) << ::GetLastError();
  // Written after what the file holds, as a shell's `>>` writes.
  ASSERT_TRUE(::SetFilePointerEx(opened_, {}, nullptr, FILE_END));
  hand_over(opened_);
  const textio::FileStatus status = files().file_status(textio::Files::standard_output);
  EXPECT_TRUE(status.regular_file);
  const long long before = static_cast<long long>(std::strlen(c.old_content));
  const int error = write_and_cut_back_torn_record(textio::Files::standard_output, opened_, before);
  if (!c.may_refuse_cut) {
    EXPECT_EQ(error, 0);
  }
  EXPECT_EQ(content(), std::string(c.old_content) + (error == 0 ? "T\r\nA\r" : "T\r\nA\r\nR1\r"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ParentsRedirections, HandedStandardOutput, testing::Values(
    HandedFileCase{"Replaced", GENERIC_WRITE, CREATE_ALWAYS, "", false},
    HandedFileCase{"ReadAndWritten", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, "old\r\n", false},
    HandedFileCase{"AppendedTo", FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS, "old\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The handle that Wine makes of a descriptor that a Linux shell redirected
// to a file, as for `vaptab.exe > t.csv`: the standard error handle of the
// run of this program by errors_to_file.sh, whose file it names in
// VAPTAB_SHELL_REDIRECTED_ERRORS, made standard output here.
TEST_F(StandardOutput, RedirectedByTheShellIsCutBackOrLeftAsItWas) {
  const std::string path = console().environment_variable("VAPTAB_SHELL_REDIRECTED_ERRORS");
  if (path.empty()) GTEST_SKIP() << "run by errors_to_file.sh, with standard error a file the shell opened";
  const HANDLE inherited = ::GetStdHandle(STD_ERROR_HANDLE);
  ASSERT_EQ(::GetFileType(inherited), static_cast<DWORD>(FILE_TYPE_DISK));
  const std::string old_content = file_content(path);
  hand_over(inherited);
  const int fd = textio::Files::standard_output;
  ASSERT_EQ(files().file_offset(fd), static_cast<long long>(old_content.size()));
  const int error = write_and_cut_back_torn_record(fd, inherited, static_cast<long long>(old_content.size()));
  EXPECT_EQ(file_content(path), old_content + (error == 0 ? "T\r\nA\r" : "T\r\nA\r\nR1\r"));
  std::printf("the cut-back of the shell's file gave %d (%s)\n", error, diagnostics().error_text(error).c_str());
}

TEST_F(TableFile, OpenedAgainKeepsItsContentUntilCut) {
  const textio::OpenResult first = files().open_read_write_create(path_);
  ASSERT_EQ(textio::write_all(first.fd, "old table").error, 0);
  files().close(first.fd);
  const textio::OpenResult again = files().open_read_write_create(path_);
  ASSERT_GE(again.fd, 3);
  EXPECT_EQ(files().file_offset(again.fd), 0);
  EXPECT_FALSE(files().file_status(again.fd).empty);
  files().close(again.fd);
  EXPECT_EQ(content(), "old table");
}

TEST_F(TableFile, IsLockedForOneHandleAtATime) {
  const textio::OpenResult first = files().open_read_write_create(path_);
  const textio::OpenResult second = files().open_read_write_create(path_);
  ASSERT_GE(first.fd, 3);
  ASSERT_GE(second.fd, 3);
  EXPECT_EQ(files().try_lock_exclusively(first.fd), 0);
  EXPECT_EQ(files().try_lock_exclusively(second.fd), EWOULDBLOCK);
  files().close(first.fd);
  EXPECT_EQ(files().lock_exclusively(second.fd), 0);
  files().close(second.fd);
}

TEST_F(TableFile, ThatIsMissingOrInAMissingFolderIsNotFound) {
  const textio::OpenResult missing = files().open_read_only(path_);
  EXPECT_EQ(missing.fd, -1);
  EXPECT_EQ(missing.error, ENOENT);
  const textio::OpenResult nowhere = files().open_read_write_create("no_such_folder\\" + path_);
  EXPECT_EQ(nowhere.fd, -1);
  EXPECT_EQ(textio::connect_failure(nowhere.error).number, FailureNumber::file_not_found);
}

// The frames start at the caller of the routine that asks for them, named
// from the program's own symbol table.
[[gnu::noinline]] std::vector<textio::CallFrame> frames_of_caller() {
  const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  std::vector<textio::CallFrame> frames = diagnostics().call_frames(20, caller);
  asm volatile("");  // keeps the call above from becoming a jump
  return frames;
}

// Must stay a real frame of its own, neither inlined nor replaced by a jump, because the test
// expects its name in frames[0] and the test body in frames[1].
[[gnu::noinline]] std::vector<textio::CallFrame> outer_routine_of_the_test() {
  std::vector<textio::CallFrame> frames = frames_of_caller();
  asm volatile("");
  return frames;
}

TEST(Traceback, NamesTheFramesOfTheProgramFromTheCallerOut) {
  const std::vector<textio::CallFrame> frames = outer_routine_of_the_test();
  // Stops the test here if frames are missing, since the lines below index the first two.
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0].image, "win32_platform_test.exe");
  EXPECT_EQ(frames[0].routine, "outer_routine_of_the_test");
  EXPECT_EQ(frames[1].routine, "Traceback_NamesTheFramesOfTheProgramFromTheCallerOut_Test::TestBody");
  EXPECT_LE(frames.size(), 20u);
  for (const textio::CallFrame& frame : frames) EXPECT_FALSE(frame.image.empty());
}

TEST(Traceback, HasNoFrameWhenTheCallerIsNotOnTheStack) { EXPECT_TRUE(diagnostics().call_frames(20, 1).empty()); }

}  // namespace
