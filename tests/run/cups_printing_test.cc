// Destination 2 through a real CUPS scheduler with its PDF printer as the
// default: the program's job against the same table printed by lp from the
// table file converted to UTF-8, page for page and pixel for pixel. Skipped
// where no scheduler with such a printer answers (the CTest fixture
// cups_scheduler, scripts/cups-scheduler.sh, starts one on a throwaway
// machine).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_child;

// Runs a shell command line; its standard output, or nullopt when it failed.
std::optional<std::string> shell(const std::string& command, const std::string& directory = "") {
  ChildOptions options;
  options.directory = directory;
  options.script = testing_support::whole_input("");
  options.extra_environment.push_back("LC_ALL=C");
  const auto result = run_child("/bin/sh", {"-c", command}, options);
  if (result.exit_status != 0) return std::nullopt;
  return result.output;
}

// The scheduler and its PDF printer, given a few seconds to answer.
bool pdf_printer_ready() {
  if (!shell("command -v lpstat")) return false;  // no CUPS client: nothing to wait for
  for (int tries = 0; tries < 10; ++tries) {
    const auto state = shell("lpstat -r -d -v PDF 2>/dev/null");
    if (state && state->find("scheduler is running") != std::string::npos &&
        state->find("system default destination: PDF") != std::string::npos &&
        state->find("cups-pdf:/") != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return false;
}

// Where the PDF printer puts the jobs of this user: its "Out" setting.
fs::path pdf_directory() {
  std::ifstream settings("/etc/cups/cups-pdf.conf");
  std::string out = "${HOME}/PDF";
  for (std::string line; std::getline(settings, line);) {
    if (line.starts_with("Out ")) out = line.substr(4);
  }
  const passwd* user = ::getpwuid(::getuid());
  const std::string home = user != nullptr ? user->pw_dir : "";
  const std::string name = user != nullptr ? user->pw_name : "";
  for (const auto& [variable, value] : {std::pair{std::string("${HOME}"), home}, {"${USER}", name}}) {
    for (std::size_t at; (at = out.find(variable)) != std::string::npos;) out.replace(at, variable.size(), value);
  }
  return out;
}

std::set<fs::path> pdfs_in(const fs::path& directory) {
  std::set<fs::path> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored)) {
    if (entry.path().extension() == ".pdf") found.insert(entry.path());
  }
  return found;
}

// The PDFs that appear beside `before` once the printer has no job left.
std::vector<fs::path> new_pdfs(const fs::path& directory, const std::set<fs::path>& before) {
  std::vector<fs::path> added;
  for (int tries = 0; tries < 120; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto queued = shell("lpstat -o PDF");
    if (!queued || !queued->empty()) continue;
    added.clear();
    for (const fs::path& pdf : pdfs_in(directory)) {
      if (before.count(pdf) == 0) added.push_back(pdf);
    }
    if (!added.empty()) return added;
  }
  return added;
}

// Each page of a PDF rendered to a gray pixmap, in page order.
std::vector<std::string> rendered_pages(const fs::path& pdf, const TemporaryDirectory& into, const std::string& stem) {
  std::vector<std::string> pages;
  if (!shell("pdftoppm -q -r 100 -gray '" + pdf.string() + "' '" + into.file(stem) + "'")) return pages;
  std::set<fs::path> files;
  for (const auto& entry : fs::directory_iterator(into.path())) {
    if (entry.path().filename().string().starts_with(stem + "-")) files.insert(entry.path());
  }
  for (const fs::path& file : files) pages.push_back(testing_support::read_file(file).value_or(""));
  return pages;
}

