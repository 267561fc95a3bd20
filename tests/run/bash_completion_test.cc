// The bash completion that the package installs offers the program's own
// options and the names --format takes, and nothing where a temperature
// or nothing at all may follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/table_rows.h"
#include "tests/support/child_process.h"

namespace {

using testing_support::ChildResult;
using Words = std::vector<std::string>;

// What bash gets from the completion function for the command line
// "vaptab WORDS...", the cursor at the end of the last word: the replies,
// sorted, and "nospace" when the function asks for no blank after them.
struct Completion {
  Words replies;
  bool nospace = false;
};

// bash sources the completion file and calls its function as readline
// would; compopt works only inside a real completion, so it is recorded.
const char* const complete_script = R"(
source "$1"; shift
compopt() { [[ $* == "-o nospace" ]] && echo nospace >&2; }
COMP_WORDS=(vaptab "$@"); COMP_CWORD=$#
_vaptab
for reply in "${COMPREPLY[@]}"; do printf '%s\n' "$reply"; done
)";

Words lines_of(const std::string& text) {
  Words lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

Completion complete(const Words& words) {
  Words arguments = {"-c", complete_script, "bash", VAPTAB_BASH_COMPLETION};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const ChildResult run = testing_support::run_child("/bin/bash", arguments, {});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  Completion completion{lines_of(run.output), run.errors == "nospace\n"};
  EXPECT_TRUE(run.errors.empty() || completion.nospace) << run.errors;
  std::sort(completion.replies.begin(), completion.replies.end());
  return completion;
}

// Every word the options offer: each option, with "=" when a value
// follows, and "--", the end of the options.
Words option_words() {
  Words words = {"--"};
  for (const app::OptionSpec& spec : app::command_line_options()) {
    words.push_back(std::string(spec.name) + (spec.takes_value ? "=" : ""));
  }
  return words;
}

Words format_words(const std::string& prefix) {
  Words words;
  for (const std::string_view name : app::format_names()) words.push_back(prefix + std::string(name));
  return words;
}

enum class Offer { options, formats, formats_after_the_option, nothing };

struct CompletionCase {
  const char* name;
  Words words;
  Offer offer;
  std::string typed;  // what of the offered words is typed already
};
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class BashCompletion : public testing::TestWithParam<CompletionCase> {};

TEST_P(BashCompletion, OffersTheWordsThatCanFollowAndBeginAsTyped) {
  const CompletionCase& c = GetParam();
  Words offered;
  switch (c.offer) {
    case Offer::options: offered = option_words(); break;
    case Offer::formats: offered = format_words(""); break;
    case Offer::formats_after_the_option: offered = format_words("--format="); break;
    case Offer::nothing: break;
  }
  Words expected;
  std::copy_if(offered.begin(), offered.end(), std::back_inserter(expected),
               [&](const std::string& word) { return word.starts_with(c.typed); });
  std::sort(expected.begin(), expected.end());

  const Completion completion = complete(c.words);
  EXPECT_EQ(completion.replies, expected);
  // Only an option that waits for its value keeps the cursor on the word.
  EXPECT_EQ(completion.nospace, expected.size() == 1 && expected[0].ends_with("="));
}

// Where "=" breaks words, as it does in bash by default, "--format=c"
// reaches the function as "--format" "=" "c".
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Words, BashCompletion,
    testing::Values(CompletionCase{"nothing_typed", {""}, Offer::options, ""},
                    CompletionCase{"a_dash", {"-"}, Offer::options, "-"},
                    CompletionCase{"two_dashes", {"--"}, Offer::options, "--"},
                    CompletionCase{"begun_exact", {"--e"}, Offer::options, "--e"},
                    CompletionCase{"begun_format", {"--fo"}, Offer::options, "--fo"},
                    CompletionCase{"begun_version_after_an_option", {"--exact", "--v"}, Offer::options, "--v"},
                    CompletionCase{"no_such_option", {"--x"}, Offer::options, "--x"},
                    CompletionCase{"after_a_temperature", {"0", ""}, Offer::options, ""},
                    CompletionCase{"after_format_equals", {"--format", "="}, Offer::formats, ""},
                    CompletionCase{"format_begun", {"--format", "=", "c"}, Offer::formats, "c"},
                    CompletionCase{"format_apart", {"--format", ""}, Offer::formats, ""},
                    CompletionCase{"format_apart_begun", {"--format", "j"}, Offer::formats, "j"},
                    CompletionCase{"format_in_one_word", {"--format=t"}, Offer::formats_after_the_option,
                                   "--format=t"},
                    CompletionCase{"begun_step", {"--st"}, Offer::options, "--st"},
                    CompletionCase{"begun_pressure", {"--pr"}, Offer::options, "--pr"},
                    CompletionCase{"step_apart", {"--step", ""}, Offer::nothing, ""},
                    CompletionCase{"after_step_equals", {"--step", "="}, Offer::nothing, ""},
                    CompletionCase{"step_begun", {"--step", "=", "0"}, Offer::nothing, ""},
                    CompletionCase{"step_in_one_word", {"--step=1"}, Offer::nothing, ""},
                    CompletionCase{"after_a_step", {"--step=1", ""}, Offer::options, ""},
                    CompletionCase{"a_temperature_begun", {"3"}, Offer::nothing, ""},
                    CompletionCase{"after_the_end_of_options", {"--", "-"}, Offer::nothing, ""},
                    CompletionCase{"after_the_end_of_options_nothing", {"--exact", "--", "0", ""},
                                   Offer::nothing, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The keys that --columns takes, from the program's own list: "all", every
// column's key and the pressure asked for's.
Words column_keys() {
  Words keys = {"all", std::string(app::p_set_key)};
  for (int number = 0; number < app::column_number_count; ++number) keys.emplace_back(app::row_column(number).key);
  return keys;
}

struct ColumnsCase {
  const char* name;
  Words words;
  std::string before;  // what stands in front of each offered key: the option, the keys before the last comma
  std::string typed;   // what of the last key is typed already
};
void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class ColumnsCompletion : public testing::TestWithParam<ColumnsCase> {};

// Behind the keys of the list so far, the keys that begin as the last one
// is typed, with no blank after them: the list may go on after a comma.
TEST_P(ColumnsCompletion, OffersTheKeysThatBeginAsTheLastIsTyped) {
  const ColumnsCase& c = GetParam();
  Words expected;
  for (const std::string& key : column_keys()) {
    if (key.starts_with(c.typed)) expected.push_back(c.before + key);
  }
  std::sort(expected.begin(), expected.end());
  const Completion completion = complete(c.words);
  EXPECT_EQ(completion.replies, expected);
  EXPECT_TRUE(completion.nospace);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, ColumnsCompletion,
    testing::Values(ColumnsCase{"in_one_word", {"--columns=h"}, "--columns=", "h"},
                    ColumnsCase{"in_one_word_after_a_comma", {"--columns=t_C,s"}, "--columns=t_C,", "s"},
                    ColumnsCase{"after_equals", {"--columns", "="}, "", ""},
                    ColumnsCase{"after_equals_and_a_comma", {"--columns", "=", "t_C,u"}, "t_C,", "u"},
                    ColumnsCase{"apart", {"--columns", "rho"}, "", "rho"},
                    ColumnsCase{"apart_after_two_keys", {"--columns", "t_C,p_MPa,"}, "t_C,p_MPa,", ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The file ties the function to the command, without bash's fallback to
// file names: an empty reply stays empty.
TEST(BashCompletionFile, CompletesTheCommandByItsFunctionAlone) {
  const ChildResult run = testing_support::run_child(
      "/bin/bash", {"-c", "source \"$1\" && complete -p vaptab", "bash", VAPTAB_BASH_COMPLETION}, {});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.output, "complete -F _vaptab vaptab\n");
}

}  // namespace
