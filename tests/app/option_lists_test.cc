// The options that --help lists and those of the manual page's SYNOPSIS and
// OPTIONS are the program's own options: none missing, none more, and each
// shown with "=" exactly when it takes a value.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/usage.h"
#include "tests/support/child_process.h"

namespace {

// An option as a text shows it: its name, and whether "=" follows.
struct Mention {
  std::string name;
  bool with_value;
};

// Every "--name" in `text`, in order, its name a lowercase letter then
// lowercase letters and dashes; "--" alone is the end of the options.
std::vector<Mention> mentions_in(const std::string& text) {
  const auto lowercase = [&](std::size_t at) { return at < text.size() && text[at] >= 'a' && text[at] <= 'z'; };
  std::vector<Mention> found;
  for (std::size_t at = 0; (at = text.find("--", at)) != std::string::npos;) {
    if (!lowercase(at + 2)) {
      ++at;
      continue;
    }
    std::size_t after = at + 3;
    while (lowercase(after) || (after < text.size() && text[after] == '-')) ++after;
    found.push_back({text.substr(at, after - at), after < text.size() && text[after] == '='});
    at = after;
  }
  return found;
}

// The manual page with roff's "\-" as the dash it prints.
std::string manual_page() {
  const std::optional<std::string> source = testing_support::read_file(VAPTAB_MANUAL);
  EXPECT_TRUE(source) << VAPTAB_MANUAL;
  std::string text = source.value_or("");
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The lines of the section that starts with ".SH heading", up to the next.
std::vector<std::string> section_lines(const std::string& page, const std::string& heading) {
  std::vector<std::string> lines;
  bool inside = false;
  std::size_t start = 0;
  for (std::size_t end; (end = page.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = page.substr(start, end - start);
    if (line.starts_with(".SH ")) {
      inside = line == ".SH " + heading;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  EXPECT_FALSE(lines.empty()) << "no section " << heading;
  return lines;
}

std::vector<Mention> help_mentions() { return mentions_in(app::usage_text()); }

std::vector<Mention> synopsis_mentions() {
  std::string synopsis;
  for (const std::string& line : section_lines(manual_page(), "SYNOPSIS")) synopsis += line + "\n";
  return mentions_in(synopsis);
}

// The first option in the tag of each entry of OPTIONS (the line after .TP).
std::vector<Mention> options_section_mentions() {
  const std::vector<std::string> lines = section_lines(manual_page(), "OPTIONS");
  std::vector<Mention> tags;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k] != ".TP") continue;
    const std::vector<Mention> in_tag = mentions_in(lines[k + 1]);
    EXPECT_FALSE(in_tag.empty()) << "an entry without an option: " << lines[k + 1];
    if (!in_tag.empty()) tags.push_back(in_tag.front());
  }
  return tags;
}

struct ListingCase {
  const char* name;
  std::vector<Mention> (*mentions)();
};
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class OptionListing : public testing::TestWithParam<ListingCase> {};

TEST_P(OptionListing, NamesEveryOptionOfTheProgramAndNoOtherWithItsValue) {
  std::set<std::string> program;
  for (const app::OptionSpec& spec : app::command_line_options()) program.insert(std::string(spec.name));

  std::set<std::string> listed;
  for (const Mention& mention : GetParam().mentions()) {
    listed.insert(mention.name);
    for (const app::OptionSpec& spec : app::command_line_options()) {
      if (spec.name == mention.name) {
        EXPECT_EQ(mention.with_value, spec.takes_value) << spec.name;
      }
    }
  }
  EXPECT_EQ(listed, program);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, OptionListing,
                         testing::Values(ListingCase{"help", help_mentions},
                                         ListingCase{"manual_synopsis", synopsis_mentions},
                                         ListingCase{"manual_options", options_section_mentions}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