class CupsPrinting : public testing::Test {
 protected:
  void SetUp() override {
    // One test at a time talks to the scheduler: each counts the PDFs that
    // its jobs add, and one stops the scheduler for a while.
    lock_fd_ = ::open("/tmp/vaptab-cups-printing-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock_fd_ >= 0) ::flock(lock_fd_, LOCK_EX);
    static const bool ready = pdf_printer_ready();  // waited for once
    if (!ready) GTEST_SKIP() << "no CUPS scheduler with the PDF printer as default (scripts/cups-scheduler.sh)";
    if (!shell("command -v pdftoppm iconv lp")) GTEST_SKIP() << "pdftoppm, iconv or lp is missing";
    if (!fs::exists("/usr/lib/cups/backend/cups-pdf")) GTEST_SKIP() << "the PDF printer's backend is missing";
    output_ = pdf_directory();
  }
  void TearDown() override {
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }
  fs::path output_;
  int lock_fd_ = -1;
};

TEST_F(CupsPrinting, TheTableIsOneJobOfTwoPagesAsLpPrintsTheConvertedFile) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 370, 2));
  options.extra_environment = {"PRINTER=", "LPDEST="};  // the default destination
  const auto before = pdfs_in(output_);
  const VaptabRun printed = run_vaptab_in(directory, options);
  ASSERT_EQ(printed.exit_status, 0) << printed.errors;
  EXPECT_EQ(printed.console, vaptab_test::console::whole_dialog());  // no word of lp in the dialog
  EXPECT_EQ(printed.errors, "");
  EXPECT_FALSE(printed.table_file);
  const std::vector<fs::path> jobs = new_pdfs(output_, before);
  ASSERT_EQ(jobs.size(), 1u) << "one job, in " << output_;

  // The same table from the file, as a user would print it by hand.
  options.script = testing_support::whole_input(answers(0, 370, 1));
  ASSERT_EQ(run_vaptab_in(directory, options).exit_status, 0);
  const auto before_reference = pdfs_in(output_);
  ASSERT_TRUE(shell("iconv -f CP932 -t UTF-8 VAPTABV30.DOC | lp -s -d PDF -t 'vaptab 0-370'", directory.path()));
  const std::vector<fs::path> references = new_pdfs(output_, before_reference);
  ASSERT_EQ(references.size(), 1u);

  // 38 rows: the form feed after the 25th starts the second page.
  TemporaryDirectory pixmaps;
  const std::vector<std::string> pages = rendered_pages(jobs.front(), pixmaps, "job");
  const std::vector<std::string> reference_pages = rendered_pages(references.front(), pixmaps, "reference");
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(reference_pages.size(), 2u);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    EXPECT_FALSE(pages[page].empty());
    EXPECT_TRUE(pages[page] == reference_pages[page]) << "page " << page + 1 << " differs";
  }
  if (!HasFailure()) {
    fs::remove(jobs.front());
    fs::remove(references.front());
  }
}

TEST_F(CupsPrinting, ADestinationThatCupsDoesNotKnowIsRefusedWith30) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 370, 2));
  options.extra_environment = {"PRINTER=vaptab-no-such-queue", "LPDEST="};
  const VaptabRun run = run_vaptab_in(directory, options);
  EXPECT_EQ(run.exit_status, 30);
  EXPECT_EQ(run.report_lines(),
            "vaptab: Invalid destination name in list \"vaptab-no-such-queue\".\r\n"
            "vaptab: severe (30): open failure, unit 6, file PRN\r\n");
  EXPECT_EQ(run.console, vaptab_test::console::up_to_output_menu());
}

}  // namespace

