#include "app/usage.h"

#include "app/texts.h"
#include "textio/console_charset.h"
#include "textio/output_statements.h"
#include "textio/plain_text_output.h"
#include "textio/run_ending.h"

namespace app {

namespace {

// A prompt as the dialog shows it (its blank control character and a
// trailing blank left out), padded to one column width; Shift-JIS counts a
// full-width character as two bytes and two columns, so padding by bytes
// lines the meanings up.
std::string prompt_column(std::string_view prompt) {
  // Wide enough for the longest prompt: output_prompt has 27 bytes without its control character,
  // which leaves two blanks before the meaning. The first temperature prompt shrinks from 21 bytes
  // to 19 and gets ten.
  constexpr std::size_t width = 29;
  // The prompt must hold at least its control character, as substr(1) throws on an empty view.
  // Stripping blanks by bytes cannot split a full-width character, whose second byte is never 0x20
  // in Shift-JIS.
  std::string column(prompt.substr(1));
  while (!column.empty() && column.back() == ' ') column.pop_back();
  // A prompt of 29 bytes or more still gets one blank, so it never runs into its meaning.
  column.append(column.size() < width ? width - column.size() : 1, ' ');
  return column;
}

// The parts of the help that differ between the systems: the printer, a
// script's answers in the system's own shell, the exit statuses as the
// system shows them, and where more is said. Everything else is the same.
struct SystemHelp {
  std::string_view printer;
  std::string_view script;
  std::string_view statuses;
  std::string_view more;
};

constexpr SystemHelp posix_help{
    .printer =
        "  2  the printer: /dev/lp0, or where there is none the CUPS queue of\n"
        "     $LPDEST, $PRINTER or the default destination\n",
    .script =
        "Answers from a script, one a line, with the dialog sent out of the way:\n"
        "  printf '0\\n370\\n4\\n1\\n\\n' | vaptab > /dev/null\n",
    .statuses =
        "Exit status: 0 the table is complete; 3 a math function failed; 24 the input\n"
        "ended before the dialog did; 28 or 38 a write was refused; 64 the destination\n"
        "answer was not a number; 125 a bad command line; 141 the reader of a table\n"
        "asked for by FIRST and LAST, or of this help, went away; 130, 1 and 2 Ctrl+C,\n"
        "Ctrl+\\ and a closed terminal; every other status is the number of the report\n"
        "on standard error.\n",
    .more = "\"man vaptab\" says more.\n",
};

// A failure's status is 0xC0000000 plus its report's number, as the
// system's own statuses of a failing program are; Ctrl+C ends with the
// system's status for it.
constexpr SystemHelp windows_help{
    .printer =
        "  2  the printer PRN, the first printer port; a printer shared on the\n"
        "     network is reached through it: net use LPT1: \\\\server\\printer\n",
    .script =
        "Answers from a cmd.exe script, one a line, with the dialog sent out of the way:\n"
        "  (echo 0& echo 370& echo 4& echo 1& echo.) | vaptab > NUL\n",
    .statuses =
        "Exit status: 0 the table is complete; 3 a math function failed; 125 a bad\n"
        "command line; 141 the reader of a table asked for by FIRST and LAST, or of\n"
        "this help, went away; 0xC000013A, 1 and 2 Ctrl+C, Ctrl+Break and a closed\n"
        "console window; every other status is 0xC0000000 plus the number of the\n"
        "report on standard error: 0xC0000018 (24) the input ended before the dialog\n"
        "did; 0xC000001C (28) or 0xC0000026 (38) a write was refused; 0xC0000040 (64)\n"
        "the destination answer was not a number. %ERRORLEVEL% shows these statuses\n"
        "as negative numbers, -1073741824 plus the report's number.\n",
    .more = "README.txt, beside vaptab.exe, says more.\n",
};

}  // namespace

std::string usage_text() { return usage_text(built_for_system); }

std::string usage_text(HelpSystem system) {
  const SystemHelp& own = system == HelpSystem::windows ? windows_help : posix_help;
  std::string text =
      "Usage: vaptab\n"
      "       vaptab [--format=FORMAT] [--exact] [--step=STEP] FIRST LAST\n"
      "       vaptab [--format=FORMAT] [--exact] [--step=STEP] --pressure FIRST LAST\n"
      "       vaptab [--columns=LIST] ... FIRST LAST\n"
      "       vaptab --help | --version\n"
      "\n"
      "Tabulates the saturation properties of water and steam by the 1967 IFC\n"
      "formulation for industrial use (IFC-67): for every 10 deg C from a first to a\n"
      "last temperature (or any step, or by pressure, from the command line), the\n"
      "saturation pressure in MPa and in kgf/m2, the specific volumes v1 of\n"
      "saturated liquid and v2 of saturated steam, and the steam density 1/v2, as a\n"
      "paginated Shift-JIS table with CR LF line ends.\n"
      "\n"
      "Without arguments the dialog asks four questions, each answered by one line\n"
      "of standard input; only the first four columns are read, as an integer (an\n"
      "empty line is 0):\n";
  text += "  " + prompt_column(texts::first_temperature_prompt) + "first temperature, deg C\n";
  text += "  " + prompt_column(texts::last_temperature_prompt) + "last temperature, deg C, above 0\n";
  text += "  " + prompt_column(texts::pitch_prompt) + "step, 1 to 4 (every step gives 10 deg C)\n";
  text += "  " + prompt_column(texts::output_prompt) + "destination, 1 to 3\n";
  text += "and then waits at " + std::string(texts::ready_message) + "\n";
  text +=
      "(\"press a key when ready\") until a line is entered.\n"
      "\n"
      "Destinations:\n"
      "  1  the file VAPTABV30.DOC in the current directory (an old one is replaced)\n";
  text += own.printer;
  text +=
      "  3  the console, right after the dialog\n"
      "\n";
  text += own.script;
  text +=
      "\n"
      "With FIRST and LAST, temperatures from -999 to 9999 deg C with at most 3\n"
      "decimals and LAST above 0, there is no dialog and no file: the rows from\n"
      "FIRST by STEP up to LAST go to standard output as FORMAT says; with the\n"
      "default step of 10 and whole numbers they are the dialog's rows; FIRST alone\n"
      "gives its one row.\n"
      "  --format=table  the bytes the dialog leaves in VAPTABV30.DOC (the default)\n"
      "  --format=csv    a header line, then one line of values per row, LF ends;\n"
      "                  each value has the decimals of its table column\n"
      "  --format=tsv    the same with tabs\n"
      "  --format=json   an array with one object per row (null for NaN, infinity)\n"
      "  --exact         csv, tsv, json: the shortest digits that read back as the\n"
      "                  same single-precision value instead\n"
      "  --step=STEP     deg C from 0.001 to 10999 (10 unless given); with\n"
      "                  --pressure MPa from 0.000001 to 22.12 (1 unless given)\n"
      "  --pressure      FIRST, LAST and STEP are pressures, MPa absolute, from\n"
      "                  0.000612 to 22.12 with at most 6 decimals: each row is\n"
      "                  the row at the saturation temperature of its pressure,\n"
      "                  which comes first (p_set_MPa), as it was written\n"
      "  --columns=LIST  the columns and their order, keys parted by commas: t_C,\n"
      "                  p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3, the\n"
      "                  enthalpies h1_kJ_kg, h2_kJ_kg, hfg_kJ_kg, the entropies\n"
      "                  s1_kJ_kgK, s2_kJ_kgK, the internal energies u1_kJ_kg,\n"
      "                  u2_kJ_kg, p_set_MPa by pressure; all for every column\n"
      "A temperature may be negative (vaptab -50 100); -- ends the options:\n"
      "  vaptab --format=csv 0 370 > steam.csv\n"
      "  vaptab --step=1 --format=csv 0 100\n"
      "  vaptab --pressure --step=0.5 0.5 5\n"
      "  vaptab --format=csv --columns=t_C,p_MPa,h1_kJ_kg,h2_kJ_kg,hfg_kJ_kg 0 370\n"
      "Every other command line is refused with status 125.\n"
      "\n";
  text += own.statuses;
  text += "\n";
  text += own.more;
  return text;
}

// The view refers to a string literal, so it stays valid for the whole run and the caller has
// nothing to keep alive.
std::string_view version_text() {
  return "vaptab 3.00\n"
         "Saturation properties by the 1967 IFC formulation for industrial use (IFC-67).\n";
}

void answer_request(CommandLineRequest request) {
  // Not part of the dialog: a person reads it, often through a pager, and
  // a script through `head -1`, which may go before the rest is written.
  textio::follow_locale_charset();
  textio::end_quietly_when_reader_goes();
  // The version is written from where it lies, with no memory of its own.
  std::string usage;
  if (request == CommandLineRequest::usage) usage = usage_text();
  const std::string_view text = request == CommandLineRequest::version ? version_text() : std::string_view(usage);
  if (auto failure = textio::write_plain_text(text)) textio::end_run_on_failure(*failure);
  textio::stop_run();
}

}  // namespace app
