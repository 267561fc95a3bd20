#include "app/dialog.h"

#include <array>
#include <string>

#include "app/texts.h"
#include "textio/keyboard_input.h"
#include "textio/output_statements.h"
#include "textio/print_job.h"
#include "textio/record_layout.h"

namespace app {
namespace {

using textio::ColumnSkip;
using textio::LayoutItem;
using textio::LayoutValue;
using textio::Literal;
using textio::NoAdvance;
using textio::RecordBreak;
using textio::TextField;

// The eight text lines of the pitch menu, each behind its blank control
// character; the final record break leaves the closing blank line.
// The texts are constant-initialised, so reading them here is safe.
constexpr std::size_t pitch_menu_items = 3 * texts::pitch_menu.size();  // skip, line, break
const std::array<LayoutItem, pitch_menu_items> pitch_menu_layout = [] {
  std::array<LayoutItem, pitch_menu_items> items{};
  for (std::size_t line = 0; line < texts::pitch_menu.size(); ++line) {
    items[3 * line] = ColumnSkip{1};
    items[3 * line + 1] = Literal{texts::pitch_menu[line]};
    items[3 * line + 2] = RecordBreak{};
  }
  return items;
}();

// The output menu as one statement of ten records: a blank line, the seven
// text lines, a blank line and the output prompt, whose line stays open.
constexpr std::size_t output_menu_items = 1                                      // break
                                          + 3 * texts::output_menu_lines.size()  // skip, line, break
                                          + 3;                                   // break, prompt, no advance
const std::array<LayoutItem, output_menu_items> output_menu_layout = [] {
  std::array<LayoutItem, output_menu_items> items{};
  std::size_t next = 0;
  items[next++] = RecordBreak{};
  for (const std::string_view line : texts::output_menu_lines) {
    items[next++] = ColumnSkip{1};
    items[next++] = Literal{line};
    items[next++] = RecordBreak{};
  }
  items[next++] = RecordBreak{};
  items[next++] = Literal{texts::output_prompt};
  items[next++] = NoAdvance{};
  return items;
}();

// A prompt: its text, blank control character included, with the line left
// open behind it for the answer.
constexpr std::array<LayoutItem, 2> prompt_layout = {TextField{}, NoAdvance{}};

void write_prompt(std::string_view prompt) {
  const std::array<LayoutValue, 1> values = {prompt};
  textio::write_with_layout(textio::console_unit(), prompt_layout, values);
}

bool read_failed(int& target) { return textio::read_with_error_branch(target) != 0; }

void ask_first_temperature(RunValues& run) {
  write_prompt(texts::first_temperature_prompt);
  while (read_failed(run.T1)) {
    textio::write_list_form(textio::default_output(), texts::input_error);
    textio::write_blank_line(textio::console_unit());
    write_prompt(texts::first_temperature_prompt);
  }
}

void ask_last_temperature(RunValues& run) {
  for (;;) {
    textio::write_blank_line(textio::console_unit());
    write_prompt(texts::last_temperature_prompt);
    if (read_failed(run.T2)) {
      textio::write_list_form(textio::console_unit(), texts::input_error);
    } else if (!last_temperature_taken(run.T2)) {
      textio::write_blank_line(textio::console_unit());
      textio::write_list_form(textio::console_unit(), texts::ask_again_message);
    } else {
      return;
    }
  }
}

void ask_pitch(RunValues& run) {
  textio::write_with_layout(textio::console_unit(), pitch_menu_layout);
  for (;;) {
    write_prompt(texts::pitch_prompt);
    if (read_failed(run.pitch_choice)) {
      textio::write_list_form(textio::default_output(), texts::input_error);
    } else if (run.pitch_choice >= 1 && run.pitch_choice <= 4) {
      return;
    }
  }
}

void ask_output(RunValues& run) {
  do {
    textio::write_with_layout(textio::console_unit(), output_menu_layout);
    textio::read_without_error_branch(run.output_choice);
  } while (run.output_choice < 1 || run.output_choice > 3);
}

void wait_until_ready() {
  textio::write_blank_line(textio::console_unit());
  textio::write_list_form(textio::console_unit(), texts::ready_message);
  textio::read_line_with_no_items();
}

// The result unit's destination for an output choice of 1 to 3.
const char* destination_name(int output_choice) {
  switch (output_choice) {
    case 1: return "VAPTABV30.DOC";
    case 2: return "PRN";
    default: return "CON";
  }
}

}  // namespace

void run_dialog(RunValues& run) {
  textio::connect_unit(textio::console_unit(), "CON");
  textio::write_list_form(textio::console_unit(), texts::console_title);
  textio::write_list_form(textio::console_unit(), texts::attribution_line);
  textio::write_blank_line(textio::console_unit());

  ask_first_temperature(run);
  ask_last_temperature(run);
  ask_pitch(run);
  ask_output(run);

  // A print job on a CUPS queue is named after the table it prints.
  textio::set_print_job_title("vaptab " + std::to_string(run.T1) + "-" + std::to_string(run.T2));
  textio::connect_unit(textio::result_unit(), destination_name(run.output_choice),
                       {.lock_wait_words = texts::table_file_in_use});
  wait_until_ready();
}

}  // namespace app