namespace {

// A locale in which CUPS answers in another language, installed by the
// project's script on a throwaway machine (CI=true, as root); elsewhere
// the cases that need one skip when it is missing.
bool locales_installed() {
  static const bool installed = [] {
    ChildOptions options;
    options.script = testing_support::whole_input("");
    return run_child("/bin/sh", {VAPTAB_ENSURE_LOCALES}, options).exit_status == 0;
  }();
  return installed;
}

// The user's language does not reach the CUPS client programs: the
// default destination is found, and a queue of any spelling, and a
// refusal is told in CUPS's English words.
struct LanguageCase {
  const char* name;
  std::vector<std::string> environment;
  int status;
  std::string report_lines;  // for a refusal
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class CupsInAnotherLanguage : public CupsPrinting, public testing::WithParamInterface<LanguageCase> {};

TEST_P(CupsInAnotherLanguage, FindsTheQueueAndReadsCupsWords) {
  const LanguageCase& c = GetParam();
  if (!locales_installed()) GTEST_SKIP() << "ja_JP.UTF-8 or de_DE.UTF-8 is not installed (scripts/ensure-locales.sh)";
  TemporaryDirectory directory;
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 370, 2));
  options.extra_environment = {"PRINTER=", "LPDEST="};
  for (const std::string& entry : c.environment) options.extra_environment.push_back(entry);
  const auto before = pdfs_in(output_);
  const VaptabRun run = run_vaptab_in(directory, options);
  EXPECT_EQ(run.exit_status, c.status) << run.errors;
  if (c.status != 0) {
    EXPECT_EQ(run.report_lines(), c.report_lines);
    return;
  }
  EXPECT_EQ(run.errors, "");
  const std::vector<fs::path> jobs = new_pdfs(output_, before);
  EXPECT_EQ(jobs.size(), 1u) << "one job, in " << output_;
  for (const fs::path& job : jobs) fs::remove(job);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Locales, CupsInAnotherLanguage,
    testing::Values(
        LanguageCase{"default_in_german", {"LC_MESSAGES=de_DE.UTF-8"}, 0, ""},
        LanguageCase{"default_in_japanese", {"LC_MESSAGES=ja_JP.UTF-8", "LANGUAGE=ja"}, 0, ""},
        LanguageCase{"lower_case_queue_in_german", {"LC_MESSAGES=de_DE.UTF-8", "PRINTER=pdf"}, 0, ""},
        LanguageCase{"no_such_queue_in_german", {"LC_MESSAGES=de_DE.UTF-8", "PRINTER=vaptab-no-such-queue"}, 30,
                     "vaptab: Invalid destination name in list \"vaptab-no-such-queue\".\r\n"
                     "vaptab: severe (30): open failure, unit 6, file PRN\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A scheduler stopped while the job goes to it: the run waits for lp past
// the 20 s, says so once, and ends with 0 once the scheduler goes on and
// takes the job; the job prints once. This test stops cupsd for 23 s.
TEST_F(CupsPrinting, AStoppedSchedulerIsWaitedForAndTheJobPrintsOnce) {
  const std::optional<std::string> pid_text = shell("cat /run/cups/cupsd.pid");
  const int cupsd = pid_text ? std::atoi(pid_text->c_str()) : 0;
  if (cupsd <= 0 || ::kill(cupsd, 0) != 0) GTEST_SKIP() << "cupsd's pid is not known here";
  TemporaryDirectory directory;
  ChildOptions options;
  const std::string all_answers = answers(0, 370, 2);
  options.extra_environment = {"PRINTER=", "LPDEST="};
  const std::string dialog = vaptab_test::console::whole_dialog();
  pid_t resumer = -1;
  options.script = {
      // All but the ready pause's line.
      testing_support::write_input(all_answers.substr(0, all_answers.size() - 1)),
      testing_support::await_output(dialog.size() - 1),  // at the ready pause: lp has started
      testing_support::act([&](int pid) {
        testing_support::wait_until_reading(pid, 0);
        ::kill(cupsd, SIGSTOP);
        resumer = ::fork();
        if (resumer == 0) {
          ::sleep(23);
          ::kill(cupsd, SIGCONT);
          ::_exit(0);
        }
      }),
      testing_support::write_input("\n"),
  };
  const auto before = pdfs_in(output_);
  const VaptabRun run = run_vaptab_in(directory, options);
  if (resumer > 0) ::waitpid(resumer, nullptr, 0);
  ::kill(cupsd, SIGCONT);
  ASSERT_GT(resumer, 0);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "vaptab: lp has not handed the print job over within 20 s; waiting for it (a stopped scheduler?)\r\n");
  const std::vector<fs::path> jobs = new_pdfs(output_, before);
  EXPECT_EQ(jobs.size(), 1u) << "one job, in " << output_;
  for (const fs::path& job : jobs) fs::remove(job);
}

}  // namespace
